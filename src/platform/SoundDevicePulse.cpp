#include "platform/SoundDevicePulse.h"

#include "platform/WaveDecode.h"
#include "platform/WaveFile.h"
#include "platform/core/Files.h"

#include <QCoreApplication>
#include <QFile>
#include <QtGlobal>

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <list>
#include <map>
#include <new>
#include <thread>

namespace platform {

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr std::size_t kFrameBytes = PulseSoundDevice::kChannels * sizeof(float);
constexpr uint32_t Bytes(int ms) { return uint32_t(int64_t(PulseSoundDevice::kRate) * ms / 1000 * int64_t(kFrameBytes)); }
// Streams kept open and corked beside the sounding ones, so that a play
// never waits for one to open; and the most there may be.
constexpr std::size_t kSpareStreams = 2;
constexpr std::size_t kMostStreams = 16;

void Drop(pa_operation* op)
{
    if (op)
        pa_operation_unref(op);
}

} // namespace

// The connection, the streams and every channel's state. Everything runs
// with the audio client's lock held: the callbacks on its thread, the
// device's calls on the caller's.
class PulseOutput {
public:
    PulseOutput()
    {
        loop_ = pa_threaded_mainloop_new();
        if (!loop_)
            return;
        const QByteArray name = QCoreApplication::applicationName().toUtf8();
        name_ = name.isEmpty() ? QByteArray("tableclient") : name;
        api_ = pa_threaded_mainloop_get_api(loop_);
        if (pa_threaded_mainloop_start(loop_) < 0) {
            pa_threaded_mainloop_free(loop_);
            loop_ = nullptr;
            return;
        }
        // Even reaching the server (reading its address, the socket) is the
        // audio thread's work: the caller goes on at once.
        Locked g(loop_);
        retry_ = after(0, &PulseOutput::onRetry);
    }

    ~PulseOutput()
    {
        if (!loop_)
            return;
        {
            Locked g(loop_);
            dropContext(false);
            freeTimer(retry_);
        }
        pa_threaded_mainloop_stop(loop_);
        pa_threaded_mainloop_free(loop_);
    }

    bool started() const { return loop_ != nullptr; }
    bool connected() const { return ready_.load(); }
    int underruns() const { return underruns_.load(); }

    void add(SoundChannel id, std::shared_ptr<const WaveSamples> samples)
    {
        Locked g(loop_);
        Voice v;
        v.frames = samples->size() / PulseSoundDevice::kChannels;
        v.samples = std::move(samples);
        voices_[id] = std::move(v);
    }

    void remove(SoundChannel id)
    {
        Locked g(loop_);
        auto it = voices_.find(id);
        if (it == voices_.end())
            return;
        if (it->second.stream)
            detach(*it->second.stream);
        voices_.erase(it);
        attachWaiting();
    }

    bool play(SoundChannel id, bool looping)
    {
        Locked g(loop_);
        Voice* v = find(id);
        if (!v)
            return false;
        if (v->playing) {
            // Sounding goes on; only the loop flag changes.
            const bool was = v->looping;
            v->looping = looping;
            if (v->stream && looping && !was) {
                cancelDrain(*v->stream);
                fill(*v->stream);
            }
            return true;
        }
        v->playing = true;
        v->looping = looping;
        v->asked = SteadyClock::now();
        attachWaiting();
        return true;
    }

    bool stop(SoundChannel id)
    {
        Locked g(loop_);
        Voice* v = find(id);
        if (!v)
            return false;
        if (v->stream) {
            v->at = position(*v);
            detach(*v->stream);
        }
        v->playing = false;
        attachWaiting();
        return true;
    }

    bool rewind(SoundChannel id)
    {
        Locked g(loop_);
        Voice* v = find(id);
        if (!v)
            return false;
        v->at = 0;
        if (v->stream) {
            // The queue is dropped at the server and written again from the top.
            Stream& st = *v->stream;
            cancelDrain(st);
            Drop(pa_stream_flush(st.s, nullptr, nullptr));
            serverGain(st, 1.0f);
            begin(st, *v, 0);
        }
        return true;
    }

