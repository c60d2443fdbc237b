#include "platform/sound/SoundDevicePulse.h"

#include "platform/sound/SoundPulseConnection.h"
#include "platform/sound/SoundPulseStreams.h"
#include "platform/sound/WaveDecode.h"
#include "platform/sound/WaveFile.h"
#include "platform/core/Files.h"

#include <QFile>

#include <algorithm>
#include <atomic>
#include <map>
#include <new>
#include <optional>
#include <thread>
#include <vector>

namespace platform {

using pulse::Frames;
using pulse::Locked;
using pulse::SteadyClock;
using pulse::Stream;

namespace {

// How far past the moment heard a level change rewrites what is queued:
// the sink may have mixed up to a cycle of it already.
constexpr int kRewriteAheadMs = 2 * PulseSoundDevice::kRequestMs;

std::chrono::microseconds Duration(std::size_t frames)
{
    return std::chrono::microseconds(int64_t(frames) * 1000000 / PulseSoundDevice::kRate);
}

} // namespace

// Every channel's state, and the scheduling and writing of its sound onto
// the streams. Everything runs with the audio client's lock held: the
// callbacks on its thread, the device's calls on the caller's.
class PulseOutput {
public:
    // The connection's thread starts last, once every member its events
    // reach is built.
    PulseOutput()
        : connection_({[this] { pool_.topUp(); }, [this] { pool_.closeAll(); }}, PulseSoundDevice::kAnswerWithinMs),
          pool_(connection_, pulse::StreamPool::Events{
                                 [this] { attachWaiting(); },
                                 [this](Stream& st) { lost(st); },
                                 [this](Stream& st) { fill(st); },
                                 [this](Stream& st) { drained(st); },
                                 [this](Stream& st) { underflow(st); },
                                 [this](Stream& st) { checkDue(st); },
                             })
    {
        connection_.start();
    }

    ~PulseOutput() { connection_.shutDown(); }

    bool started() const { return connection_.started(); }
    bool connected() const { return connection_.ready(); }
    int underruns() const { return underruns_.load(); }
    int attempts() const
    {
        Locked g(connection_.loop());
        return pool_.attempts();
    }

    void add(SoundChannel id, std::shared_ptr<const WaveSamples> samples)
    {
        Locked g(connection_.loop());
        Voice v;
        v.frames = samples->size() / PulseSoundDevice::kChannels;
        v.samples = std::move(samples);
        voices_[id] = std::move(v);
    }

