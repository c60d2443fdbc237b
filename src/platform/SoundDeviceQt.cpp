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

namespace platform {

// The sink and the timer that keeps it filled; made, run and destroyed on
// the output thread. Every few milliseconds the sink takes as much of the
// mixer's output as it has room for, silence included, so the stream never
// runs dry and never stops by itself.
class SoundOutput final : public QObject {
public:
    bool open(const QAudioDevice& device, const QAudioFormat& format, SoundDeviceMixer& mixer)
    {
        mixer_ = &mixer;
        frameBytes_ = format.bytesPerFrame();
        sink_ = std::make_unique<QAudioSink>(device, format);
        sink_->setBufferSize(format.bytesForDuration(QtSoundDevice::kBufferMs * 1000));
        io_ = sink_->start();
        if (!io_ || sink_->error() != QAudio::NoError)
            return false;
        feed();
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(QtSoundDevice::kFeedMs);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] { feed(); });
        timer_.start();
        return true;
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
        const qsizetype frames = sink_->bytesFree() / frameBytes_;
        if (frames <= 0)
            return;
        buffer_.resize(frames * frameBytes_);
        mixer_->mix(reinterpret_cast<int16_t*>(buffer_.data()), std::size_t(frames));
        io_->write(buffer_.constData(), buffer_.size());
    }

    SoundDeviceMixer* mixer_ = nullptr;
    int frameBytes_ = 1;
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
    mixer_ = std::make_unique<SoundDeviceMixer>(format.channelCount());
    thread_ = std::make_unique<QThread>();
    thread_->setObjectName(QStringLiteral("sound output"));
    thread_->start();
    auto* output = new SoundOutput;
    output->moveToThread(thread_.get());
    bool opened = false;
    QMetaObject::invokeMethod(
        output, [&] { opened = output->open(device, format, *mixer_); }, Qt::BlockingQueuedConnection);
    output_ = output;
    if (!opened)
        closeOutput();
}

QtSoundDevice::~QtSoundDevice()
{
    closeOutput();
}

void QtSoundDevice::closeOutput()
{
    if (output_) {
        SoundOutput* output = output_;
        QMetaObject::invokeMethod(
            output, [output] { output->close(); delete output; }, Qt::BlockingQueuedConnection);
        output_ = nullptr;
    }
    if (thread_) {
        thread_->quit();
        thread_->wait();
        thread_.reset();
    }
}

std::optional<SoundChannel> QtSoundDevice::CreateChannel(const QString& wavPath)
{
    if (!output_)
        return std::nullopt;
    QFile f(NativePath(wavPath));
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = f.readAll();
    const auto format = ParseWave(bytes);
    if (!format)
        return std::nullopt;
    auto samples = std::make_shared<const MixerSamples>(DecodeWave(bytes, *format, rate_, mixer_->outChannels()));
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
