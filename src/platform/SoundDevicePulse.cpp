#include "platform/SoundDevicePulse.h"

#include "platform/SoundDeviceMixer.h"
#include "platform/WaveFile.h"
#include "platform/core/Files.h"

#include <QCoreApplication>
#include <QFile>

#include <pulse/pulseaudio.h>
#include <pulse/rtclock.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <new>
#include <vector>

namespace platform {

namespace {

constexpr int64_t Frames(int ms) { return int64_t(PulseSoundDevice::kRate) * ms / 1000; }
constexpr int64_t kFrameBytes = PulseSoundDevice::kChannels * int64_t(sizeof(int16_t));
constexpr int kTimingEveryMs = 50;

} // namespace

// The connection and the stream; everything but connect() and the
// destructor runs on the audio client's thread, with its lock held.
class PulseOutput {
public:
    explicit PulseOutput(std::shared_ptr<SoundDeviceMixer> mixer) : mixer_(std::move(mixer)) {}

    ~PulseOutput()
    {
        if (!loop_)
            return;
        pa_threaded_mainloop_lock(loop_);
        closeStream();
        if (context_) {
            pa_context_set_state_callback(context_, nullptr, nullptr);
            pa_context_disconnect(context_);
            pa_context_unref(context_);
            context_ = nullptr;
        }
        pa_threaded_mainloop_unlock(loop_);
        pa_threaded_mainloop_stop(loop_);
        pa_threaded_mainloop_free(loop_);
    }

    // False when the server refused or could not be reached at all.
    bool connect(int waitMs)
    {
        loop_ = pa_threaded_mainloop_new();
        if (!loop_)
            return false;
        const QByteArray name = QCoreApplication::applicationName().toUtf8();
        context_ = pa_context_new(pa_threaded_mainloop_get_api(loop_), name.isEmpty() ? "tableclient" : name.constData());
        if (!context_)
            return false;
        pa_context_set_state_callback(context_, &PulseOutput::onContext, this);
        if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0
            || pa_threaded_mainloop_start(loop_) < 0)
            return false;
        std::unique_lock g(connectLock_);
        connectDone_.wait_for(g, std::chrono::milliseconds(waitMs), [this] { return connect_ != Connecting; });
        return connect_ != Refused;
    }

private:
    enum ConnectState { Connecting, Ready, Refused };

    void settle(ConnectState s)
    {
        {
            std::lock_guard g(connectLock_);
            if (connect_ != Connecting)
                return;
            connect_ = s;
        }
        connectDone_.notify_all();
    }

    static void onContext(pa_context* c, void* self)
    {
        auto* o = static_cast<PulseOutput*>(self);
        switch (pa_context_get_state(c)) {
        case PA_CONTEXT_READY:
            o->settle(Ready);
            o->openStream();
            break;
        case PA_CONTEXT_FAILED:
        case PA_CONTEXT_TERMINATED:
            // A lost sound server takes the stream with it: from then on
            // the program is silent.
            o->settle(Refused);
            o->closeStream();
            break;
        default:
            break;
        }
    }

    void openStream()
    {
        const pa_sample_spec spec{PA_SAMPLE_S16LE, uint32_t(PulseSoundDevice::kRate), uint8_t(PulseSoundDevice::kChannels)};
        stream_ = pa_stream_new(context_, "sound", &spec, nullptr);
        if (!stream_)
            return;
        pa_buffer_attr attr;
        attr.maxlength = uint32_t(-1);
        attr.tlength = uint32_t(Frames(PulseSoundDevice::kQueueMs) * kFrameBytes);
        attr.prebuf = uint32_t(Frames(PulseSoundDevice::kRequestMs) * kFrameBytes);
        attr.minreq = attr.prebuf;
        attr.fragsize = uint32_t(-1);
        // Early requests: the server's own latency is minreq, not half the
        // queue, so what is written just ahead of its read position is
        // heard that soon after.
        const auto flags = pa_stream_flags_t(PA_STREAM_EARLY_REQUESTS | PA_STREAM_INTERPOLATE_TIMING
                                             | PA_STREAM_AUTO_TIMING_UPDATE);
        pa_stream_set_state_callback(stream_, &PulseOutput::onStream, this);
        if (pa_stream_connect_playback(stream_, nullptr, &attr, flags, nullptr, nullptr) < 0)
            closeStream();
    }

    static void onStream(pa_stream* s, void* self)
    {
        auto* o = static_cast<PulseOutput*>(self);
        switch (pa_stream_get_state(s)) {
        case PA_STREAM_READY:
            o->startFeeding();
            break;
        case PA_STREAM_FAILED:
        case PA_STREAM_TERMINATED:
            o->closeStream();
            break;
        default:
            break;
        }
    }

    void startFeeding()
    {
        // Twice the queue: the read position never lags further than that.
        mixer_->keepHistory(2 * Frames(PulseSoundDevice::kQueueMs));
        base_ = written_ = read_ = mixer_->mixed();
        feed();
        timer_ = pa_context_rttime_new(context_, pa_rtclock_now() + PulseSoundDevice::kFeedMs * 1000,
                                       &PulseOutput::onTimer, this);
    }

    static void onTimer(pa_mainloop_api*, pa_time_event* e, const struct timeval*, void* self)
    {
        auto* o = static_cast<PulseOutput*>(self);
        o->feed();
        if (o->context_ && o->timer_ == e)
            pa_context_rttime_restart(o->context_, e, pa_rtclock_now() + PulseSoundDevice::kFeedMs * 1000);
    }

