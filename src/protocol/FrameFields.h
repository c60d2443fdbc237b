#pragma once
// Field helpers shared by the typed frames: card codes, seat bits, texts and
// 64-bit numbers, each with the check a decoder makes before it trusts one.

#include "protocol/Frame.h"

#include <cstdint>
#include <span>
#include <string>

namespace protocol {

constexpr int HandCards = 16;     // cards dealt to a seat
constexpr int MaxPlayCards = 20;  // slots a seat has for a play
constexpr int MaxCardId = 127;    // ids name cards in the move frame

// A card code travels as four bytes, least significant first: byte 0 the
// suit bit (low nibble) and, in a play, the rank a wild card stands for
// (high nibble); byte 1 the rank; byte 2 the wild marker; byte 3 the id.
// The code as a number is the one the card rules use.
int32_t ReadCard(const Frame& f, int at);
void WriteCard(Frame& f, int at, int32_t code);

constexpr uint8_t CardByteOf(int32_t code, int i)
{
    return static_cast<uint8_t>(static_cast<uint32_t>(code) >> (8 * i));
}
constexpr bool CardIsWild(int32_t code) { return CardByteOf(code, 2) == 1; }
constexpr uint8_t CardStandsFor(int32_t code) { return CardByteOf(code, 0) >> 4; }
constexpr uint8_t CardIdOf(int32_t code) { return CardByteOf(code, 3); }

// A held card: rank 3..17, suit bit 1/2/4/8 (a joker 0 or 1, so that its
// face is 16 or 17), wild marker 0 or 1, id below 128, and no standing rank
// (high nibble of byte 0 is 0).
bool IsHeldCard(int32_t code);

// A card as a play report carries it: a held card, except that a wild card
// names the rank it stands for (3..15) in the high nibble of byte 0.
bool IsPlayedCard(int32_t code);

// No id appears twice.
bool IdsAreUnique(std::span<const int32_t> cards);

// 1, 2 or 4.
constexpr bool IsSeatBit(uint8_t b) { return b == 1 || b == 2 || b == 4; }

// Combination codes 1..12 (6, 8 and 11 are never produced, but have names
// and sounds).
constexpr bool IsCombinationType(uint8_t t) { return t >= 1 && t <= 12; }

// Texts of a field of `room` bytes from `at`, as GBK bytes. Single-byte
// text ends at the first 0 byte. Double-byte text is read in pairs, each
// one character whatever its bytes, and ends at a pair whose first byte is
// 0; a pair whose second byte is 0 is no character and comes out as '?'.
std::string FieldText(const Frame& f, int at, int room);
std::string DoubleByteText(const Frame& f, int at, int room);

// Mixed text from `at` while the position is below `end`: a 0 byte ends it,
// a byte below 0x80 is one character, a byte of 0x80 or more and the byte
// after it are one, consumed together even when that byte is 0. A lead byte
// at end - 1 takes the byte at `end` when trailPastEnd (never past the
// frame), else it stands alone. A pair that is no GBK character comes out
// as '?'.
std::string MixedText(const Frame& f, int at, int end, bool trailPastEnd);

// No byte of 0x80 or more.
bool IsSingleByteText(const std::string& text);

// Writes up to `room` bytes of `text`; the rest of the field stays 0.
void WriteText(Frame& f, int at, int room, const std::string& text);

uint64_t ReadLe64(const Frame& f, int at);
void WriteLe64(Frame& f, int at, uint64_t v);

} // namespace protocol
