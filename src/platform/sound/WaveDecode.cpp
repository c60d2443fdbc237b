#include "platform/sound/WaveDecode.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace platform {

namespace {

double Sinc(double x)
{
    const double px = M_PI * x;
    return std::abs(x) < 1e-12 ? 1.0 : std::sin(px) / px;
}

} // namespace

WaveSamples DecodeWave(const QByteArray& file, const WaveFormat& format, int outRate, int outChannels)
{
    const int inChannels = format.channels;
    const int bytes = format.bitsPerSample / 8;
    const int64_t frameBytes = int64_t(inChannels) * bytes;
    // Only what ParseWave accepts, and only within the file's bytes.
    if ((inChannels != 1 && inChannels != 2) || (bytes != 1 && bytes != 2) || format.sampleRate == 0
        || outRate <= 0 || (outChannels != 1 && outChannels != 2) || format.dataOffset < 0
        || format.dataBytes < 0 || format.dataOffset + format.dataBytes > file.size())
        return {};
    const int64_t inFrames = format.dataBytes / frameBytes;
    const auto* data = reinterpret_cast<const uint8_t*>(file.constData()) + format.dataOffset;
    auto sample = [&](int64_t frame, int c) {
        const uint8_t* p = data + frame * frameBytes + c * bytes;
        if (bytes == 2)
            return float(int16_t(uint16_t(p[0] | p[1] << 8))) / 32768.0f;
        return (float(p[0]) - 128.0f) / 128.0f;
    };
    // The file as floats, frame after frame: both sides when both file and
    // output have two, else one (a mono file is converted once and copied
    // to both sides at the end).
    const int work = inChannels == 2 && outChannels == 2 ? 2 : 1;
    std::vector<float> in(static_cast<std::size_t>(inFrames * work));
    for (int64_t f = 0; f < inFrames; ++f) {
        const float l = sample(f, 0);
        const float r = inChannels == 2 ? sample(f, 1) : l;
        if (work == 1) {
            in[std::size_t(f)] = (l + r) / 2;
        } else {
            in[std::size_t(2 * f)] = l;
            in[std::size_t(2 * f + 1)] = r;
        }
    }
    // Output frame i falls at input position i * inRate / outRate; the count
    // covers every input frame, the last one included, so the sound keeps
    // its full length. Each output sample is a windowed-sinc interpolation
    // (low-passed below the lower of the two rates), its weights scaled to
    // sum to one so that the edges keep their level.
    const int64_t inRate = format.sampleRate;
    const int64_t outFrames = (inFrames * outRate + inRate - 1) / inRate;
    const double cutoff = std::min(1.0, double(outRate) / double(inRate));
    constexpr double kLobes = 6;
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
    WaveSamples out(std::size_t(outFrames * outChannels));
    std::vector<double> row(static_cast<std::size_t>(taps));
    // Frame i lies at base + phase / outRate, both carried along.
    int64_t base = 0, phase = 0;
    for (int64_t i = 0; i < outFrames; ++i, phase += inRate) {
        for (; phase >= outRate; phase -= outRate)
            ++base;
        const double* w = nullptr;
        if (!table.empty()) {
            w = &table[std::size_t(phase / step * taps)];
        } else {
            for (int j = 1 - reach; j <= reach; ++j)
                row[std::size_t(j + reach - 1)] = weightAt(phase, j);
            w = row.data();
        }
        // Only the taps that fall inside the file.
        const auto jFirst = int(std::max<int64_t>(1 - reach, -base));
        const auto jLast = int(std::min<int64_t>(reach, inFrames - 1 - base));
        const float* frame = in.data() + (base + jFirst) * work;
        double total = 0, v[2] = {0, 0};
        for (int j = jFirst; j <= jLast; ++j, frame += work) {
            const double wk = w[j + reach - 1];
            total += wk;
            v[0] += wk * frame[0];
            if (work == 2)
                v[1] += wk * frame[1];
        }
        if (work == 1)
            v[1] = v[0];
        float* o = out.data() + i * outChannels;
        for (int c = 0; c < outChannels; ++c)
            o[c] = total != 0 ? float(v[c] / total) : 0.0f;
    }
    return out;
}

} // namespace platform