    void remove(SoundChannel id)
    {
        Locked g(connection_.loop());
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
        Locked g(connection_.loop());
        Voice* v = find(id);
        if (!v)
            return false;
        if (v->playing) {
            // Sounding goes on; only the loop flag changes.
            const bool was = v->looping;
            v->looping = looping;
            if (v->stream && looping && !was) {
                pool_.cancelDrain(*v->stream);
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
        Locked g(connection_.loop());
        Voice* v = find(id);
        if (!v)
            return false;
        if (v->stream) {
            v->at = position(*v);
            if (v->at >= v->frames)
                v->at = 0;
            detach(*v->stream);
        }
        v->playing = false;
        attachWaiting();
        return true;
    }

    bool rewind(SoundChannel id)
    {
        Locked g(connection_.loop());
        Voice* v = find(id);
        if (!v)
            return false;
        v->at = 0;
        if (v->stream) {
            // The queue is dropped at the server and written again from the
            // top; the sound's time starts again.
            Stream& st = *v->stream;
            pool_.corkAndFlush(st);
            v->asked = SteadyClock::now();
            begin(st, *v, 0);
            pool_.uncork(st);
            armDue(st, *v);
        }
        return true;
    }

    bool setGain(SoundChannel id, float gain)
    {
        Locked g(connection_.loop());
        Voice* v = find(id);
        if (!v)
            return false;
        v->gain = gain;
        if (v->stream && v->stream->writtenGain != gain)
            rewriteAtLevel(*v->stream, *v);
        return true;
    }

    bool playing(SoundChannel id) const
    {
        Locked g(connection_.loop());
        auto it = voices_.find(id);
        return it != voices_.end() && it->second.playing && !expired(it->second, SteadyClock::now());
    }

    void stall(std::chrono::milliseconds howLong)
    {
        Locked g(connection_.loop());
        std::this_thread::sleep_for(howLong);
    }

private:
    struct Voice {
        std::shared_ptr<const WaveSamples> samples;
        std::size_t frames = 0;
        bool playing = false;
        bool looping = false;
        float gain = 1.0f;
        std::size_t at = 0;          // where the next play starts, in frames
        Stream* stream = nullptr;    // while sounding on one
        // When the play was asked for; for a sound resumed after its stream
        // was lost, as long before as it had played.
        SteadyClock::time_point asked;
        std::size_t runFrom = 0;     // where its stream's run began in it
    };

    Voice* find(SoundChannel id)
    {
        auto it = voices_.find(id);
        return it == voices_.end() ? nullptr : &it->second;
    }

    // A one-shot waiting for a stream, whose whole length has passed since
    // it was asked for: it is not started late.
    static bool expired(const Voice& v, SteadyClock::time_point now)
    {
        if (v.stream || v.looping || !v.playing)
            return false;
        return now - v.asked > Duration(v.frames);
    }

    // A sounding stream was lost: its sound waits for another stream and
    // goes on from where it was heard to, unless a one-shot's time passes
    // first.
    void lost(Stream& st)
    {
        Voice* v = find(st.voice);
        st.voice = 0;
        if (!v)
            return;
        const std::size_t at = position(*v);
        v->stream = nullptr;
        if (!v->looping && at >= v->frames) {
            v->playing = false;
            v->at = 0;
            return;
        }
        v->at = at;
        v->asked = SteadyClock::now() - (v->looping ? std::chrono::microseconds(0) : Duration(at));
    }

    // Gives every sound that waits a free stream, oldest first; a one-shot
    // whose time has passed meanwhile has ended unheard.
    void attachWaiting()
    {
        if (!connection_.ready())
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
            Stream* free = pool_.free();
            if (!free)
                break;
            attach(voices_[id], id, *free);
        }
        pool_.topUp();
    }

    // The sound is written from its place, its first second at once and at
    // its level, before the stream starts: its first sample is never lost,
    // nor heard at the level of the sound the stream carried before.
    void attach(Voice& v, SoundChannel id, Stream& st)
    {
        st.voice = id;
        v.stream = &st;
        begin(st, v, v.at);
        pool_.uncork(st);
        armDue(st, v);
    }

    // A one-shot's time is up when its length has passed since it was
    // asked for.
    void armDue(Stream& st, const Voice& v)
    {
        if (v.looping)
            return;
        const auto left = v.asked + Duration(v.frames) - SteadyClock::now();
        pool_.dueAfter(st, int(std::chrono::ceil<std::chrono::milliseconds>(left).count()));
    }

    // A one-shot whose time is up while its sink stays suspended, though
    // the server has answered its start, has ended unheard, as one still
    // waiting for a stream would: the server would play it whenever the
    // sink resumes, seconds late. A sink that is waking for it (an idle
    // one, whose device may take hundreds of ms to open) is waited for:
    // the server answers the start once it is up.
    void checkDue(Stream& st)
    {
        Voice* v = find(st.voice);
        if (!v || v->looping)
            return;
        if (SteadyClock::now() - v->asked < Duration(v->frames)) {
            armDue(st, *v);
            return;
        }
        if (pulse::StreamPool::suspended(st) && pulse::StreamPool::startAnswered(st))
            playedOut(st, *v);
    }

    // A stream that starts, or starts again after a flush, may lose its
    // first cycle at the server; so a sound is written after a cycle of
    // silence.
    void begin(Stream& st, Voice& v, std::size_t from)
    {
        pool_.beginRun(st);
        silence_.assign(leadFrames() * PulseSoundDevice::kChannels, 0.0f);
        pool_.write(st, silence_.data(), leadFrames());
        st.next = from;
        st.writtenGain = v.gain;
        v.runFrom = from;
        fill(st, queueFrames());
    }

    static std::size_t queueFrames() { return Frames(PulseSoundDevice::kQueueMs); }
    static std::size_t leadFrames() { return Frames(PulseSoundDevice::kLeadMs); }

    // The voice's frame at a place in its stream's run (at or past the lead),
    // or its length for a one-shot's end.
    static std::size_t frameAt(const Voice& v, std::size_t run)
    {
        const std::size_t at = v.runFrom + (run > leadFrames() ? run - leadFrames() : 0);
        return v.looping ? at % v.frames : std::min(at, v.frames);
    }

    // Where a sounding voice has been heard to by now, by the server.
    std::size_t position(const Voice& v) { return frameAt(v, pool_.heard(*v.stream)); }

    // The level is the samples' alone: what is queued past the moment heard
    // is written again at the new level (the server's volume of the stream
    // is the user's, and a server's stream restore would keep it for the
    // program's next streams).
    void rewriteAtLevel(Stream& st, Voice& v)
    {
        const std::size_t heard = pool_.heard(st);
        const std::size_t from = std::max(heard + Frames(kRewriteAheadMs), leadFrames());
        st.writtenGain = v.gain;
        if (from >= st.runWritten)
            return;   // nothing queued past it: the next writes carry the level
        const std::size_t next = frameAt(v, from);
        if (!v.looping && next >= v.frames)
            return;
        pool_.cancelDrain(st);
        const std::size_t back = st.runWritten - from;
        st.seekBack += back;
        st.runWritten = from;
        st.next = next;
        // Over all that was queued, so that nothing of the old level is left.
        const std::size_t target = heard + queueFrames();
        fill(st, std::max(back, target > from ? target - from : 0));
    }

    // Gives the stream back. A stopped sound goes on for the length of a
    // start's silence, so that a sound started in its place follows it with
    // no break.
    void detach(Stream& st)
    {
        if (Voice* v = find(st.voice))
            v->stream = nullptr;
        pool_.endAfter(st, PulseSoundDevice::kLeadMs);
    }

    void drained(Stream& st)
    {
        Voice* v = find(st.voice);
        if (!v || v->looping || st.next < v->frames)
            return;
        // The server has read the last sample (or refused to wait for it,
        // which must not leave the sound playing for ever): played out.
        playedOut(st, *v);
    }

    // The one-shot is over; its stream is emptied for the next sound.
    void playedOut(Stream& st, Voice& v)
    {
        v.playing = false;
        v.at = 0;
        v.stream = nullptr;
        st.voice = 0;
        pool_.corkAndFlush(st);
        attachWaiting();
    }

    void underflow(Stream& st)
    {
        Voice* v = find(st.voice);
        if (!v || (!v->looping && st.next >= v->frames))
            return;   // the end of a sound is no underrun
        const int n = ++underruns_;
        qCWarning(pulse::lcSound, "the sound server ran out of a sounding stream (%d so far)", n);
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
            room = bytes / pulse::kFrameBytes;
            // A server may keep less queued than asked for (PipeWire's
            // does): the queue is kept a second deep by what the server has
            // played all the same.
            pool_.askTiming(st);
            const std::size_t ahead = pool_.queued(st);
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
            if (!pool_.write(st, scaled_.data(), n))
                return;
            st.next += n;
            room -= n;
        }
        if (!v->looping && st.next >= v->frames)
            pool_.drain(st);
    }

    pulse::PulseConnection connection_;
    pulse::StreamPool pool_;
    std::atomic<int> underruns_{0};
    std::vector<float> scaled_;
    std::vector<float> silence_;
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
