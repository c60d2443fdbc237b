/*
 * Keeps a table of channels and a log of plays without producing sound. Creating a channel adds
 * its entry; playing it changes that entry and appends a record, which later volume changes reach
 * through the entry's index into the log.
 */
#include "platform/sound/SoundRecorder.h"

#include "platform/sound/WaveFile.h"

namespace platform {

RecordingSoundDevice::Entry* RecordingSoundDevice::find(SoundChannel channel)
{
    auto it = channels_.find(channel);
    return it == channels_.end() ? nullptr : &it->second;
}

std::optional<SoundChannel> RecordingSoundDevice::CreateChannel(const QString& wavPath)
{
    if (!hasDevice_ || !IsWaveFile(wavPath))
        return std::nullopt;
    // Numbers only count up, so a released channel's number is not handed out again.
    const SoundChannel id = next_++;
    channels_[id].state.file = wavPath;
    return id;
}

void RecordingSoundDevice::ReleaseChannel(SoundChannel channel)
{
    // Its play records stay in the log; an unknown channel is ignored.
    channels_.erase(channel);
}

bool RecordingSoundDevice::Play(SoundChannel channel, bool looping)
{
    Entry* e = find(channel);
    if (!e)
        return false;
    e->state.playing = true;
    e->state.looping = looping;
    e->state.rewound = false;
    // Taken before the append, so it is the new record's index: with two records logged, 2.
    e->lastPlay = static_cast<long>(plays_.size());
    plays_.push_back({channel, e->state.file, looping, e->state.volume});
    return true;
}

bool RecordingSoundDevice::Stop(SoundChannel channel)
{
    Entry* e = find(channel);
    if (!e)
        return false;
    e->state.playing = false;
    return true;
}

bool RecordingSoundDevice::Rewind(SoundChannel channel)
{
    Entry* e = find(channel);
    if (!e)
        return false;
    // A playing channel stays playing; the mark lasts until the next Play.
    e->state.rewound = true;
    return true;
}

bool RecordingSoundDevice::SetVolume(SoundChannel channel, int hundredthsDb)
{
    Entry* e = find(channel);
    if (!e || !ValidVolume(hundredthsDb))
        return false;
    e->state.volume = hundredthsDb;
    // Only the latest play follows the level; -1 means no record to update.
    if (e->lastPlay >= 0)
        plays_[static_cast<std::size_t>(e->lastPlay)].volume = hundredthsDb;
    return true;
}

bool RecordingSoundDevice::IsPlaying(SoundChannel channel) const
{
    auto it = channels_.find(channel);
    // No clock ends a one-shot here: it counts as playing until Stop or release.
    return it != channels_.end() && it->second.state.playing;
}

std::optional<RecordingSoundDevice::ChannelState> RecordingSoundDevice::Channel(SoundChannel channel) const
{
    auto it = channels_.find(channel);
    if (it == channels_.end())
        return std::nullopt;
    return it->second.state;
}

} // namespace platform