    bool setGain(SoundChannel id, float gain)
    {
        Locked g(loop_);
        Voice* v = find(id);
        if (!v)
            return false;
        v->gain = gain;
        if (Stream* st = v->stream) {
            if (st->writtenGain > 0) {
                // What is queued already carries the old level: the server
                // scales it to the new one.
                serverGain(*st, gain / st->writtenGain);
            } else if (gain > 0) {
                // Silence queued cannot be scaled up: written again from here.
                cancelDrain(*st);
                Drop(pa_stream_flush(st->s, nullptr, nullptr));
                serverGain(*st, 1.0f);
                begin(*st, *v, position(*v));
            }
        }
        return true;
    }

    bool playing(SoundChannel id) const
    {
        Locked g(loop_);
        auto it = voices_.find(id);
        return it != voices_.end() && it->second.playing && !expired(it->second, SteadyClock::now());
    }

    void stall(std::chrono::milliseconds howLong)
    {
        Locked g(loop_);
        std::this_thread::sleep_for(howLong);
    }

private:
    struct Locked {
        explicit Locked(pa_threaded_mainloop* l) : loop(l) { pa_threaded_mainloop_lock(loop); }
        ~Locked() { pa_threaded_mainloop_unlock(loop); }
        pa_threaded_mainloop* loop;
    };

    struct Stream;
    struct Voice {
        std::shared_ptr<const WaveSamples> samples;
        std::size_t frames = 0;
        bool playing = false;
        bool looping = false;
        float gain = 1.0f;
        std::size_t at = 0;          // where the next play starts, in frames
        Stream* stream = nullptr;    // while sounding on one
        SteadyClock::time_point asked;     // when the play was asked for
        std::size_t runFrom = 0;           // where its stream's run began in it
    };
    struct Stream {
        PulseOutput* out = nullptr;
        pa_stream* s = nullptr;
        bool ready = false;
        SoundChannel voice = 0;      // 0: free
        std::size_t next = 0;        // the voice's next frame to write
        pa_operation* drain = nullptr;
        float gain = 1.0f;           // the server's scale of it
        float writtenGain = 1.0f;    // the level its samples are written at
        bool corked = true;
        pa_time_event* ending = nullptr;   // a stopped sound's last moments
        SteadyClock::time_point runBegan;  // when the run's first write went
        std::size_t runWritten = 0;        // frames written since, silence included
    };

    Voice* find(SoundChannel id)
    {
        auto it = voices_.find(id);
        return it == voices_.end() ? nullptr : &it->second;
    }

    // A one-shot asked for while no stream could take it, whose whole
    // length has passed since: it is not started late.
    static bool expired(const Voice& v, SteadyClock::time_point now)
    {
        if (v.stream || v.looping || !v.playing)
            return false;
        const auto length = std::chrono::microseconds(int64_t(v.frames) * 1000000 / PulseSoundDevice::kRate);
        return now - v.asked > length;
    }

    // --- the connection ---

    pa_time_event* after(int ms, pa_time_event_cb_t cb, void* data = nullptr)
    {
        struct timeval tv;
        pa_timeval_add(pa_gettimeofday(&tv), pa_usec_t(ms) * PA_USEC_PER_MSEC);
        return api_->time_new(api_, &tv, cb, data ? data : this);
    }

    void freeTimer(pa_time_event*& e)
    {
        if (e)
            api_->time_free(e);
        e = nullptr;
    }

    static void onRetry(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* self)
    {
        auto* o = static_cast<PulseOutput*>(self);
        o->freeTimer(o->retry_);
        o->connect();
    }

