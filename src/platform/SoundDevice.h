#pragma once
// The sound device: channels made from WAV files, played once or looping,
// stopped, rewound, with a level in hundredths of a decibel. A missing
// device or file fails quietly: the caller just gets no channel.

#include <QString>

#include <optional>

namespace platform {

using SoundChannel = int;

class SoundDevice {
public:
    virtual ~SoundDevice() = default;

    // A new channel holding the whole file, read now; nothing when there is
    // no device or the file is missing or unreadable.
    virtual std::optional<SoundChannel> CreateChannel(const QString& wavPath) = 0;
    // Stops the channel and forgets it. Unknown channels are ignored.
    virtual void ReleaseChannel(SoundChannel channel) = 0;

    // Each returns false for an unknown channel or a refused request.
    virtual bool Play(SoundChannel channel, bool looping) = 0;
    virtual bool Stop(SoundChannel channel) = 0;
    // Back to the start; a playing channel goes on from there.
    virtual bool Rewind(SoundChannel channel) = 0;
    // 0 is the file's own level, -10000 silence; anything else is refused.
    virtual bool SetVolume(SoundChannel channel, int hundredthsDb) = 0;
    virtual bool IsPlaying(SoundChannel channel) const = 0;

    static constexpr int kSilent = -10000;
    static bool ValidVolume(int hundredthsDb) { return hundredthsDb <= 0 && hundredthsDb >= kSilent; }
    // Linear gain 10^(v/2000); exactly 0 at kSilent.
    static double Gain(int hundredthsDb);
};

} // namespace platform
