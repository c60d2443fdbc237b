#pragma once
// A played file's samples, decoded once at the output's rate and channel
// count, as the sound device sends them to the sound server.

#include "platform/sound/WaveFile.h"

#include <QByteArray>

#include <vector>

namespace platform {

// Interleaved samples in -1..1 at the output's rate and channel count.
using WaveSamples = std::vector<float>;

// The file's samples converted to outRate (windowed-sinc interpolation) and
// to outChannels (1 or 2: mono is copied to both sides, stereo averaged for
// one). Empty for a format ParseWave never gives or one past the bytes.
WaveSamples DecodeWave(const QByteArray& file, const WaveFormat& format, int outRate, int outChannels);

} // namespace platform
