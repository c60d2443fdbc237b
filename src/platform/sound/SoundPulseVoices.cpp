#include "platform/sound/SoundPulseOutput.h"

#include <algorithm>
#include <utility>

namespace platform {

using pulse::Locked;
using pulse::SteadyClock;

namespace {

std::chrono::microseconds Duration(std::size_t frames)
{
    return std::chrono::microseconds(int64_t(frames) * 1000000 / PulseSoundDevice::kRate);
}

} // namespace

void PulseOutput::add(SoundChannel id, std::shared_ptr<const WaveSamples> samples)
{
    Locked g(connection_.loop());
    Voice v;
    v.frames = samples->size() / PulseSoundDevice::kChannels;
    v.samples = std::move(samples);
    voices_[id] = std::move(v);
}

void PulseOutput::remove(SoundChannel id)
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

bool PulseOutput::play(SoundChannel id, bool looping)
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

bool PulseOutput::stop(SoundChannel id)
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

bool PulseOutput::rewind(SoundChannel id)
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

bool PulseOutput::setGain(SoundChannel id, float gain)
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

bool PulseOutput::playing(SoundChannel id) const
{
    Locked g(connection_.loop());
    auto it = voices_.find(id);
    return it != voices_.end() && it->second.playing && !expired(it->second, SteadyClock::now());
}

PulseOutput::Voice* PulseOutput::find(SoundChannel id)
{
    auto it = voices_.find(id);
    return it == voices_.end() ? nullptr : &it->second;
}

// A one-shot waiting for a stream, whose whole length has passed since
// it was asked for: it is not started late.
bool PulseOutput::expired(const Voice& v, SteadyClock::time_point now)
{
    if (v.stream || v.looping || !v.playing)
        return false;
    return now - v.asked > Duration(v.frames);
}

// A sounding stream was lost: its sound waits for another stream and
// goes on from where it was heard to, unless a one-shot's time passes
// first.
void PulseOutput::lost(Stream& st)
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
void PulseOutput::attachWaiting()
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
void PulseOutput::attach(Voice& v, SoundChannel id, Stream& st)
{
    st.voice = id;
    v.stream = &st;
    begin(st, v, v.at);
    pool_.uncork(st);
    armDue(st, v);
}

// A one-shot's time is up when its length has passed since it was
// asked for.
void PulseOutput::armDue(Stream& st, const Voice& v)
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
void PulseOutput::checkDue(Stream& st)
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

} // namespace platform
