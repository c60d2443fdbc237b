#pragma once
// A sound device that plays nothing and remembers everything, for tests:
// which file played on which channel, looping or not, at what level.

#include "platform/SoundDevice.h"

#include <map>
#include <vector>

namespace platform {

class RecordingSoundDevice final : public SoundDevice {
public:
    // Without a device every channel creation fails, as on a silent machine.
    explicit RecordingSoundDevice(bool hasDevice = true) : hasDevice_(hasDevice) {}

    struct PlayRecord {
        SoundChannel channel;
        QString file;
        bool looping;
        int volume;   // the channel's level, followed until its next play
    };
    struct ChannelState {
        QString file;
        bool playing = false;
        bool looping = false;
        bool rewound = true;   // at the start of the sound
        int volume = 0;
    };

    // A file the real device would take (IsWaveFile) makes a channel.
    std::optional<SoundChannel> CreateChannel(const QString& wavPath) override;
    void ReleaseChannel(SoundChannel channel) override;
    bool Play(SoundChannel channel, bool looping) override;
    bool Stop(SoundChannel channel) override;
    bool Rewind(SoundChannel channel) override;
    bool SetVolume(SoundChannel channel, int hundredthsDb) override;
    bool IsPlaying(SoundChannel channel) const override;

    const std::vector<PlayRecord>& Plays() const { return plays_; }
    // The channel as it stands, or nothing once released (or never made).
    std::optional<ChannelState> Channel(SoundChannel channel) const;
    // Channels made and not yet released.
    std::size_t LiveChannels() const { return channels_.size(); }
    void ClearPlays() { plays_.clear(); for (auto& c : channels_) c.second.lastPlay = -1; }

private:
    struct Entry {
        ChannelState state;
        long lastPlay = -1;   // index into plays_
    };
    Entry* find(SoundChannel channel);

    bool hasDevice_;
    SoundChannel next_ = 1;
    std::map<SoundChannel, Entry> channels_;
    std::vector<PlayRecord> plays_;
};

} // namespace platform
