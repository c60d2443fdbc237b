#pragma once
// Which bytes of a server frame the client reads, command by command, as the
// layout tables and the handlers' steps list them. Written from those tables
// alone, not from the decoders: a test fills every other byte with noise and
// expects the client to behave as for the clean frame.
//
// Every command: offset 3 selects the handler; 260 and 261 are the session
// bytes, taken from every frame but 29. Where what is read depends on the
// table (whose seat a report names, how many cards a revealed seat holds),
// the caller says so.

#include "protocol/Frame.h"

#include <array>
#include <cstdint>
#include <random>

namespace bytesread {

using protocol::Frame;
using Mask = std::array<bool, protocol::FrameSize>;

inline void Mark(Mask& m, int from, int to)   // both ends included
{
    for (int i = from; i <= to; ++i)
        m[static_cast<size_t>(i)] = true;
}

// The frame with every byte outside `read` replaced by a random byte.
inline Frame Noisy(const Frame& clean, const Mask& read, std::mt19937& gen)
{
    Frame f = clean;
    for (int i = 0; i < protocol::FrameSize; ++i)
        if (!read[static_cast<size_t>(i)])
            f.bytes[static_cast<size_t>(i)] = static_cast<uint8_t>(gen() & 0xFF);
    return f;
}

inline Mask Header(uint8_t command)
{
    Mask m{};
    m[3] = true;
    if (command != 29)
        Mark(m, 260, 261);
    return m;
}

// Single-byte text: up to and including the first 0 byte, within the field.
inline void SingleByteText(Mask& m, const Frame& f, int at, int room)
{
    for (int i = at; i < at + room; ++i) {
        m[static_cast<size_t>(i)] = true;
        if (f[i] == 0)
            return;
    }
}

// Mixed text while the position is below `end`: a 0 byte ends it; a byte of
// 0x80 or more takes the next byte with it, 0 or not; at end - 1 that next
// byte is read only when the field lets a trail pass its end.
inline void MixedText(Mask& m, const Frame& f, int at, int end, bool trailPastEnd)
{
    int i = at;
    while (i < end) {
        m[static_cast<size_t>(i)] = true;
        const uint8_t b = f[i];
        if (b == 0)
            return;
        if (b < 0x80) {
            ++i;
            continue;
        }
        if (i + 1 < end || trailPastEnd)
            m[static_cast<size_t>(i + 1)] = true;
        i += 2;
    }
}

// Double-byte text: pairs from the start; a pair whose first byte is 0 ends
// it (its second byte is not needed).
inline void DoubleByteText(Mask& m, const Frame& f, int at, int room)
{
    for (int i = at; i + 1 < at + room; i += 2) {
        m[static_cast<size_t>(i)] = true;
        if (f[i] == 0)
            return;
        m[static_cast<size_t>(i + 1)] = true;
    }
}

// 1: the 16 cards and the bonus task.
inline Mask Deal()
{
    Mask m = Header(1);
    Mark(m, 16, 79);
    m[116] = true;
    return m;
}

// Who made the play a report names.
enum class Mover { OtherSeat, OwnMove, ServerForOwnSeat };

// 6: the seat, the next seat (whole byte), the sub-code and the count;
// for another seat's play also the type and its n cards. The own seat's
// play after its own move is filed as shown, its type and cards unread;
// the server's play for it takes the cards the ids name off the hand.
inline Mask PlayReport(const Frame& f, Mover mover)
{
    Mask m = Header(6);
    m[6] = m[11] = m[15] = m[17] = true;
    const int n = f[17];
    if (n > 0 && mover == Mover::OtherSeat) {
        m[18] = true;
        Mark(m, 20, 20 + 4 * n - 1);
    } else if (n > 0 && mover == Mover::ServerForOwnSeat) {
        m[18] = true;
        for (int k = 0; k < n; ++k)
            m[23 + 4 * k] = true;
    }
    return m;
}

// 9 at a table of playerCount seats: the room multiplier and type, the
// revealed seats' codes (as many as each holds; none for the own seat or a
// seat of no cards), the tax, one row per seat, pigeon and cap. Offset 145
// and block B only at three seats.
inline Mask Settlement(int playerCount, int cardsShownA, int cardsShownB)
{
    Mask m = Header(9);
    Mark(m, 8, 11);
    m[15] = m[144] = m[146] = m[249] = m[250] = true;
    if (cardsShownA > 0)
        Mark(m, 16, 16 + 4 * cardsShownA - 1);
    if (playerCount == 3) {
        m[145] = true;
        if (cardsShownB > 0)
            Mark(m, 80, 80 + 4 * cardsShownB - 1);
    }
    for (int i = 0; i < playerCount; ++i) {
        m[static_cast<size_t>(147 + i)] = m[static_cast<size_t>(150 + i)] = m[static_cast<size_t>(153 + i)] = true;
        m[static_cast<size_t>(191 + i)] = m[static_cast<size_t>(244 + i)] = true;
        Mark(m, 195 + 8 * i, 195 + 8 * i + 7);
        Mark(m, 220 + 8 * i, 220 + 8 * i + 7);
    }
    return m;
}

// 16 by its sub-code: 0 reads the value only while a multiplier shows; 1
// reads the seat; 2 nothing; any other the seat, and the seat set only for
// the own seat's text.
inline Mask SeatState(uint8_t sub, bool wealthShown, bool ownSeat)
{
    Mask m = Header(16);
    m[15] = true;
    if (sub == 0 && wealthShown)
        Mark(m, 16, 19);
    if (sub == 1 || sub >= 3)
        m[6] = true;
    if (sub >= 3 && ownSeat)
        m[11] = true;
    return m;
}

// 18: the sub-code; an accepted login's address at 16..115.
inline Mask LoginAnswer(const Frame& f)
{
    Mask m = Header(18);
    m[15] = true;
    if (f[15] == 1)
        SingleByteText(m, f, 16, 100);
    return m;
}

// 29: the sub-code alone, not even the session bytes.
inline Mask ReconnectAnswer()
{
    Mask m = Header(29);
    m[15] = true;
    return m;
}

// 19: the marker first; a notice reads its code; anything else the text
// (a lead byte at 215 takes 216) and, but for a system text, the phrase
// list, the target and, for a phrase, its number.
inline Mask Chat(const Frame& f)
{
    Mask m = Header(19);
    Mark(m, 236, 239);
    m[6] = true;
    const bool notice = f[236] == 0 && f[237] == 0 && f[238] == 9 && f[239] == 1;
    if (notice) {
        Mark(m, 17, 20);
        return m;
    }
    MixedText(m, f, 16, 216, true);
    if ((f[6] & 0x0F) == 0)
        return m;
    m[9] = m[11] = true;
    if (f[9] == 1 || f[9] == 2)
        m[15] = true;
    return m;
}

// 20, the record of a player not yet seated: every field of the table; the
// wealth only when byte 6 is 16 or less.
inline Mask PlayerRecord(const Frame& f)
{
    Mask m = Header(20);
    m[6] = m[8] = m[64] = m[208] = true;
    MixedText(m, f, 16, 48, false);
    SingleByteText(m, f, 48, 16);
    DoubleByteText(m, f, 72, 8);
    Mark(m, 80, 111);
    DoubleByteText(m, f, 112, 16);
    Mark(m, 128, 167);
    SingleByteText(m, f, 168, 16);
    DoubleByteText(m, f, 184, 24);
    SingleByteText(m, f, 210, 8);
    Mark(m, 214, 217);   // the dialect, whatever the text
    Mark(m, 226, 233);
    if (f[6] <= 16)
        Mark(m, 234, 237);
    return m;
}

// 21: the account id.
inline Mask PlayerLeft(const Frame& f)
{
    Mask m = Header(21);
    SingleByteText(m, f, 16, 16);
    return m;
}

// 22: the notice, mixed text while below 216, a trail at 216 included.
inline Mask Notice(const Frame& f)
{
    Mask m = Header(22);
    MixedText(m, f, 16, 216, true);
    return m;
}

// 23: the sub-code and the account id.
inline Mask PlayerReady(const Frame& f)
{
    Mask m = Header(23);
    m[15] = true;
    SingleByteText(m, f, 16, 16);
    return m;
}

} // namespace bytesread
