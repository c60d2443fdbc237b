#include "platform/sound/SoundPulseOutput.h"

#include <algorithm>
#include <thread>

namespace platform {

using pulse::Frames;
using pulse::Locked;

namespace {

// How far past the moment heard a level change rewrites what is queued:
// the sink may have mixed up to a cycle of it already.
constexpr int kRewriteAheadMs = 2 * PulseSoundDevice::kRequestMs;

std::size_t QueueFrames() { return Frames(PulseSoundDevice::kQueueMs); }
std::size_t LeadFrames() { return Frames(PulseSoundDevice::kLeadMs); }

} // namespace

PulseOutput::PulseOutput()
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

PulseOutput::~PulseOutput() { connection_.shutDown(); }

int PulseOutput::attempts() const
{
    Locked g(connection_.loop());
    return pool_.attempts();
}

void PulseOutput::stall(std::chrono::milliseconds howLong)
{
    Locked g(connection_.loop());
    std::this_thread::sleep_for(howLong);
}

// A stream that starts, or starts again after a flush, may lose its
// first cycle at the server; so a sound is written after a cycle of
// silence.
void PulseOutput::begin(Stream& st, Voice& v, std::size_t from)
{
    pool_.beginRun(st);
    silence_.assign(LeadFrames() * PulseSoundDevice::kChannels, 0.0f);
    pool_.write(st, silence_.data(), LeadFrames());
    st.next = from;
    st.writtenGain = v.gain;
    v.runFrom = from;
    fill(st, QueueFrames());
}

// The voice's frame at a place in its stream's run (at or past the lead),
// or its length for a one-shot's end.
std::size_t PulseOutput::frameAt(const Voice& v, std::size_t run)
{
    const std::size_t at = v.runFrom + (run > LeadFrames() ? run - LeadFrames() : 0);
    return v.looping ? at % v.frames : std::min(at, v.frames);
}

// The level is the samples' alone: what is queued past the moment heard
// is written again at the new level (the server's volume of the stream
// is the user's, and a server's stream restore would keep it for the
// program's next streams).
void PulseOutput::rewriteAtLevel(Stream& st, Voice& v)
{
    const std::size_t heard = pool_.heard(st);
    const std::size_t from = std::max(heard + Frames(kRewriteAheadMs), LeadFrames());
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
    const std::size_t target = heard + QueueFrames();
    fill(st, std::max(back, target > from ? target - from : 0));
}

// Gives the stream back. A stopped sound goes on for the length of a
// start's silence, so that a sound started in its place follows it with
// no break.
void PulseOutput::detach(Stream& st)
{
    if (Voice* v = find(st.voice))
        v->stream = nullptr;
    pool_.endAfter(st, PulseSoundDevice::kLeadMs);
}

void PulseOutput::drained(Stream& st)
{
    Voice* v = find(st.voice);
    if (!v || v->looping || st.next < v->frames)
        return;
    // The server has read the last sample (or refused to wait for it,
    // which must not leave the sound playing for ever): played out.
    playedOut(st, *v);
}

// The one-shot is over; its stream is emptied for the next sound.
void PulseOutput::playedOut(Stream& st, Voice& v)
{
    v.playing = false;
    v.at = 0;
    v.stream = nullptr;
    st.voice = 0;
    pool_.corkAndFlush(st);
    attachWaiting();
}

void PulseOutput::underflow(Stream& st)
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
void PulseOutput::fill(Stream& st, std::size_t room)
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
        room = std::max(room, QueueFrames() > ahead ? QueueFrames() - ahead : 0);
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

} // namespace platform
