#pragma once
// The frames of a hand in play: the deal (1), the play report (6) and the
// own move (7). Each decoder checks the frame against its layout and gives
// nothing for a frame that fails, so a handler never applies half of one;
// what depends on the table (player count, a seat's cards) stays with the
// caller, which gets the raw seat bits for it.

#include "protocol/Frame.h"
#include "protocol/FrameFields.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace protocol {

// Command 1, server to client: the receiver's own 16 cards (offsets 16+4i)
// and the hand's bonus task (offset 116).
struct Deal {
    std::array<int32_t, HandCards> Cards{};
    uint8_t BonusTask = 1;   // 1..5; any other value is no task

    bool operator==(const Deal&) const = default;
};

// Accepts: every card a held card (IsHeldCard), ids unique; any bonus task.
std::optional<Deal> DecodeDeal(const Frame& f);
Frame EncodeDeal(const Deal& d);

// Command 6, server to client: one move of a hand and who moves next.
struct PlayReport {
    uint8_t Seat = 0;       // offset 6: the seat that played or passed
    uint8_t NextSeat = 0;   // offset 11, the whole byte: 1, 2, 4, or 8 for nobody
    bool NewTrick = false;  // offset 15 is 1: the next seat leads a new trick
    uint8_t Type = 0;       // offset 18, the combination; 0 for a pass
    std::vector<int32_t> Cards;   // offsets 20+4k; empty for a pass

    bool passed() const { return Cards.empty(); }
    bool operator==(const PlayReport&) const = default;
};

// Accepts: Seat a seat bit; NextSeat 1, 2, 4 or 8; at most MaxPlayCards
// cards, each a played card (IsPlayedCard), ids unique - a single's wild
// card may also stand for no rank, as the automatic lead sends it; for a
// play a combination type 1..12. A pass's type byte is not read.
std::optional<PlayReport> DecodePlayReport(const Frame& f);
Frame EncodePlayReport(const PlayReport& r);

// Sub-codes of command 7.
enum : uint8_t {
    MovePass = 1,
    MovePlay = 2,
};

// Command 7, client to server: the own pass or play. A play names its cards
// by id in the combination's order (offsets 20+i) and repeats every wild
// card in full, in the order of the positions it fills (offsets 40+4x),
// with the rank it stands for in the high nibble of byte 0.
struct Move {
    uint8_t Seat = 0;             // offset 6: the sender's own seat bit
    bool Pass = true;             // sub-code 1; a play is sub-code 2
    uint8_t Type = 0;             // offset 18 (a play)
    std::vector<uint8_t> Ids;     // offset 17 counts them, 1..20 (a play)
    std::vector<int32_t> Wild;    // offset 16 counts them (a play)

    bool operator==(const Move&) const = default;
};

// The move a lead that timed out sends: the held card as a single, a wild
// card's four bytes unchanged, so its standing rank is whatever the hand
// holds (0 as dealt).
Move MakeAutomaticLead(uint8_t ownSeatBit, int32_t heldCard);

// Accepts: Seat a seat bit; sub-code 1 or 2; for a play 1..20 ids below 128
// without repeats, a combination type 1..12, at most as many wild entries as
// ids, each a wild card whose id is one of the play's ids (each named once)
// and which stands for a rank of 3..15 - or, in a single, for no rank (0),
// as the automatic lead sends it. A pass's other bytes are not read.
std::optional<Move> DecodeMove(const Frame& f);
Frame EncodeMove(const Move& m);

} // namespace protocol
