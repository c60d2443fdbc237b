#pragma once
// Sound test helpers: WAV files written as the tests need them, and a client
// whose program folder has the generated sound folders beside it, playing
// into a recording device.

#include "ClientRig.h"

#include "platform/sound/SoundRecorder.h"
#include "sound/FrmDialect.h"
#include "sound/Sound.h"
#include "sound/VosSet.h"

#include <QDataStream>
#include <QIODevice>
#include <QFile>

#include <gtest/gtest.h>

namespace testsupport {

struct WaveSpec {
    int channels = 1;
    int bits = 16;
    quint32 rate = 8000;
    quint16 tag = 1;          // 1 PCM
    int samples = 800;
    double tone = 0;          // Hz; 0 writes silence
};

// A WAV file with a 16-byte format chunk and the sizes it should have.
inline QByteArray WaveBytes(const WaveSpec& w)
{
    QByteArray b;
    QDataStream s(&b, QIODevice::WriteOnly);
    s.setByteOrder(QDataStream::LittleEndian);
    const quint32 block = quint32(w.channels * w.bits / 8);
    const quint32 data = quint32(w.samples) * block;
    s.writeRawData("RIFF", 4);
    s << quint32(36 + data);
    s.writeRawData("WAVEfmt ", 8);
    s << quint32(16) << w.tag << quint16(w.channels) << w.rate << quint32(w.rate * block) << quint16(block)
      << quint16(w.bits);
    s.writeRawData("data", 4);
    s << data;
    for (int i = 0; i < w.samples; ++i) {
        const double v = w.tone > 0 ? 0.5 * std::sin(2 * M_PI * w.tone * i / w.rate) : 0.0;
        for (int c = 0; c < w.channels; ++c) {
            if (w.bits == 16)
                s << qint16(v * 32767);
            else
                s << quint8(128 + v * 127);
        }
    }
    return b;
}

// A client in <tmp>/prog with <tmp>/common the generated sound folders.
struct SoundRig {
    explicit SoundRig(int screenW = 1280, int screenH = 1024)
        : rig(screenW, screenH, QString::fromUtf8("大厅"), QStringLiteral("prog"))
    {
        QFile::link(QStringLiteral(TC_SOUND_TREE), rig.dir.filePath(QStringLiteral("common")));
        snd().MakeDevice = [this] {
            auto d = std::make_unique<platform::RecordingSoundDevice>();
            rec = d.get();
            return d;
        };
    }
    sound::Sound& snd() { return rig.client->sound(); }
    QString prog(const QString& name) const { return rig.dir.filePath(QStringLiteral("prog/") + name); }
    // The sound folders as the client names them.
    const sound::SoundFolders& folders() { return snd().folders(); }

    // The start-up with no connection made (proxy type 3).
    bool start()
    {
        return rig.start(NoServerLine("北京"));
    }

    // What plays on the main channel now: its file, or empty.
    QString mainFile()
    {
        auto ch = snd().channels().mainChannel();
        if (!rec || !ch)
            return {};
        auto st = rec->Channel(*ch);
        return st ? st->file : QString();
    }
    std::optional<platform::RecordingSoundDevice::ChannelState> mainState()
    {
        auto ch = snd().channels().mainChannel();
        if (!rec || !ch)
            return std::nullopt;
        return rec->Channel(*ch);
    }

    ClientRig rig;
    platform::RecordingSoundDevice* rec = nullptr;
};

inline QString u8(const char* s) { return QString::fromUtf8(s); }

} // namespace testsupport
