#pragma once
// What the sound device accepts as a WAV file: RIFF/WAVE whose chunks all
// fit inside the sizes the file gives for itself, with a format chunk of
// PCM, 8 or 16 bits, mono or stereo, before a data chunk that holds at
// least one sample frame. Anything else is no sound.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

namespace platform {

struct WaveFormat {
    int channels = 0;
    uint32_t sampleRate = 0;
    int bitsPerSample = 0;
    int64_t dataOffset = 0;   // of the first sample byte in the file
    int64_t dataBytes = 0;    // whole sample frames only
};

std::optional<WaveFormat> ParseWave(const QByteArray& file);
std::optional<WaveFormat> ReadWaveFormat(const QString& path);

// True when path is a readable WAV file the device can play.
bool IsWaveFile(const QString& path);

} // namespace platform