    void connect()
    {
        context_ = pa_context_new(api_, name_.constData());
        if (!context_) {
            retryLater();
            return;
        }
        pa_context_set_state_callback(context_, &PulseOutput::onContext, this);
        if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
            dropContext(true);
            return;
        }
        answer_ = after(PulseSoundDevice::kAnswerWithinMs, &PulseOutput::onNoAnswer);
    }

    void retryLater()
    {
        freeTimer(retry_);
        retry_ = after(retryMs_, &PulseOutput::onRetry);
        retryMs_ = std::min(retryMs_ * 2, PulseSoundDevice::kRetryMostMs);
    }

    static void onNoAnswer(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* self)
    {
        auto* o = static_cast<PulseOutput*>(self);
        o->freeTimer(o->answer_);
        if (!o->ready_)
            o->dropContext(true);
    }

    static void onContext(pa_context* c, void* self)
    {
        auto* o = static_cast<PulseOutput*>(self);
        switch (pa_context_get_state(c)) {
        case PA_CONTEXT_READY:
            o->freeTimer(o->answer_);
            o->retryMs_ = PulseSoundDevice::kRetryFirstMs;
            o->ready_ = true;
            o->topUpStreams();
            break;
        case PA_CONTEXT_FAILED:
        case PA_CONTEXT_TERMINATED:
            o->dropContext(true);
            break;
        default:
            break;
        }
    }

    // Ends the connection and every stream with it. A looping sound waits
    // for the next connection; a one-shot that was sounding has ended.
    void dropContext(bool retry)
    {
        ready_ = false;
        freeTimer(answer_);
        while (!streams_.empty()) {
            Stream& st = streams_.front();
            if (Voice* v = st.voice ? find(st.voice) : nullptr) {
                v->stream = nullptr;
                if (!v->looping) {
                    v->playing = false;
                    v->at = 0;
                }
            }
            closeStream(st);
        }
        if (context_) {
            pa_context_set_state_callback(context_, nullptr, nullptr);
            pa_context_disconnect(context_);
            pa_context_unref(context_);
            context_ = nullptr;
        }
        if (retry)
            retryLater();
    }

    // --- the streams ---

    void topUpStreams()
    {
        if (!ready_)
            return;
        std::size_t spare = 0;
        for (const Stream& st : streams_)
            spare += st.voice == 0;
        while (spare < kSpareStreams && streams_.size() < kMostStreams && openStream())
            ++spare;
    }

    bool openStream()
    {
        const pa_sample_spec spec{PA_SAMPLE_FLOAT32LE, uint32_t(PulseSoundDevice::kRate),
                                  uint8_t(PulseSoundDevice::kChannels)};
        pa_stream* s = pa_stream_new(context_, "sound", &spec, nullptr);
        if (!s)
            return false;
        Stream& st = streams_.emplace_back();
        st.out = this;
        st.s = s;
        pa_stream_set_state_callback(s, &PulseOutput::onStreamState, &st);
        pa_stream_set_write_callback(s, &PulseOutput::onWrite, &st);
        pa_stream_set_underflow_callback(s, &PulseOutput::onUnderflow, &st);
        pa_buffer_attr attr;
        attr.maxlength = uint32_t(-1);
        attr.tlength = Bytes(PulseSoundDevice::kQueueMs);
        // A stream that runs dry waits for its next samples rather than
        // running on and dropping them; a drain plays out what is left.
        attr.prebuf = uint32_t(kFrameBytes);
        attr.minreq = Bytes(PulseSoundDevice::kRequestMs);
        attr.fragsize = uint32_t(-1);
        // Early requests: the sink mixes only minreq ahead of the speaker, so
        // that a start is heard soon after it is written.
        const auto flags = pa_stream_flags_t(PA_STREAM_START_CORKED | PA_STREAM_EARLY_REQUESTS);
        if (pa_stream_connect_playback(s, nullptr, &attr, flags, nullptr, nullptr) < 0) {
            closeStream(st);
            return false;
        }
        return true;
    }

    void closeStream(Stream& st)
    {
        cancelDrain(st);
        if (st.ending)
            api_->time_free(st.ending);
        pa_stream_set_state_callback(st.s, nullptr, nullptr);
        pa_stream_set_write_callback(st.s, nullptr, nullptr);
        pa_stream_set_underflow_callback(st.s, nullptr, nullptr);
        pa_stream_disconnect(st.s);
        pa_stream_unref(st.s);
        streams_.remove_if([&st](const Stream& x) { return &x == &st; });
    }

    static void onStreamState(pa_stream* s, void* self)
    {
        auto& st = *static_cast<Stream*>(self);
        PulseOutput* o = st.out;
        switch (pa_stream_get_state(s)) {
        case PA_STREAM_READY:
            st.ready = true;
            o->attachWaiting();
            break;
        case PA_STREAM_FAILED:
        case PA_STREAM_TERMINATED:
            // Its sound, if any, waits for another stream.
            if (Voice* v = st.voice ? o->find(st.voice) : nullptr) {
                v->stream = nullptr;
                v->asked = SteadyClock::now();
            }
            o->closeStream(st);
            o->topUpStreams();
            o->attachWaiting();
            break;
        default:
            break;
        }
    }

    static void onWrite(pa_stream*, std::size_t, void* self)
    {
        auto& st = *static_cast<Stream*>(self);
        if (st.voice)
            st.out->fill(st);
    }

    static void onUnderflow(pa_stream*, void* self)
    {
        auto& st = *static_cast<Stream*>(self);
        Voice* v = st.voice ? st.out->find(st.voice) : nullptr;
        if (!v || (!v->looping && st.next >= v->frames))
            return;   // the end of a sound is no underrun
        const int n = ++st.out->underruns_;
        qWarning("sound: the sound server ran out of a sounding stream (%d so far)", n);
    }

    static void onDrained(pa_stream*, int, void* self)
    {
        auto& st = *static_cast<Stream*>(self);
        Drop(st.drain);
        st.drain = nullptr;
        Voice* v = st.voice ? st.out->find(st.voice) : nullptr;
        if (!v || v->looping || st.next < v->frames)
            return;
        // The server has read the last sample (or refused to wait for it,
        // which must not leave the sound playing for ever): played out.
        v->playing = false;
        v->at = 0;
        v->stream = nullptr;
        st.voice = 0;
        st.out->rest(st);
        st.out->attachWaiting();
    }

    void cancelDrain(Stream& st)
    {
        if (!st.drain)
            return;
        pa_operation_cancel(st.drain);
        Drop(st.drain);
        st.drain = nullptr;
    }

    // The server's own scale of a stream, beside the level its samples were
    // written at.
    void serverGain(Stream& st, float gain)
    {
        if (st.gain == gain || !ready_)
            return;
        st.gain = gain;
        pa_cvolume cv;
        pa_cvolume_set(&cv, PulseSoundDevice::kChannels, pa_sw_volume_from_linear(double(gain)));
        Drop(pa_context_set_sink_input_volume(context_, pa_stream_get_index(st.s), &cv, nullptr, nullptr));
    }


    bool write(Stream& st, const float* data, std::size_t frames)
    {
        if (frames == 0 || pa_stream_write(st.s, data, frames * kFrameBytes, nullptr, 0, PA_SEEK_RELATIVE) >= 0) {
            st.runWritten += frames;
            return true;
        }
        qWarning("sound: the sound server refused a write: %s", pa_strerror(pa_context_errno(context_)));
        return false;
    }

    // Gives every sound that waits a free stream, oldest first; a one-shot
    // whose time has passed meanwhile has ended unheard.
    void attachWaiting()
    {
        if (!ready_)
            return;
        const auto now = SteadyClock::now();
        std::vector<std::pair<SteadyClock::time_point, SoundChannel>> waiting;
        for (auto& [id, v] : voices_) {
            if (!v.playing || v.stream)
                continue;
            if (expired(v, now)) {
                v.playing = false;
                v.at = 0;
                continue;
            }
            waiting.emplace_back(v.asked, id);
        }
        std::sort(waiting.begin(), waiting.end());
        for (const auto& [asked, id] : waiting) {
            auto free = std::find_if(streams_.begin(), streams_.end(),
                                     [](const Stream& st) { return st.ready && st.voice == 0 && !st.ending; });
            if (free == streams_.end())
                break;
            attach(voices_[id], id, *free);
        }
        topUpStreams();
    }

    // The sound is written from its place, its first second at once and at
    // its level, before the stream starts: its first sample is never lost,
    // nor heard at the level of the sound the stream carried before.
    void attach(Voice& v, SoundChannel id, Stream& st)
    {
        st.voice = id;
        v.stream = &st;
        begin(st, v, v.at);
        if (st.corked) {
            st.corked = false;
            Drop(pa_stream_cork(st.s, 0, nullptr, nullptr));
        }
    }

    // A stream that starts, or starts again after a flush, may lose its
    // first cycle at the server; so a sound is written after a cycle of
    // silence.
    void begin(Stream& st, Voice& v, std::size_t from)
    {
        silence_.assign(leadFrames() * PulseSoundDevice::kChannels, 0.0f);
        st.runWritten = 0;
        st.runBegan = SteadyClock::now();
        write(st, silence_.data(), leadFrames());
        st.next = from;
        st.writtenGain = v.gain;
        v.runFrom = from;
        fill(st, queueFrames());
    }

    static std::size_t queueFrames() { return std::size_t(PulseSoundDevice::kRate) * PulseSoundDevice::kQueueMs / 1000; }

    static std::size_t leadFrames() { return std::size_t(PulseSoundDevice::kRate) * PulseSoundDevice::kLeadMs / 1000; }

    // Frames of the stream's run played by now, by the clock, silence included.
    static std::size_t played(const Stream& st)
    {
        const auto ran = std::chrono::duration_cast<std::chrono::microseconds>(SteadyClock::now() - st.runBegan);
        return std::size_t(int64_t(ran.count()) * PulseSoundDevice::kRate / 1000000);
    }

    // Where a sounding voice's run has come to by now.
    static std::size_t position(const Voice& v)
    {
        const std::size_t p = played(*v.stream);
        const std::size_t at = v.runFrom + (p > leadFrames() ? p - leadFrames() : 0);
        return v.looping ? at % v.frames : (at >= v.frames ? 0 : at);
    }

    // Gives the stream back. A stopped sound goes on for the length of a start's silence, so that
    // a sound started in its place follows it with no break.
    void detach(Stream& st)
    {
        cancelDrain(st);
        if (Voice* v = find(st.voice))
            v->stream = nullptr;
        st.voice = 0;
        if (!st.ending)
            st.ending = after(PulseSoundDevice::kLeadMs, &PulseOutput::onEnded, &st);
    }

    static void onEnded(pa_mainloop_api* api, pa_time_event* e, const struct timeval*, void* self)
    {
        auto& st = *static_cast<Stream*>(self);
        api->time_free(e);
        st.ending = nullptr;
        st.out->rest(st);
        st.out->attachWaiting();
    }

    // A free stream waits corked and empty, at the server's scale of one.
    void rest(Stream& st)
    {
        serverGain(st, 1.0f);
        st.corked = true;
        Drop(pa_stream_cork(st.s, 1, nullptr, nullptr));
        Drop(pa_stream_flush(st.s, nullptr, nullptr));
    }

    // Writes as much of the sound as the server has room for (or `room`
    // frames); a one-shot written to its end is drained, which tells when
    // it has played out.
    void fill(Stream& st, std::size_t room = 0)
    {
        Voice* v = find(st.voice);
        if (!v || v->frames == 0)
            return;
        if (room == 0) {
            const std::size_t bytes = pa_stream_writable_size(st.s);
            if (bytes == std::size_t(-1))
                return;
            room = bytes / kFrameBytes;
            // A server may keep less queued than asked for (PipeWire's does):
            // what it has played by now is judged by the clock, and the
            // queue kept a second deep all the same.
            const std::size_t done = played(st);
            const std::size_t ahead = st.runWritten > done ? st.runWritten - done : 0;
            room = std::max(room, queueFrames() > ahead ? queueFrames() - ahead : 0);
        }
        const float* data = v->samples->data();
        while (room > 0) {
            if (st.next >= v->frames) {
                if (!v->looping)
                    break;
                st.next = 0;
            }
            const std::size_t n = std::min(room, v->frames - st.next);
            const float* from = data + st.next * PulseSoundDevice::kChannels;
            scaled_.resize(n * PulseSoundDevice::kChannels);
            std::transform(from, from + scaled_.size(), scaled_.begin(),
                           [g = st.writtenGain](float x) { return x * g; });
            if (!write(st, scaled_.data(), n))
                return;
            st.next += n;
            room -= n;
        }
        if (!v->looping && st.next >= v->frames && !st.drain)
            st.drain = pa_stream_drain(st.s, &PulseOutput::onDrained, &st);
    }

    pa_threaded_mainloop* loop_ = nullptr;
    pa_mainloop_api* api_ = nullptr;
    QByteArray name_;
    pa_context* context_ = nullptr;
    pa_time_event* retry_ = nullptr;
    pa_time_event* answer_ = nullptr;
    int retryMs_ = PulseSoundDevice::kRetryFirstMs;
    std::atomic<bool> ready_{false};
    std::atomic<int> underruns_{0};
    std::vector<float> scaled_;
    std::vector<float> silence_;
    std::list<Stream> streams_;   // a stream's place never moves: callbacks hold it
    std::map<SoundChannel, Voice> voices_;
};

PulseSoundDevice::PulseSoundDevice() : output_(std::make_unique<PulseOutput>())
{
    if (!output_->started())
        output_.reset();
}

PulseSoundDevice::~PulseSoundDevice() = default;

bool PulseSoundDevice::HasDevice() const { return output_ && output_->connected(); }

int PulseSoundDevice::Underruns() const { return output_ ? output_->underruns() : 0; }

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
    if (samples->size() < std::size_t(kChannels))
        return std::nullopt;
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
