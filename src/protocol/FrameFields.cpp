/*
 * Turns ranges of frame bytes into card codes, texts and 64-bit numbers and back, and tests card
 * codes. The readers don't judge what they find: ReadCard returns whatever four bytes stand there,
 * and a caller that needs a usable card asks IsHeldCard or IsPlayedCard, which share one test and
 * differ in the standing rank. No state is kept between calls. A position outside the frame throws
 * wherever bytes go through Frame's index operator.
 */
#include "protocol/FrameFields.h"

#include <algorithm>
#include <bitset>

namespace protocol {

int32_t ReadCard(const Frame& f, int at)
{
    return static_cast<int32_t>(f.le32(at));
}

void WriteCard(Frame& f, int at, int32_t code)
{
    f.setLe32(at, static_cast<uint32_t>(code));
}

namespace {

// Everything but the standing rank.
bool wellFormed(int32_t code)
{
    // Masks off the high nibble, the standing rank, which the two callers judge by their own
    // rules.
    const uint8_t suit = CardByteOf(code, 0) & 0x0F;
    const uint8_t rank = CardByteOf(code, 1);
    const uint8_t wild = CardByteOf(code, 2);
    if (rank < 3 || rank > 17 || wild > 1 || CardIdOf(code) > MaxCardId)
        return false;
    if (rank >= 16)
        return suit <= 1;
    return suit == 1 || suit == 2 || suit == 4 || suit == 8;
}

} // namespace

bool IsHeldCard(int32_t code)
{
    return wellFormed(code) && CardStandsFor(code) == 0;
}

bool IsPlayedCard(int32_t code)
{
    if (!wellFormed(code))
        return false;
    const uint8_t standsFor = CardStandsFor(code);
    // A wild card must name a rank here, so 0 fails. Code 0x05010F71 is id 5, wild, rank 15, suit
    // 1, standing for 7; the same card held is 0x05010F01.
    if (CardIsWild(code))
        return standsFor >= 3 && standsFor <= 15;
    return standsFor == 0;
}

bool IdsAreUnique(std::span<const int32_t> cards)
{
    // One bit for every value a byte can have, so even an unchecked code's id is a valid index.
    std::bitset<256> seen;
    for (int32_t c : cards) {
        const uint8_t id = CardIdOf(c);
        if (seen[id])
            return false;
        seen[id] = true;
    }
    return true;
}

std::string FieldText(const Frame& f, int at, int room)
{
    return f.text(at, room);
}

std::string DoubleByteText(const Frame& f, int at, int room)
{
    std::string out;
    // Needs both bytes inside the field, so the last byte of an odd room is not read.
    for (int i = 0; i + 1 < room; i += 2) {
        const uint8_t a = f[at + i];
        const uint8_t b = f[at + i + 1];
        if (a == 0)
            break;
        if (b == 0) {
            out.push_back('?');
            continue;
        }
        out.push_back(static_cast<char>(a));
        out.push_back(static_cast<char>(b));
    }
    return out;
}

namespace {

bool isGbkPair(uint8_t lead, uint8_t trail)
{
    return lead >= 0x81 && lead <= 0xFE && trail >= 0x40 && trail <= 0xFE && trail != 0x7F;
}

} // namespace

std::string MixedText(const Frame& f, int at, int end, bool trailPastEnd)
{
    std::string out;
    int i = at;
    while (i < end && i < FrameSize) {
        const uint8_t b = f[i];
        if (b == 0)
            break;
        if (b < 0x80) {
            out.push_back(static_cast<char>(b));
            ++i;
            continue;
        }
        // The byte at `end` belongs to the next field, so it is taken only when the caller allows
        // it, and the frame's size limits it in either case.
        const bool hasTrail = i + 1 < FrameSize && (i + 1 < end || trailPastEnd);
        if (!hasTrail) {
            out.push_back(static_cast<char>(b));   // a lead byte alone at the field's end
            break;
        }
        const uint8_t trail = f[i + 1];
        if (isGbkPair(b, trail)) {
            out.push_back(static_cast<char>(b));
            out.push_back(static_cast<char>(trail));
        } else {
            out.push_back('?');
        }
        i += 2;
    }
    return out;
}

bool IsSingleByteText(const std::string& text)
{
    // Unsigned matters: where char is signed, a byte of 0x80 or more would be negative and pass
    // the test.
    for (unsigned char c : text)
        if (c >= 0x80)
            return false;
    return true;
}

void WriteText(Frame& f, int at, int room, const std::string& text)
{
    // The cut counts bytes, not characters, and no 0 is added, so a shorter text ends properly
    // only in a field that was zero before.
    const int n = std::min(room, static_cast<int>(text.size()));
    for (int i = 0; i < n; ++i)
        f[at + i] = static_cast<uint8_t>(text[static_cast<size_t>(i)]);
}

uint64_t ReadLe64(const Frame& f, int at)
{
    uint64_t v = 0;
    // Starts at the highest byte so that the one at `at` ends up lowest: bytes 01 02 and six zeros
    // give 0x0201, or 513.
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | f[at + i];
    return v;
}

void WriteLe64(Frame& f, int at, uint64_t v)
{
    for (int i = 0; i < 8; ++i)
        f[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

} // namespace protocol
