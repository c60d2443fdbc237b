/*
 * Turns wave data into floats at the output's rate and channel count, then sums the sounding
 * voices into 16-bit output. DecodeWave needs no mixer state and does the costly resampling before
 * a voice is added, so mix() only scales and adds. The control methods change a voice's flags,
 * level or position under lock_, and mix() holds the same lock for a whole buffer, so a change
 * takes effect between buffers.
 */
#include "platform/SoundDeviceMixer.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace platform {

namespace {

double Sinc(double x)
{
    const double px = M_PI * x;
    // At zero the quotient would be 0/0, so its limit is given instead.
    return std::abs(x) < 1e-12 ? 1.0 : std::sin(px) / px;
}

} // namespace

MixerSamples DecodeWave(const QByteArray& file, const WaveFormat& format, int outRate, int outChannels)
{
    const int inChannels = format.channels;
    const int bytes = format.bitsPerSample / 8;
    const int64_t frameBytes = int64_t(inChannels) * bytes;
    // A sample size under 8 bits makes bytes, and so frameBytes, zero: it is refused here, before
    // the division below.
    if (frameBytes <= 0 || outRate <= 0 || (outChannels != 1 && outChannels != 2) || format.dataOffset < 0
        || format.dataOffset + format.dataBytes > file.size())
        return {};
    // Rounds down, so a partial last frame is dropped: 10 bytes of 4-byte frames give 2.
    const int64_t inFrames = format.dataBytes / frameBytes;
    const auto* data = reinterpret_cast<const uint8_t*>(file.constData()) + format.dataOffset;
    auto sample = [&](int64_t frame, int c) {
        const uint8_t* p = data + frame * frameBytes + c * bytes;
        // 16-bit samples are signed, low byte first: bytes 0x00 0x80 give -1. 8-bit samples are
        // unsigned, with silence at 128.
        if (bytes == 2)
            return float(int16_t(uint16_t(p[0] | p[1] << 8))) / 32768.0f;
        return (float(p[0]) - 128.0f) / 128.0f;
    };
    // The file as floats, one row per channel of the output.
    std::vector<std::vector<float>> in(static_cast<std::size_t>(outChannels),
                                       std::vector<float>(static_cast<std::size_t>(inFrames)));
    for (int64_t f = 0; f < inFrames; ++f) {
        const float l = sample(f, 0);
        const float r = inChannels == 2 ? sample(f, 1) : l;
        if (outChannels == 1) {
            in[0][std::size_t(f)] = (l + r) / 2;
        } else {
            in[0][std::size_t(f)] = l;
            in[1][std::size_t(f)] = r;
        }
    }
    // Output frame i falls at input position i * inRate / outRate; the count
    // covers every input frame, the last one included, so the sound keeps
    // its full length. Each output sample is a windowed-sinc interpolation
    // (low-passed below the lower of the two rates), its weights scaled to
    // sum to one so that the edges keep their level.
    const int64_t inRate = format.sampleRate;
    // Rounds up: 100 frames going from 44100 to 48000 come to 108.8, so 109 are made.
    const int64_t outFrames = (inFrames * outRate + inRate - 1) / inRate;
    const double cutoff = std::min(1.0, double(outRate) / double(inRate));
    constexpr double kLobes = 6;
    // Going down in rate widens the kernel: from 44100 to 22050 the cutoff is 0.5, so reach is 12
    // and taps 24. Going up, reach stays 6.
    const int reach = int(std::ceil(kLobes / cutoff));   // taps each side, in input frames
    const int taps = 2 * reach;
    // Tap j (from 1 - reach to reach) lies j frames after the frame just
    // before the output position; the position's fraction is phase / outRate.
    auto weightAt = [&](int64_t phase, int j) {
        const double t = (double(j) - double(phase) / double(outRate)) * cutoff;
        return std::abs(t) >= kLobes ? 0.0 : Sinc(t) * Sinc(t / kLobes);
    };
    // The fractions repeat: one row of weights for each, when they are few.
    const int64_t step = std::gcd(inRate, int64_t(outRate));
    const int64_t phases = outRate / step;
    std::vector<double> table;
    if (phases <= 4096) {
        table.resize(std::size_t(phases * taps));
        for (int64_t p = 0; p < phases; ++p)
            for (int j = 1 - reach; j <= reach; ++j)
                table[std::size_t(p * taps + j + reach - 1)] = weightAt(p * step, j);
    }
    MixerSamples out(std::size_t(outFrames * outChannels));
    std::vector<double> row(static_cast<std::size_t>(taps));
    for (int64_t i = 0; i < outFrames; ++i) {
        const int64_t scaled = i * inRate;
        const int64_t base = scaled / outRate;
        const int64_t phase = scaled % outRate;
        const double* w = nullptr;
        if (!table.empty()) {
            w = &table[std::size_t(phase / step * taps)];
        } else {
            for (int j = 1 - reach; j <= reach; ++j)
                row[std::size_t(j + reach - 1)] = weightAt(phase, j);
            w = row.data();
        }
        double total = 0, v[2] = {0, 0};
        for (int j = 1 - reach; j <= reach; ++j) {
            const int64_t k = base + j;
            // Near the ends some taps fall outside the file. They add to neither sum, and dividing
            // by total makes up for them.
            if (k < 0 || k >= inFrames)
                continue;
            const double wk = w[j + reach - 1];
            total += wk;
            for (int c = 0; c < outChannels; ++c)
                v[c] += wk * in[std::size_t(c)][std::size_t(k)];
        }
        for (int c = 0; c < outChannels; ++c)
            out[std::size_t(i * outChannels + c)] = total != 0 ? float(v[c] / total) : 0.0f;
    }
    return out;
}

