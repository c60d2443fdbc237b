/*
 * Turns the bytes of a WAV file into a WaveFormat that says how its samples are laid out and where
 * they lie, or into nothing. ParseWave walks the chunk list once, hands the format chunk to
 * pcmFormat and finishes at the first data chunk. ReadWaveFormat feeds it a file from disk, and
 * IsWaveFile keeps only whether that worked. No samples are copied out: the result holds an offset
 * and a length into the same bytes.
 */
#include "platform/sound/WaveFile.h"

#include "platform/core/Files.h"

#include <QFile>

namespace platform {

namespace {

// Checks no bounds: the caller must know that four bytes exist at this offset. Each byte is
// widened to unsigned before its shift, so a top byte of 0x80 or more never reaches a sign bit.
uint32_t le32(const QByteArray& b, int64_t at)
{
    const auto* p = reinterpret_cast<const uint8_t*>(b.constData()) + at;
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint16_t le16(const QByteArray& b, int64_t at)
{
    const auto* p = reinterpret_cast<const uint8_t*>(b.constData()) + at;
    return uint16_t(p[0] | p[1] << 8);
}

constexpr uint16_t FormatPcm = 1;
constexpr uint16_t FormatExtensible = 0xFFFE;
// The tail shared by every format GUID; the PCM one starts 01 00 00 00.
const QByteArray kGuidTail = QByteArray::fromHex("000000001000800000aa00389b71");

// The format chunk's body (at least 16 bytes): true for the PCM we play.
bool pcmFormat(const QByteArray& b, int64_t at, uint32_t size, WaveFormat& out)
{
    uint16_t tag = le16(b, at);
    if (tag == FormatExtensible) {
        // cbSize, valid bits, channel mask, then the sub-format GUID.
        if (size < 40 || le16(b, at + 16) < 22 || b.mid(at + 26, 14) != kGuidTail)
            return false;
        // The GUID's first two bytes hold the plain format tag, which is why the tail is compared
        // from at + 26.
        tag = le16(b, at + 24);
    }
    if (tag != FormatPcm)
        return false;
    const int channels = le16(b, at + 2);
    const uint32_t rate = le32(b, at + 4);
    const uint32_t byteRate = le32(b, at + 8);
    const int blockAlign = le16(b, at + 12);
    const int bits = le16(b, at + 14);
    if ((channels != 1 && channels != 2) || (bits != 8 && bits != 16))
        return false;
    // 16-bit stereo at 44100 needs a blockAlign of 4 and a byteRate of 176400. The rate limit is
    // tested first and keeps the product within 32 bits.
    if (rate < 1000 || rate > 192000 || blockAlign != channels * bits / 8
        || byteRate != rate * uint32_t(blockAlign))
        return false;
    out.channels = channels;
    out.sampleRate = rate;
    out.bitsPerSample = bits;
    return true;
}

} // namespace

std::optional<WaveFormat> ParseWave(const QByteArray& file)
{
    const int64_t size = file.size();
    if (size < 12 || !file.startsWith("RIFF") || file.mid(8, 4) != "WAVE")
        return std::nullopt;
    // The RIFF size covers everything after its own eight bytes; a file
    // shorter than it claims was cut off.
    const int64_t end = 8 + int64_t(le32(file, 4));
    if (end < 12 || end > size)
        return std::nullopt;
    WaveFormat fmt;
    bool haveFormat = false;
    for (int64_t at = 12; at + 8 <= end;) {
        const QByteArray id = file.mid(at, 4);
        const uint32_t chunk = le32(file, at + 4);
        const int64_t body = at + 8;
        if (int64_t(chunk) > end - body)
            return std::nullopt;
        if (id == "fmt " && !haveFormat) {
            if (chunk < 16 || !pcmFormat(file, body, chunk, fmt))
                return std::nullopt;
            haveFormat = true;
        } else if (id == "data") {
            // Still 0 when no format chunk came before, so haveFormat must be tested before frame
            // serves as a divisor.
            const int64_t frame = fmt.channels * fmt.bitsPerSample / 8;
            if (!haveFormat || chunk < frame)
                return std::nullopt;
            fmt.dataOffset = body;
            // Ten bytes of 4-byte frames count as 8.
            fmt.dataBytes = int64_t(chunk) - int64_t(chunk) % frame;
            return fmt;
        }
        at = body + int64_t(chunk) + (chunk & 1);   // chunks are padded to even sizes
    }
    return std::nullopt;
}

std::optional<WaveFormat> ReadWaveFormat(const QString& path)
{
    QFile f(NativePath(path));
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return ParseWave(f.readAll());
}

bool IsWaveFile(const QString& path)
{
    return ReadWaveFormat(path).has_value();
}

} // namespace platform
