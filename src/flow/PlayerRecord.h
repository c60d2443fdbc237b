#pragma once
// The pieces of a player record that need rules of their own: seat bits,
// portraits, ready-sign levels, voice codes and sets, the wealth label.

#include "flow/GameState.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>

namespace flow {

// The relative seat (0 own, 1 left, 2 right) of a seat byte: (BitIndex(bit)
// + playerCount - BitIndex(ownBit)) modulo playerCount, any byte mapped;
// -1 where that names no seat (a negative remainder, or no table yet).
int RelativeSeatOf(unsigned bit, unsigned ownBit, int playerCount);

// Portrait index 0..19 of a code: "m1".."m10" 0..9, "w1".."w10" 10..19, a
// number above 10 the sex's first portrait. A code of another length, a
// code without digits where the number stands, and "m0"/"m00" take the
// fallback (the ready-sign level), plus 10 after a "w".
int PortraitIndex(const QString& code, int fallback);

// Ready-sign level by coins: below 20000 0, below 60000 1, else 2.
int ReadySignLevel(double coins);

constexpr int ReadySignGif(int level) { return 280 + level; }
constexpr int PortraitGif(int index) { return 240 + index; }

// The voice code from the dialect number N at bytes 214..217: 0 gives
// "0010", 1..999 four digits, 1000 or more the text as received.
QString VoiceCodeFromDialect(uint32_t n, const QString& received);

// The number of a voice set ("1", "2", "3"), 0 for anything else.
int VoiceSetNumber(const QString& set);

// Gives `record` a free voice set, the records' and flags' rules applied.
// `draw(n)` returns a uniform whole number in 0..n-1.
void ChooseVoiceSet(std::array<PlayerInfoRecord, 3>& records, int index, std::array<int16_t, 3>& used,
                    const std::function<int(int)>& draw);

// The smallest positive per-seat wealth value, 0 when none is.
int32_t TableWealthMultiplier(const std::array<int32_t, 4>& values);

struct WealthLabelPlace {
    double fontSize = 18;
    double left = 0;
    double top = 0;
};
WealthLabelPlace PlaceWealthLabel(int64_t value, double scaleX, double scaleY);

// A seat's name and coins as the table shows them: "[tag] nickname" and
// the coins in digits with their unit.
QString SeatNameCaption(const QString& tag, const QString& nickname);
QString SeatCoinsCaption(double coins);

// Levels 1..40: "第一级" .. "第四十级"; empty outside.
QString LevelCaption(int level);

} // namespace flow
