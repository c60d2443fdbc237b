/*
 * Owns the sound device and the handles of its channels. A play stops and releases what the slot
 * held, creates a channel from the path and starts it. A missing device or an empty slot is a
 * normal state in which calls return quietly. InitDirectSound has to come first, since requests
 * made without a device are dropped, not queued.
 */
#include "sound/SoundChannels.h"

#include "platform/core/Files.h"

namespace sound {

SoundFolders SoundFolders::For(const QString& programFolder)
{
    auto at = [&programFolder](const char* rest) { return platform::JoinPath(programFolder, QString::fromLatin1(rest)); };
    SoundFolders f;
    f.SoundFiles[1] = at("\\..\\common\\music\\majiang.wav");
    f.SoundFiles[2] = at("\\..\\common\\music\\dapai.wav");
    f.SoundFiles[3] = at("\\..\\common\\music\\qupai.wav");
    f.SoundFiles[4] = at("\\..\\common\\music\\xipai.wav");
    f.SoundFiles[5] = at("\\..\\common\\music\\zhise.wav");
    f.SoundFiles[6] = at("\\..\\common\\music\\tishi.wav");
    f.CardSoundDir = at("\\..\\common\\npelk\\");
    f.EffectsDir = at("\\..\\common\\pk\\");
    f.CommonSoundDir = at("\\..\\common\\");
    f.VoiceDir = at("\\..\\common\\qnpelk\\");
    return f;
}

SoundChannels::SoundChannels(DeviceFactory makeDevice) : makeDevice_(std::move(makeDevice)) {}

SoundChannels::~SoundChannels()
{
    if (!device_)
        return;
    // The channels go back while device_ still exists; the members are destroyed only after this
    // body.
    if (main_)
        device_->ReleaseChannel(*main_);
    for (auto& v : voices_)
        if (v)
            device_->ReleaseChannel(*v);
}

void SoundChannels::InitDirectSound()
{
    if (deviceMade_)
        return;
    // Set whatever the factory gives, so a machine without sound is asked once and later calls do
    // nothing.
    deviceMade_ = true;
    if (makeDevice_)
        device_ = makeDevice_();
}

void SoundChannels::PlayMainSound(const QString& path, int16_t loop)
{
    if (!device_)
        return;
    if (main_) {
        device_->Stop(*main_);
        device_->ReleaseChannel(*main_);
        main_.reset();
    }
    // When this gives nothing the channel stays empty, and later stop and volume calls return at
    // once.
    main_ = device_->CreateChannel(path);
    if (main_)
        device_->Play(*main_, loop != 0);
}

void SoundChannels::StopMainSound()
{
    if (!device_ || !main_)
        return;
    if (device_->Stop(*main_))
        device_->Rewind(*main_);
}

void SoundChannels::SetMainVolume(int32_t level)
{
    if (!device_ || !main_ || level < 0 || level > 3000)
        return;
    // 3000 becomes 0 and 1000 becomes -2000. The level is not stored, so PlayMainSound does not
    // apply it again to a new channel.
    device_->SetVolume(*main_, level - 3000);
}

void SoundChannels::PlayVoice(const QString& path, long long channel)
{
    // Checked before the cast to size_t, which would turn -1 into a huge index.
    if (channel < 0 || channel >= VoiceChannels || !device_)
        return;
    auto& slot = voices_[static_cast<size_t>(channel)];
    if (slot) {
        device_->Stop(*slot);
        device_->ReleaseChannel(*slot);
        slot.reset();
    }
    slot = device_->CreateChannel(path);
    if (!slot)
        return;
    // The level goes on before the sound starts, so that the device mixing
    // on its own thread never plays the line's first samples at full level.
    device_->SetVolume(*slot, channel == 3 ? AnnouncementLevel : SeatVoiceLevel);
    device_->Play(*slot, false);
}

std::optional<platform::SoundChannel> SoundChannels::voiceChannel(int channel) const
{
    if (channel < 0 || channel >= VoiceChannels)
        return std::nullopt;
    return voices_[static_cast<size_t>(channel)];
}

} // namespace sound
