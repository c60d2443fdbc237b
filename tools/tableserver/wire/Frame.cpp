/*
 * Builds a frame's bytes together with the set of bytes the client reads. The numeric writers mark
 * what they write, while put() and stamp() only write. Text is therefore put first and then walked
 * by the matching reads...Text method, which finds the end from the bytes already there. Whatever
 * stays unmarked is open to fillUnread().
 */
#include "wire/Frame.h"

#include <stdexcept>

namespace wire {

Frame::Frame(std::uint8_t command)
{
    u8(CommandAt, command);
    if (command != CmdReconnectResult)
        reads(SessionAt, 2);
}

void Frame::reads(int at, int len)
{
    if (at < 0 || len < 0 || at + len > FrameSize)
        throw std::out_of_range("field outside the frame");
    for (int i = at; i < at + len; ++i)
        read_.set(static_cast<std::size_t>(i));
}

void Frame::u8(int at, std::uint8_t v)
{
    reads(at);
    bytes[static_cast<std::size_t>(at)] = v;
}

void Frame::le32(int at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        u8(at + i, static_cast<std::uint8_t>(v >> (8 * i)));
}

void Frame::be32(int at, std::uint32_t v)
{
    // The lowest byte goes last: 0x01020304 is laid out as 01 02 03 04.
    for (int i = 0; i < 4; ++i)
        u8(at + 3 - i, static_cast<std::uint8_t>(v >> (8 * i)));
}

void Frame::le64(int at, std::uint64_t v)
{
    for (int i = 0; i < 8; ++i)
        u8(at + i, static_cast<std::uint8_t>(v >> (8 * i)));
}

void Frame::put(int at, std::string_view raw)
{
    if (at < 0 || at + static_cast<int>(raw.size()) > FrameSize)
        throw std::out_of_range("text outside the frame");
    for (std::size_t i = 0; i < raw.size(); ++i)
        bytes[static_cast<std::size_t>(at) + i] = static_cast<std::uint8_t>(raw[i]);
}

void Frame::readsSingleText(int at, int room)
{
    for (int i = at; i < at + room; ++i) {
        reads(i);
        if ((*this)[i] == 0)
            return;
    }
}

void Frame::readsMixedText(int at, int room, bool spill)
{
    int i = at;
    while (i < at + room) {
        reads(i);
        const std::uint8_t b = (*this)[i];
        if (b == 0)
            return;
        // The second byte is skipped unexamined, so a 0 there does not end the text. With room 4
        // and a lead byte at at + 3, spill also marks at + 4.
        if (b >= 0x80 && (i + 1 < at + room || (spill && i + 1 < FrameSize))) {
            reads(i + 1);
            i += 2;
        } else {
            i += 1;
        }
    }
}

void Frame::readsPairText(int at, int room)
{
    // In a field of odd size the last byte is never marked.
    for (int i = at; i + 1 < at + room; i += 2) {
        reads(i, 2);
        if ((*this)[i] == 0)
            return;
    }
}

void Frame::stamp(std::uint8_t first, std::uint8_t second)
{
    bytes[SessionAt] = first;
    bytes[SessionAt + 1] = second;
}

std::uint8_t Noise::operator()()
{
    // splitmix64
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    // Each call advances the state once and yields the top 8 bits, so equal seeds match only if
    // the draws come in the same order.
    return static_cast<std::uint8_t>((z ^ (z >> 31)) >> 56);
}

} // namespace wire
