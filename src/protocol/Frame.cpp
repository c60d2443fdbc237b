/*
 * Reads and writes 32-bit numbers in either byte order at byte offsets of a frame, reads text from
 * it, and starts new frames with their header bytes set.
 */
#include "protocol/Frame.h"

namespace protocol {

std::string Frame::text(int offset, int maxLen) const
{
    std::string out;
    // Tested before the cast to size_t below, which would turn a negative offset into a huge
    // index.
    if (offset < 0 || offset >= FrameSize)
        return out;
    for (int i = offset; i < FrameSize && i - offset < maxLen; ++i) {
        const uint8_t b = bytes[static_cast<size_t>(i)];
        if (b == 0)
            break;
        out.push_back(static_cast<char>(b));
    }
    return out;
}

uint32_t Frame::be32(int o) const
{
    return (uint32_t((*this)[o]) << 24) | (uint32_t((*this)[o + 1]) << 16)
        | (uint32_t((*this)[o + 2]) << 8) | uint32_t((*this)[o + 3]);
}

void Frame::setBe32(int o, uint32_t v)
{
    // Lowest byte at the highest offset.
    for (int i = o + 3; i >= o; --i) {
        (*this)[i] = static_cast<uint8_t>(v % 256);
        // 2305 ends up as 00 00 09 01: the remainder 1 goes last, then 2305 / 256 = 9 before it.
        v /= 256;
    }
}

uint32_t Frame::le32(int o) const
{
    return uint32_t((*this)[o]) | (uint32_t((*this)[o + 1]) << 8)
        | (uint32_t((*this)[o + 2]) << 16) | (uint32_t((*this)[o + 3]) << 24);
}

void Frame::setLe32(int o, uint32_t v)
{
    // Here 2305 becomes 01 09 00 00.
    for (int i = 0; i < 4; ++i)
        (*this)[o + i] = static_cast<uint8_t>(v >> (8 * i));
}

Frame MakeFrame(uint8_t command, uint8_t seatBit, uint8_t subCode)
{
    Frame f;
    f[FrameCommandAt] = command;
    f[FrameSeatAt] = seatBit;
    f[FrameSubCodeAt] = subCode;
    return f;
}

} // namespace protocol