// An id already present gets a fresh voice: stopped, at its start and at full level.
void SoundDeviceMixer::add(SoundChannel id, std::shared_ptr<const MixerSamples> samples)
{
    std::lock_guard g(lock_);
    voices_[id] = Voice{std::move(samples)};
}

void SoundDeviceMixer::remove(SoundChannel id)
{
    // Declared before the guard because locals are destroyed in reverse order: the lock is
    // released first, and mixing never waits for a large buffer to be freed.
    std::shared_ptr<const MixerSamples> last;   // freed outside the lock
    std::lock_guard g(lock_);
    auto it = voices_.find(id);
    if (it == voices_.end())
        return;
    last = std::move(it->second.samples);
    voices_.erase(it);
}

// The position is left alone, so a stopped voice resumes where it was and a playing one only takes
// the new loop flag.
bool SoundDeviceMixer::play(SoundChannel id, bool looping)
{
    std::lock_guard g(lock_);
    auto it = voices_.find(id);
    if (it == voices_.end())
        return false;
    it->second.playing = true;
    it->second.looping = looping;
    return true;
}

bool SoundDeviceMixer::stop(SoundChannel id)
{
    std::lock_guard g(lock_);
    auto it = voices_.find(id);
    if (it == voices_.end())
        return false;
    it->second.playing = false;
    return true;
}

bool SoundDeviceMixer::rewind(SoundChannel id)
{
    std::lock_guard g(lock_);
    auto it = voices_.find(id);
    if (it == voices_.end())
        return false;
    it->second.at = 0;
    return true;
}

bool SoundDeviceMixer::setGain(SoundChannel id, float gain)
{
    std::lock_guard g(lock_);
    auto it = voices_.find(id);
    if (it == voices_.end())
        return false;
    it->second.gain = gain;
    return true;
}

bool SoundDeviceMixer::playing(SoundChannel id) const
{
    std::lock_guard g(lock_);
    auto it = voices_.find(id);
    return it != voices_.end() && it->second.playing;
}

bool SoundDeviceMixer::has(SoundChannel id) const
{
    std::lock_guard g(lock_);
    return voices_.count(id) != 0;
}

void SoundDeviceMixer::mix(int16_t* out, std::size_t frames)
{
    const std::size_t n = frames * std::size_t(outChannels_);
    std::lock_guard g(lock_);
    sum_.assign(n, 0.0f);
    for (auto& [id, v] : voices_) {
        const std::size_t size = v.samples ? v.samples->size() : 0;
        // Empty samples must be skipped: a looping voice without any would take 0 samples each
        // pass and never leave the loop below.
        if (!v.playing || size == 0)
            continue;
        const float* s = v.samples->data();
        // Copies in runs that end at the buffer's or the sound's end. A looping voice of 6 samples
        // at position 4, filling 8, takes 2, wraps, then takes 6.
        for (std::size_t i = 0; i < n;) {
            if (v.at >= size) {
                v.at = 0;
                if (!v.looping) {
                    // Played out: a later Play starts it from the top.
                    v.playing = false;
                    break;
                }
            }
            const std::size_t take = std::min(n - i, size - v.at);
            for (std::size_t k = 0; k < take; ++k)
                sum_[i + k] += s[v.at + k] * v.gain;
            i += take;
            v.at += take;
        }
        // A one-shot whose last sample lands exactly at the buffer's end is marked ended now, not
        // one buffer later. A looping voice keeps its end position and wraps on the next pass.
        if (v.at >= size && !v.looping) {
            v.at = 0;
            v.playing = false;
        }
    }
    for (std::size_t i = 0; i < n; ++i)
        out[i] = int16_t(std::lround(std::clamp(sum_[i], -1.0f, 1.0f) * 32767.0f));
}

} // namespace platform
