// The WAV check of the sound device: the file's own sizes, PCM 8 or 16 bits,
// mono or stereo.
#include "platform/sound/WaveFile.h"

#include <QDataStream>
#include <QIODevice>

#include <gtest/gtest.h>

using namespace platform;

namespace {

// Builds one RIFF chunk: four-character id, little-endian length, body. An odd body gets a zero
// byte after it that the length leaves out, so 5 bytes are stored as 6 under a length of 5.
QByteArray chunk(const char* id, const QByteArray& body)
{
    QByteArray b(id, 4);
    // Append mode makes the length land after the id instead of over it.
    QDataStream s(&b, QIODevice::Append);
    s.setByteOrder(QDataStream::LittleEndian);
    s << quint32(body.size());
    b += body;
    if (body.size() & 1)
        b += '\0';
    return b;
}

// The 16-byte format body, with `extra` zero bytes behind it. Values are written as given, valid
// or not, so that the refused cases can be built too.
QByteArray fmt(quint16 tag, quint16 channels, quint32 rate, quint16 bits, int extra = 0)
{
    QByteArray b;
    QDataStream s(&b, QIODevice::WriteOnly);
    s.setByteOrder(QDataStream::LittleEndian);
    // Bytes in one frame: stereo at 16 bits gives 2 * 16 / 8 = 4.
    const quint16 block = quint16(channels * bits / 8);
    s << tag << channels << rate << quint32(rate * block) << block << bits;
    return b + QByteArray(extra, '\0');
}

// The RIFF size counts "WAVE" and the chunks but not the 8 bytes before them. `sizeDelta` makes it
// disagree with the real length, to test that check.
QByteArray riff(const QByteArray& chunks, int sizeDelta = 0)
{
    QByteArray b("RIFF");
    QDataStream s(&b, QIODevice::Append);
    s.setByteOrder(QDataStream::LittleEndian);
    s << quint32(4 + chunks.size() + sizeDelta);
    return b + "WAVE" + chunks;
}

// An extensible format chunk whose sub-format is PCM (or not).
QByteArray extensible(bool pcm)
{
    QByteArray b = fmt(0xFFFE, 2, 22050, 16);
    QDataStream s(&b, QIODevice::Append);
    s.setByteOrder(QDataStream::LittleEndian);
    // The 22 counts what follows it: 2 + 4 + 2 bytes here and the 14 appended below, for a body of
    // 40 bytes. The last value is the tag that decides between PCM and not, since the outer tag is
    // the same for both.
    s << quint16(22) << quint16(16) << quint32(3) << quint16(pcm ? 1 : 3);
    return b + QByteArray::fromHex("000000001000800000aa00389b71");
}

} // namespace

TEST(WaveFile, FormatsAndSizes)
{
    const QByteArray data = chunk("data", QByteArray(400, '\x10'));
    const QByteArray list = chunk("LIST", QByteArray(5, 'x'));   // odd: padded
    // Refused cases mostly differ from a good file in one point. Bytes after the RIFF size are
    // allowed, but a size one byte beyond the file isn't, nor one that ends 10 bytes early, inside
    // the data chunk. The 14-byte format lacks its bit depth.
    const struct { const char* what; QByteArray file; bool ok; int channels, bits; } cases[] = {
        {"mono 16", riff(chunk("fmt ", fmt(1, 1, 8000, 16)) + data), true, 1, 16},
        {"stereo 8", riff(chunk("fmt ", fmt(1, 2, 44100, 8)) + data), true, 2, 8},
        {"a list chunk first", riff(list + chunk("fmt ", fmt(1, 1, 8000, 16)) + data), true, 1, 16},
        {"an 18-byte format", riff(chunk("fmt ", fmt(1, 1, 8000, 16, 2)) + data), true, 1, 16},
        {"extensible PCM", riff(chunk("fmt ", extensible(true)) + data), true, 2, 16},
        {"trailing bytes", riff(chunk("fmt ", fmt(1, 1, 8000, 16)) + data) + "junk", true, 1, 16},
        {"extensible float", riff(chunk("fmt ", extensible(false)) + data), false, 0, 0},
        {"float", riff(chunk("fmt ", fmt(3, 1, 8000, 32)) + data), false, 0, 0},
        {"ADPCM", riff(chunk("fmt ", fmt(2, 1, 8000, 4)) + data), false, 0, 0},
        {"24 bits", riff(chunk("fmt ", fmt(1, 1, 8000, 24)) + data), false, 0, 0},
        {"three channels", riff(chunk("fmt ", fmt(1, 3, 8000, 16)) + data), false, 0, 0},
        {"no channels", riff(chunk("fmt ", fmt(1, 0, 8000, 16)) + data), false, 0, 0},
        {"rate 0", riff(chunk("fmt ", fmt(1, 1, 0, 16)) + data), false, 0, 0},
        {"short format", riff(chunk("fmt ", fmt(1, 1, 8000, 16).left(14)) + data), false, 0, 0},
        {"data before format", riff(data + chunk("fmt ", fmt(1, 1, 8000, 16))), false, 0, 0},
        {"no data", riff(chunk("fmt ", fmt(1, 1, 8000, 16))), false, 0, 0},
        {"empty data", riff(chunk("fmt ", fmt(1, 1, 8000, 16)) + chunk("data", {})), false, 0, 0},
        {"RIFF size beyond the file", riff(chunk("fmt ", fmt(1, 1, 8000, 16)) + data, 1), false, 0, 0},
        {"RIFF size too small", riff(chunk("fmt ", fmt(1, 1, 8000, 16)) + data, -10), false, 0, 0},
        {"cut off", riff(chunk("fmt ", fmt(1, 1, 8000, 16)) + data).left(100), false, 0, 0},
        {"not RIFF", QByteArray("RIFX") + riff(chunk("fmt ", fmt(1, 1, 8000, 16)) + data).mid(4), false, 0, 0},
        {"empty", QByteArray(), false, 0, 0},
    };
    for (const auto& c : cases) {
        const auto w = ParseWave(c.file);
        EXPECT_EQ(w.has_value(), c.ok) << c.what;
        // Channels and bits are compared only for files that should parse; the zeros in the
        // refused rows are fillers.
        if (w && c.ok) {
            EXPECT_EQ(w->channels, c.channels) << c.what;
            EXPECT_EQ(w->bitsPerSample, c.bits) << c.what;
        }
    }
}

TEST(WaveFile, DataSizeInWholeFrames)
{
    const auto w = ParseWave(riff(chunk("fmt ", fmt(1, 2, 8000, 16)) + chunk("data", QByteArray(403, 'a'))));
    ASSERT_TRUE(w);
    // Four bytes a frame: 403 bytes hold 100 whole frames, and the 3 left over are dropped.
    EXPECT_EQ(w->dataBytes, 400);
    // RIFF header 12, format chunk 8 + 16 = 24, data chunk header 8: the samples begin at byte 44.
    EXPECT_EQ(w->dataOffset, 12 + 24 + 8);
    // A data chunk that claims more than the file holds is refused.
    QByteArray big = riff(chunk("fmt ", fmt(1, 1, 8000, 16)) + chunk("data", QByteArray(10, 'a')));
    // Byte 40 is the low byte of the data length, after 12 + 24 + 4. The length goes from 10 to
    // 127 with only 10 bytes there.
    big[40] = '\x7f';
    EXPECT_FALSE(ParseWave(big));
}