    void closeStream()
    {
        if (timer_) {
            pa_threaded_mainloop_get_api(loop_)->time_free(timer_);
            timer_ = nullptr;
        }
        if (timing_) {
            pa_operation_cancel(timing_);
            pa_operation_unref(timing_);
            timing_ = nullptr;
        }
        if (stream_) {
            pa_stream_set_state_callback(stream_, nullptr, nullptr);
            pa_stream_disconnect(stream_);
            pa_stream_unref(stream_);
            stream_ = nullptr;
        }
    }

    // Where the server reads the stream now, in the mixer's frames: its last
    // report moved on by the time since, never back, never past what was
    // written.
    int64_t readFrame()
    {
        const pa_timing_info* ti = pa_stream_get_timing_info(stream_);
        if (ti && !ti->read_index_corrupt) {
            int64_t r = base_ + ti->read_index / kFrameBytes;
            struct timeval now;
            pa_gettimeofday(&now);
            if (ti->playing && pa_timeval_cmp(&now, &ti->timestamp) > 0)
                r += int64_t(pa_timeval_diff(&now, &ti->timestamp)) * PulseSoundDevice::kRate / 1000000;
            read_ = std::clamp(r, read_, written_);
        }
        // A fresh report now and then, beside the library's own ever rarer ones.
        const pa_usec_t t = pa_rtclock_now();
        if ((!timing_ || pa_operation_get_state(timing_) != PA_OPERATION_RUNNING) && t - askedTiming_ >= kTimingEveryMs * 1000) {
            if (timing_)
                pa_operation_unref(timing_);
            timing_ = pa_stream_update_timing_info(stream_, nullptr, nullptr);
            askedTiming_ = t;
        }
        return read_;
    }

    void feed()
    {
        if (!stream_ || pa_stream_get_state(stream_) != PA_STREAM_READY)
            return;
        const int64_t read = readFrame();
        const int64_t full = read + Frames(PulseSoundDevice::kQueueMs);
        mixer_->forgetBefore(read);
        if (mixer_->changedSinceRewind()) {
            const int64_t from = mixer_->rewindTo(read + Frames(PulseSoundDevice::kAheadMs));
            if (from < written_) {
                write(from, std::max(written_, full));
                return;
            }
        }
        if (written_ < full)
            write(written_, full);
    }

    // Mixes frames [from, to) and puts them at their place in the stream,
    // over whatever was queued there.
    void write(int64_t from, int64_t to)
    {
        const int64_t frames = to - from;
        if (frames <= 0)
            return;
        buffer_.resize(std::size_t(frames * PulseSoundDevice::kChannels));
        const int64_t chunk = Frames(PulseSoundDevice::kFeedMs);
        for (int64_t at = 0; at < frames; at += chunk)
            mixer_->mix(buffer_.data() + at * PulseSoundDevice::kChannels, std::size_t(std::min(chunk, frames - at)));
        // The mixer has moved on either way: a write refused only by a stream
        // that is going away must not leave the two apart.
        (void)pa_stream_write(stream_, buffer_.data(), std::size_t(frames * kFrameBytes), nullptr,
                              (from - base_) * kFrameBytes, PA_SEEK_ABSOLUTE);
        written_ = to;
    }

    std::shared_ptr<SoundDeviceMixer> mixer_;
    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    pa_stream* stream_ = nullptr;
    pa_time_event* timer_ = nullptr;
    pa_operation* timing_ = nullptr;
    pa_usec_t askedTiming_ = 0;
    int64_t base_ = 0;      // the mixer's frame at the stream's first byte
    int64_t written_ = 0;   // the end of what the stream holds, in the mixer's frames
    int64_t read_ = 0;
    std::vector<int16_t> buffer_;

    std::mutex connectLock_;
    std::condition_variable connectDone_;
    ConnectState connect_ = Connecting;
};

PulseSoundDevice::PulseSoundDevice()
{
    auto mixer = std::make_shared<SoundDeviceMixer>(kChannels);
    auto output = std::make_unique<PulseOutput>(mixer);
    if (!output->connect(kConnectWaitMs))
        return;
    mixer_ = std::move(mixer);
    output_ = std::move(output);
}

PulseSoundDevice::~PulseSoundDevice()
{
    output_.reset();   // the audio thread ends before the mixer goes
}

std::optional<SoundChannel> PulseSoundDevice::CreateChannel(const QString& wavPath)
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
        samples = std::make_shared<const MixerSamples>(DecodeWave(bytes, *format, kRate, kChannels));
    } catch (const std::bad_alloc&) {
        return std::nullopt;   // a file too long to hold is no sound, not the program's end
    }
    if (samples->empty())
        return std::nullopt;
    const SoundChannel id = next_++;
    mixer_->add(id, std::move(samples));
    return id;
}

void PulseSoundDevice::ReleaseChannel(SoundChannel channel)
{
    if (mixer_)
        mixer_->remove(channel);
}

bool PulseSoundDevice::Play(SoundChannel channel, bool looping)
{
    return mixer_ && mixer_->play(channel, looping);
}

bool PulseSoundDevice::Stop(SoundChannel channel)
{
    return mixer_ && mixer_->stop(channel);
}

bool PulseSoundDevice::Rewind(SoundChannel channel)
{
    return mixer_ && mixer_->rewind(channel);
}

bool PulseSoundDevice::SetVolume(SoundChannel channel, int hundredthsDb)
{
    return mixer_ && ValidVolume(hundredthsDb) && mixer_->setGain(channel, float(Gain(hundredthsDb)));
}

bool PulseSoundDevice::IsPlaying(SoundChannel channel) const
{
    return mixer_ && mixer_->playing(channel);
}

} // namespace platform
