/*
 * Turns wave files into numbered channels and hands the requests on them to the output that feeds
 * the sound server. CreateChannel reads and decodes the whole file in the caller's thread; after
 * that the output holds the samples and the caller has only a number. If the output could not
 * start, the device has none, and its methods then report failure or zero, or do nothing.
 */
#include "platform/sound/SoundDevicePulse.h"

#include "platform/sound/SoundPulseOutput.h"
#include "platform/sound/WaveDecode.h"
#include "platform/sound/WaveFile.h"
#include "platform/core/Files.h"

#include <QFile>

#include <new>

namespace platform {

PulseSoundDevice::PulseSoundDevice() : output_(std::make_unique<PulseOutput>())
{
    // This tells only that the audio thread runs, not that a server answered, so the output is
    // kept while the server is away.
    if (!output_->started())
        output_.reset();
}

PulseSoundDevice::~PulseSoundDevice() = default;

bool PulseSoundDevice::HasDevice() const { return output_ && output_->connected(); }

int PulseSoundDevice::Underruns() const { return output_ ? output_->underruns() : 0; }

int PulseSoundDevice::StreamAttempts() const { return output_ ? output_->attempts() : 0; }

std::optional<SoundChannel> PulseSoundDevice::CreateChannel(const QString& wavPath)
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
    std::shared_ptr<const WaveSamples> samples;
    try {
        samples = std::make_shared<const WaveSamples>(DecodeWave(bytes, *format, kRate, kChannels));
    } catch (const std::bad_alloc&) {
        return std::nullopt;   // a file too long to hold is no sound, not the program's end
    }
    // Fewer than two floats do not make one stereo frame, which leaves nothing to play.
    if (samples->size() < std::size_t(kChannels))
        return std::nullopt;
    // A number is taken only once the sound is ready, so a failed file uses none: the first
    // success gets 1, the next 2.
    const SoundChannel id = next_++;
    output_->add(id, std::move(samples));
    return id;
}

void PulseSoundDevice::ReleaseChannel(SoundChannel channel)
{
    if (output_)
        output_->remove(channel);
}

bool PulseSoundDevice::Play(SoundChannel channel, bool looping)
{
    return output_ && output_->play(channel, looping);
}

bool PulseSoundDevice::Stop(SoundChannel channel)
{
    return output_ && output_->stop(channel);
}

bool PulseSoundDevice::Rewind(SoundChannel channel)
{
    return output_ && output_->rewind(channel);
}

bool PulseSoundDevice::SetVolume(SoundChannel channel, int hundredthsDb)
{
    // An invalid level is turned down before Gain sees it, and the channel keeps the one it had.
    return output_ && ValidVolume(hundredthsDb) && output_->setGain(channel, float(Gain(hundredthsDb)));
}

bool PulseSoundDevice::IsPlaying(SoundChannel channel) const
{
    return output_ && output_->playing(channel);
}

void PulseSoundDevice::StallFeeding(std::chrono::milliseconds howLong)
{
    if (output_)
        output_->stall(howLong);
}

} // namespace platform
