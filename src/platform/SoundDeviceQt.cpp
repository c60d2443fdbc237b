#include "platform/SoundDeviceQt.h"

#include "platform/SoundDeviceMixer.h"
#include "platform/WaveFile.h"
#include "platform/core/Files.h"

#include <QAudioDevice>
#include <QAudioSink>
#include <QFile>
#include <QIODevice>
#include <QMediaDevices>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <new>

namespace platform {

// The sink and the timer that keeps it filled; made, run and destroyed on
// the output thread. Every few milliseconds the sink takes as much of the
// mixer's output as it has room for, silence included, so the stream never
// runs dry and never stops by itself.
class SoundOutput final : public QObject {
public:
    explicit SoundOutput(std::shared_ptr<SoundDeviceMixer> mixer) : mixer_(std::move(mixer)) {}

    void open(const QAudioDevice& device, const QAudioFormat& format)
    {
        frameBytes_ = format.bytesPerFrame();
        maxFrames_ = format.sampleRate();
        sink_ = std::make_unique<QAudioSink>(device, format);
        sink_->setBufferSize(format.bytesForDuration(QtSoundDevice::kBufferMs * 1000));
        io_ = sink_->start();
        if (!io_ || sink_->error() != QAudio::NoError) {
            io_ = nullptr;
            return;
        }
        // A lost sound server stops the sink and takes its device with it:
        // from then on the program is silent.
        QObject::connect(sink_.get(), &QAudioSink::stateChanged, this, [this](QAudio::State s) {
            if (s == QAudio::StoppedState) {
                timer_.stop();
                io_ = nullptr;
            }
        });
        feed();
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(QtSoundDevice::kFeedMs);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] { feed(); });
        timer_.start();
    }
    void close()
    {
        timer_.stop();
        if (sink_)
            sink_->stop();
        sink_.reset();
        io_ = nullptr;
    }

private:
    void feed()
    {
        if (!io_)
            return;
        const qsizetype frames = std::min<qsizetype>(sink_->bytesFree() / frameBytes_, maxFrames_);
        if (frames <= 0)
            return;
        buffer_.resize(frames * frameBytes_);
        mixer_->mix(reinterpret_cast<int16_t*>(buffer_.data()), std::size_t(frames));
        io_->write(buffer_.constData(), buffer_.size());
    }

    std::shared_ptr<SoundDeviceMixer> mixer_;
    int frameBytes_ = 1;
    qsizetype maxFrames_ = 0;   // a second: more room than that is no sane answer
    std::unique_ptr<QAudioSink> sink_;
    QIODevice* io_ = nullptr;   // the sink's
    QTimer timer_{this};
    QByteArray buffer_;
};

namespace {

// The device's own format when it is 16-bit friendly, else a common one.
QAudioFormat OutputFormat(const QAudioDevice& device)
{
    QAudioFormat f = device.preferredFormat();
    f.setSampleFormat(QAudioFormat::Int16);
    f.setChannelCount(std::clamp(f.channelCount(), 1, 2));
    if (f.sampleRate() < 8000 || f.sampleRate() > 192000)
        f.setSampleRate(48000);
    if (!device.isFormatSupported(f)) {
        f.setSampleRate(48000);
        f.setChannelCount(2);
    }
    return f;
}

} // namespace

QtSoundDevice::QtSoundDevice()
{
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull())
        return;
    const QAudioFormat format = OutputFormat(device);
    if (!device.isFormatSupported(format))
        return;
    rate_ = format.sampleRate();
    mixer_ = std::make_shared<SoundDeviceMixer>(format.channelCount());
    thread_ = std::make_unique<QThread>();
    thread_->setObjectName(QStringLiteral("sound output"));
    output_ = new SoundOutput(mixer_);
    output_->moveToThread(thread_.get());
    thread_->start();
    // Opened on its thread without waiting: the start-up goes on meanwhile,
    // and plays made before the stream runs sound once it does. A stream
    // that cannot open leaves the program silent.
    QMetaObject::invokeMethod(output_, [o = output_, device, format] { o->open(device, format); });
}

QtSoundDevice::~QtSoundDevice()
{
    if (!thread_)
        return;
    QMetaObject::invokeMethod(output_, [o = output_] {
        o->close();
        delete o;
        QThread::currentThread()->quit();
    });
    // A sound server that hangs must not hang the program's end: the thread
    // is then left behind, holding its share of the mixer.
    if (!thread_->wait(kCloseWaitMs))
        (void)thread_.release();
}

std::optional<SoundChannel> QtSoundDevice::CreateChannel(const QString& wavPath)
{
    if (!mixer_)
        return std::nullopt;
    QFile f(NativePath(wavPath));
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = f.readAll();
    const auto format = ParseWave(bytes);
    if (!format)
        return std::nullopt;
    std::shared_ptr<const MixerSamples> samples;
    try {
        samples = std::make_shared<const MixerSamples>(DecodeWave(bytes, *format, rate_, mixer_->outChannels()));
    } catch (const std::bad_alloc&) {
        return std::nullopt;   // a file too long to hold is no sound, not the program's end
    }
    if (samples->empty())
        return std::nullopt;
    const SoundChannel id = next_++;
    mixer_->add(id, std::move(samples));
    return id;
}

void QtSoundDevice::ReleaseChannel(SoundChannel channel)
{
    if (mixer_)
        mixer_->remove(channel);
}

bool QtSoundDevice::Play(SoundChannel channel, bool looping)
{
    return mixer_ && mixer_->play(channel, looping);
}

bool QtSoundDevice::Stop(SoundChannel channel)
{
    return mixer_ && mixer_->stop(channel);
}

bool QtSoundDevice::Rewind(SoundChannel channel)
{
    return mixer_ && mixer_->rewind(channel);
}

bool QtSoundDevice::SetVolume(SoundChannel channel, int hundredthsDb)
{
    return mixer_ && ValidVolume(hundredthsDb) && mixer_->setGain(channel, float(Gain(hundredthsDb)));
}

bool QtSoundDevice::IsPlaying(SoundChannel channel) const
{
    return mixer_ && mixer_->playing(channel);
}

} // namespace platform
