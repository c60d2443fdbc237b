#pragma once
// The server's game commands as the flow reads them: one plain value per
// command, read from a frame only when its layout holds. A frame that
// does not hold gives nothing and is dropped whole.

#include "protocol/Frame.h"

#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace flow {

struct PlayerInfoIn {
    uint8_t seatByte = 0;     // byte 6, whole
    bool twoSeats = false;    // byte 8 == 1
    QString nickname, portraitCode, location, levelTitle, accountId, tag, voiceText;
    uint8_t sex = 0;
    double points = 0, credit = 0, coins = 0;
    std::array<double, 4> unshown{};
    int32_t logins = 0, drops = 0, wins = 0, losses = 0;   // the high bit cleared
    bool ready = false;       // byte 208 == 1
    uint32_t dialect = 0;     // bytes 214..217, big-endian
    uint8_t seatBit = 0;      // byte 226, low nibble
    double value226 = 0;
    int32_t wealth = 0;       // 0 when the high bit is set
};

struct PlayerReadyIn {
    bool ready = false;
    QString accountId;
};

struct DealIn {
    std::array<uint32_t, 16> cards{};
    uint8_t bonusTask = 0;
};

struct PlayReportIn {
    uint8_t seatBit = 0;    // byte 6, low nibble
    uint8_t next = 0;       // byte 11, whole
    bool newTrick = false;  // byte 15 == 1
    uint8_t count = 0;      // 0: a pass
    uint8_t type = 0;
    std::array<uint32_t, 20> cards{};
};

struct SettlementRowIn {
    uint8_t seatBit = 0;
    bool smallClear = false, bigClear = false;
    bool positive = false;
    uint64_t score = 0, coinChange = 0;
    uint8_t level = 0;
};

struct SettlementIn {
    int64_t roomMultiplier = 0;
    bool coinRoom = false;
    std::array<std::array<uint32_t, 16>, 2> revealed{};
    std::array<uint8_t, 2> revealedBit{};
    uint8_t taxPercent = 0;
    std::array<SettlementRowIn, 3> rows{};
    uint8_t pigeon = 0;
    bool capAllowed = false;
};

struct SeatStateIn {
    uint8_t sub = 0;
    uint8_t seatByte = 0;   // byte 6, whole
    uint8_t seatSet = 0;    // byte 11
    int32_t wealth = 0;     // bytes 16..19; 0 when the high bit is set
};

struct PlayerLeftIn {
    QString accountId;
};

struct NoticeIn {
    QString text;
};

std::optional<PlayerInfoIn> ReadPlayerInfo(const protocol::Frame& f);
std::optional<PlayerReadyIn> ReadPlayerReady(const protocol::Frame& f);
std::optional<DealIn> ReadDeal(const protocol::Frame& f);
std::optional<PlayReportIn> ReadPlayReport(const protocol::Frame& f);
std::optional<SettlementIn> ReadSettlement(const protocol::Frame& f);
std::optional<SeatStateIn> ReadSeatState(const protocol::Frame& f);
std::optional<PlayerLeftIn> ReadPlayerLeft(const protocol::Frame& f);
std::optional<NoticeIn> ReadNotice(const protocol::Frame& f);

} // namespace flow
