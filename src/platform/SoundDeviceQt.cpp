#include "platform/SoundDeviceQt.h"

#include "platform/core/Files.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>

namespace platform {

QtSoundDevice::QtSoundDevice()
    : hasDevice_(!QMediaDevices::defaultAudioOutput().isNull())
{
}

QtSoundDevice::~QtSoundDevice() = default;

QSoundEffect* QtSoundDevice::find(SoundChannel channel) const
{
    auto it = channels_.find(channel);
    return it == channels_.end() ? nullptr : it->second.get();
}

std::optional<SoundChannel> QtSoundDevice::CreateChannel(const QString& wavPath)
{
    if (!hasDevice_ || !IsWaveFile(wavPath))
        return std::nullopt;
    // Loading runs in the background; a play asked for before it is done
    // starts when the sound is ready.
    auto effect = std::make_unique<QSoundEffect>(QMediaDevices::defaultAudioOutput());
    effect->setSource(QUrl::fromLocalFile(NativePath(wavPath)));
    const SoundChannel id = next_++;
    channels_.emplace(id, std::move(effect));
    return id;
}

void QtSoundDevice::ReleaseChannel(SoundChannel channel)
{
    auto it = channels_.find(channel);
    if (it == channels_.end())
        return;
    it->second->stop();
    channels_.erase(it);
}

bool QtSoundDevice::Play(SoundChannel channel, bool looping)
{
    QSoundEffect* e = find(channel);
    if (!e)
        return false;
    e->setLoopCount(looping ? QSoundEffect::Infinite : 1);
    e->play();
    return true;
}

bool QtSoundDevice::Stop(SoundChannel channel)
{
    QSoundEffect* e = find(channel);
    if (!e)
        return false;
    e->stop();
    return true;
}

bool QtSoundDevice::Rewind(SoundChannel channel)
{
    QSoundEffect* e = find(channel);
    if (!e)
        return false;
    if (e->isPlaying()) {
        e->stop();
        e->play();
    }
    return true;
}

bool QtSoundDevice::SetVolume(SoundChannel channel, int hundredthsDb)
{
    QSoundEffect* e = find(channel);
    if (!e || !ValidVolume(hundredthsDb))
        return false;
    e->setVolume(static_cast<float>(Gain(hundredthsDb)));
    return true;
}

bool QtSoundDevice::IsPlaying(SoundChannel channel) const
{
    QSoundEffect* e = find(channel);
    return e && e->isPlaying();
}

} // namespace platform
