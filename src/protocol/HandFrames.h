#pragma once
// The frames of a hand in play: the deal (1), the play report (6) and the
// own move (7). The server's frames are read byte for byte as the client
// reads them, unchecked: what a value means at this table (a seat bit, a
// seat's cards) and whether it can be used is the handler's to decide.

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
    uint8_t BonusTask = 1;   // offset 116; 1..5 name a task

    bool operator==(const Deal&) const = default;
};

// Nothing only for another command.
std::optional<Deal> DecodeDeal(const Frame& f);
Frame EncodeDeal(const Deal& d);

// Command 6, server to client: one move of a hand and who moves next.
struct PlayReport {
    uint8_t Seat = 0;       // offset 6 as sent: its low four bits name the seat that moved
    uint8_t NextSeat = 0;   // offset 11 as sent: the whole byte is compared with the own bit
    bool NewTrick = false;  // offset 15 is 1: the next seat leads a new trick
    uint8_t Type = 0;       // offset 18, the combination; not read for a pass
    std::vector<int32_t> Cards;   // offset 17 counts them, at 20+4k; empty for a pass

    bool passed() const { return Cards.empty(); }
    bool operator==(const PlayReport&) const = default;
};

// Nothing only for another command. Cards holds as many codes as offset 17
// counts, short of those that would lie past the frame's end (63 fit).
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
