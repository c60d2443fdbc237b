#include "platform/sound/SoundPulseStreams.h"

#include <algorithm>

namespace platform::pulse {

namespace {

// Streams kept open and corked beside the sounding ones, so that a play
// never waits for one to open; and the most there may be.
constexpr std::size_t kSpareStreams = 2;
constexpr std::size_t kMostStreams = 16;
// How often a sounding stream asks the server where it has come to; the
// library's clock runs on between the answers.
constexpr auto kTimingEvery = std::chrono::milliseconds(250);

uint32_t Bytes(int ms) { return uint32_t(Frames(ms) * kFrameBytes); }

std::size_t FramesSince(SteadyClock::time_point t, SteadyClock::time_point now)
{
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(now - t).count();
    return us > 0 ? std::size_t(int64_t(us) * kRate / 1000000) : 0;
}

} // namespace

void StreamPool::topUp()
{
    if (!connection_.ready() || retry_)
        return;
    // Spare: what free() hands out, or will once it opens; not a stream
    // still playing a stopped sound's end.
    std::size_t spare = 0, opening = 0;
    for (const Stream& st : streams_) {
        spare += st.voice == 0 && !st.ending;
        opening += !st.ready;
    }
    // After a failure one stream at a time, until one opens.
    while (spare < kSpareStreams && streams_.size() < kMostStreams && !(probing_ && opening > 0)) {
        if (!open()) {
            failed();
            return;
        }
        ++spare;
        ++opening;
    }
}

void StreamPool::failed()
{
    probing_ = true;
    if (retry_)
        return;
    retry_ = connection_.after(backoff_.next(), &StreamPool::onRetry, this);
}

void StreamPool::onRetry(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* self)
{
    auto* p = static_cast<StreamPool*>(self);
    p->connection_.freeTimer(p->retry_);
    p->topUp();
}

void StreamPool::closeAll()
{
    while (!streams_.empty()) {
        Stream& st = streams_.front();
        st.ready = false;
        if (st.voice)
            events_.lost(st);
        close(st);
    }
    if (retry_)
        connection_.freeTimer(retry_);
    backoff_.reset();
    probing_ = false;
}

Stream* StreamPool::free()
{
    auto it = std::find_if(streams_.begin(), streams_.end(),
                           [](const Stream& st) { return st.ready && st.voice == 0 && !st.ending; });
    return it == streams_.end() ? nullptr : &*it;
}

bool StreamPool::open()
{
    ++attempts_;
    const pa_sample_spec spec{PA_SAMPLE_FLOAT32LE, uint32_t(kRate), uint8_t(kChannels)};
    // Opened ahead of need, before it is known what a stream will carry:
    // every one is the game's sound.
    pa_proplist* props = pa_proplist_new();
    pa_proplist_sets(props, PA_PROP_MEDIA_ROLE, "game");
    pa_stream* s = pa_stream_new_with_proplist(connection_.context(), "sound", &spec, nullptr, props);
    pa_proplist_free(props);
    if (!s)
        return false;
    Stream& st = streams_.emplace_back();
    st.pool = this;
    st.s = s;
    pa_stream_set_state_callback(s, &StreamPool::onState, &st);
    pa_stream_set_write_callback(s, &StreamPool::onWrite, &st);
    pa_stream_set_underflow_callback(s, &StreamPool::onUnderflow, &st);
    pa_stream_set_suspended_callback(s, &StreamPool::onSuspended, &st);
    pa_buffer_attr attr;
    attr.maxlength = uint32_t(-1);
    attr.tlength = Bytes(PulseSoundDevice::kQueueMs);
    // A stream that runs dry waits for its next samples rather than
    // running on and dropping them; a drain plays out what is left.
    attr.prebuf = uint32_t(kFrameBytes);
    attr.minreq = Bytes(PulseSoundDevice::kRequestMs);
    attr.fragsize = uint32_t(-1);
    // Early requests: the sink mixes only minreq ahead of the speaker, so
    // that a start is heard soon after it is written. The library's clock
    // runs between the server's answers on where the stream has come to.
    const auto flags =
        pa_stream_flags_t(PA_STREAM_START_CORKED | PA_STREAM_EARLY_REQUESTS | PA_STREAM_INTERPOLATE_TIMING);
    if (pa_stream_connect_playback(s, nullptr, &attr, flags, nullptr, nullptr) < 0) {
        close(st);
        return false;
    }
    return true;
}

void StreamPool::close(Stream& st)
{
    cancelDrain(st);
    cancelStart(st);
    connection_.freeTimer(st.ending);
    connection_.freeTimer(st.due);
    pa_stream_set_state_callback(st.s, nullptr, nullptr);
    pa_stream_set_write_callback(st.s, nullptr, nullptr);
    pa_stream_set_underflow_callback(st.s, nullptr, nullptr);
    pa_stream_set_suspended_callback(st.s, nullptr, nullptr);
    pa_stream_disconnect(st.s);
    pa_stream_unref(st.s);
    streams_.remove_if([&st](const Stream& x) { return &x == &st; });
}

void StreamPool::onState(pa_stream* s, void* self)
{
    auto& st = *static_cast<Stream*>(self);
    StreamPool* p = st.pool;
    switch (pa_stream_get_state(s)) {
    case PA_STREAM_READY:
        st.ready = true;
        p->backoff_.reset();
        p->probing_ = false;
        p->events_.streamFree();
        break;
    case PA_STREAM_FAILED:
    case PA_STREAM_TERMINATED:
        // Refused, or lost on the way (its sink removed, killed): the next
        // one is opened after the back-off, not at once into the same fault.
        st.ready = false;
        if (st.voice)
            p->events_.lost(st);
        p->close(st);
        p->failed();
        p->events_.streamFree();
        break;
    default:
        break;
    }
}

void StreamPool::onWrite(pa_stream*, std::size_t, void* self)
{
    auto& st = *static_cast<Stream*>(self);
    if (st.voice)
        st.pool->events_.wantsSamples(st);
}

void StreamPool::onUnderflow(pa_stream*, void* self)
{
    auto& st = *static_cast<Stream*>(self);
    if (st.voice)
        st.pool->events_.underflow(st);
}

void StreamPool::onSuspended(pa_stream*, void* self)
{
    auto& st = *static_cast<Stream*>(self);
    if (st.voice)
        st.pool->events_.checkDue(st);
}

bool StreamPool::write(Stream& st, const float* data, std::size_t frames)
{
    if (frames == 0)
        return true;
    const int64_t offset = -int64_t(st.seekBack * kFrameBytes);
    if (pa_stream_write(st.s, data, frames * kFrameBytes, nullptr, offset, PA_SEEK_RELATIVE) < 0) {
        qCWarning(lcSound, "the sound server refused a write: %s", pa_strerror(pa_context_errno(connection_.context())));
        return false;
    }
    st.seekBack = 0;
    st.runWritten += frames;
    return true;
}

void StreamPool::beginRun(Stream& st)
{
    st.runWritten = 0;
    st.seekBack = 0;
    st.runBegan = SteadyClock::now();
    st.heardKnown = false;
    st.heard = 0;
}

void StreamPool::uncork(Stream& st)
{
    if (!st.corked)
        return;
    st.corked = false;
    cancelStart(st);
    st.starting = pa_stream_cork(st.s, 0, &StreamPool::onStarted, &st);
    askTiming(st, true);
}

void StreamPool::onStarted(pa_stream*, int, void* self)
{
    auto& st = *static_cast<Stream*>(self);
    Drop(st.starting);
    st.starting = nullptr;
    if (st.voice)
        st.pool->events_.checkDue(st);
}

void StreamPool::cancelStart(Stream& st)
{
    if (!st.starting)
        return;
    pa_operation_cancel(st.starting);
    Drop(st.starting);
    st.starting = nullptr;
}

void StreamPool::corkAndFlush(Stream& st)
{
    cancelDrain(st);
    cancelStart(st);
    connection_.freeTimer(st.due);
    if (!st.corked) {
        st.corked = true;
        Drop(pa_stream_cork(st.s, 1, nullptr, nullptr));
    }
    Drop(pa_stream_flush(st.s, nullptr, nullptr));
    st.heardKnown = false;
}

void StreamPool::endAfter(Stream& st, int ms)
{
    cancelDrain(st);
    connection_.freeTimer(st.due);
    st.voice = 0;
    if (!st.ending)
        st.ending = connection_.after(ms, &StreamPool::onEnded, &st);
}

void StreamPool::onEnded(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* self)
{
    auto& st = *static_cast<Stream*>(self);
    StreamPool* p = st.pool;
    p->connection_.freeTimer(st.ending);
    p->corkAndFlush(st);
    p->events_.streamFree();
}

void StreamPool::dueAfter(Stream& st, int ms)
{
    connection_.freeTimer(st.due);
    st.due = connection_.after(std::max(ms, 0), &StreamPool::onDue, &st);
}

void StreamPool::onDue(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* self)
{
    auto& st = *static_cast<Stream*>(self);
    st.pool->connection_.freeTimer(st.due);
    if (st.voice)
        st.pool->events_.checkDue(st);
}

void StreamPool::drain(Stream& st)
{
    if (!st.drain)
        st.drain = pa_stream_drain(st.s, &StreamPool::onDrained, &st);
}

void StreamPool::onDrained(pa_stream*, int, void* self)
{
    auto& st = *static_cast<Stream*>(self);
    Drop(st.drain);
    st.drain = nullptr;
    st.pool->events_.drained(st);
}

void StreamPool::cancelDrain(Stream& st)
{
    if (!st.drain)
        return;
    pa_operation_cancel(st.drain);
    Drop(st.drain);
    st.drain = nullptr;
}

std::size_t StreamPool::heard(Stream& st)
{
    const auto now = SteadyClock::now();
    if (st.corked)
        return st.heardKnown ? st.heard : 0;
    pa_usec_t latency = 0;
    int negative = 0;
    std::size_t h;
    if (st.ready && pa_stream_get_latency(st.s, &latency, &negative) == 0) {
        // How long a sample written now waits to be heard: what is queued
        // at the server and in its sink.
        const std::size_t ahead = negative ? 0 : std::size_t(int64_t(latency) * kRate / 1000000);
        h = st.runWritten > ahead ? st.runWritten - ahead : 0;
        if (st.heardKnown)
            h = std::max(h, st.heard);
        st.heardKnown = true;
        st.heardAt = now;
    } else {
        // No answer yet in this run (or the stream is gone): the clock from
        // the last answer, or from the start.
        h = st.heardKnown ? st.heard + FramesSince(st.heardAt, now) : FramesSince(st.runBegan, now);
        if (st.heardKnown)
            st.heardAt = now;
    }
    st.heard = std::min(h, st.runWritten);
    return st.heard;
}

void StreamPool::askTiming(Stream& st, bool now)
{
    const auto t = SteadyClock::now();
    if (!st.ready || (!now && t - st.timingAsked < kTimingEvery))
        return;
    st.timingAsked = t;
    Drop(pa_stream_update_timing_info(st.s, nullptr, nullptr));
}

} // namespace platform::pulse
