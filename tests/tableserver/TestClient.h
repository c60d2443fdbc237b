/*
 * Plays one seat of a table from the client's side of a socket. Incoming bytes are cut into frames
 * and appended to one log, with the session bytes and the own seat bit picked out on the way. The
 * waiting methods pump the event loop until that log meets a condition. The playing loop walks the
 * log with its own cursor, keeps the hand and the play to beat current and answers each turn with
 * a move. A player record has to arrive before readiness or moves are sent, since both carry the
 * seat bit taken from it.
 */
#pragma once
// A small client of the table protocol over a real loopback connection:
// it logs in, keeps the session bytes the server gives it, tracks its own
// hand and the play to beat from the reports, and plays from the hints.

#include "TestSupport.h"
#include "protocol/ConnectionFrames.h"
#include "protocol/HandFrames.h"
#include "protocol/LoginFrame.h"
#include "protocol/PlayerRecordFrame.h"
#include "protocol/SeatFrames.h"
#include "protocol/SettlementFrame.h"
#include "rules/Rules.h"

#include <QTcpSocket>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace tabletest {

using protocol::Frame;

class TestClient {
public:
    std::vector<Frame> got;               // every frame received, in order
    std::array<uint8_t, 2> session{};     // from the last frame but 29
    // 0 doubles as "not known yet"; read() fills it once and then leaves it alone.
    uint8_t ownBit = 0;                   // from the first player record
    std::vector<rules::CardCode> hand;    // own cards still held
    rules::PlayToBeat toBeat;
    // Kept between calls, so a second playUntilSettled() goes on with the frame after the
    // settlement it returned last.
    size_t handled = 0;                   // frames already seen by play()

    // Returns when the socket is connected or the wait runs out; the outcome is not kept, so a
    // test asks connected().
    explicit TestClient(quint16 port)
    {
        sock_.connectToHost(QHostAddress::LocalHost, port);
        QObject::connect(&sock_, &QTcpSocket::readyRead, [this] { read(); });
        testsupport::pumpUntil([&] { return sock_.state() == QAbstractSocket::ConnectedState; });
    }

    bool connected() const { return sock_.state() == QAbstractSocket::ConnectedState; }
    void abort() { sock_.abort(); }

    void sendDirect(const Frame& f) { sock_.write(reinterpret_cast<const char*>(f.bytes.data()), protocol::FrameSize); }
    // A queued frame of the client carries the last session bytes.
    void sendQueued(Frame f)
    {
        // Stamped at the moment of sending, so the bytes are those of the latest frame read, not
        // those current when the frame was built.
        f[260] = session[0];
        f[261] = session[1];
        sendDirect(f);
    }

    // The account and key must be ones BuildLoginPacket can encode, as its result is dereferenced
    // at once.
    Frame loginFrame(const std::string& account, const std::string& key, uint32_t dialect = 10) const
    {
        Frame f = *protocol::BuildLoginPacket(account, key);
        protocol::WriteDialectCode(f, dialect);
        return f;
    }
    void login(const std::string& account, const std::string& key) { sendDirect(loginFrame(account, key)); }
    void ready() { sendQueued(protocol::EncodeSeatReady({ownBit})); }

    bool waitFor(const std::function<bool()>& cond, int ms = 8000) { return testsupport::pumpUntil(cond, ms); }
    // Waits until a frame with this command arrives after the first `from` frames.
    std::optional<Frame> waitCommand(uint8_t command, size_t from = 0, int ms = 8000)
    {
        // A copy, not a pointer into the log: the log may reallocate while the loop is pumped.
        std::optional<Frame> hit;
        waitFor([&] {
            for (size_t i = from; i < got.size() && !hit; ++i)
                if (got[i].command() == command)
                    hit = got[i];
            return hit.has_value();
        }, ms);
        return hit;
    }
    std::vector<Frame> all(uint8_t command) const
    {
        std::vector<Frame> out;
        for (const Frame& f : got)
            if (f.command() == command)
                out.push_back(f);
        return out;
    }

    // Answers every report that gives this client the turn, from the hints,
    // until a settlement arrives. Returns the settlement frame.
    std::optional<Frame> playUntilSettled(int ms = 20000)
    {
        std::optional<Frame> settled;
        waitFor([&] {
            // The increment still runs after a settlement is found, so the cursor ends just past
            // it and later frames stay for the next call.
            for (; handled < got.size() && !settled; ++handled) {
                const Frame& f = got[handled];
                if (f.command() == protocol::CmdDeal)
                    takeDeal(f);
                else if (f.command() == protocol::CmdPlayReport)
                    onReport(f);
                else if (f.command() == protocol::CmdSettlement)
                    settled = f;
            }
            return settled.has_value();
        }, ms);
        // Empty if the time ran out first.
        return settled;
    }

    void takeDeal(const Frame& f)
    {
        const auto d = protocol::DecodeDeal(f);
        hand.assign(d->Cards.begin(), d->Cards.end());
        toBeat = {};
    }

    void onReport(const Frame& f)
    {
        const auto r = protocol::DecodePlayReport(f);
        if (!r)
            return;
        // A pass leaves the play to beat as it was: the next seat still faces the same cards.
        if (!r->passed()) {
            toBeat.LastPlayType = r->Type;
            toBeat.LastPlayCount = static_cast<int16_t>(r->Cards.size());
            for (size_t k = 0; k < r->Cards.size(); ++k) {
                const int32_t c = r->Cards[k];
                const int stands = protocol::CardStandsFor(c);
                // A wild card counts as the rank it was played for, so a wild two standing for a
                // seven is stored as 7, not 15.
                toBeat.LastPlayRanks[k] = static_cast<int16_t>(rules::IsWildCard(c) ? stands : rules::CardRank(c));
            }
        }
        // Done after the cards are stored and before the move, so a report that opens a new trick
        // makes this client lead.
        if (r->NewTrick)
            toBeat = {};
        if (r->NextSeat == ownBit && !hand.empty())
            move();
    }

    // Leads the lowest card; follows with the first hint the rules read as
    // beating the play, else passes.
    void move()
    {
        protocol::Move m;
        m.Seat = ownBit;
        std::vector<rules::CardCode> pick;
        int16_t type = 0;
        if (toBeat.LastPlayType == 0) {
            // The minimum is dereferenced, so a lead needs a card in hand; onReport() checks that
            // before calling.
            pick = {*std::min_element(hand.begin(), hand.end(), [](auto a, auto b) {
                return rules::CardSortKey(a, false) < rules::CardSortKey(b, false);
            })};
            type = rules::Single;
        } else {
            rules::HintList hints;
            rules::FindHints(hints, toBeat, hand);
            // fromHint() answers with an empty pick for a hint it cannot use, and the search then
            // tries the next one. If none is left, the move goes out as a pass.
            for (int h = 0; h < hints.HintCount && pick.empty(); ++h)
                pick = fromHint(hints.Hints[h], type);
        }
        if (!pick.empty()) {
            m.Pass = false;
            m.Type = static_cast<uint8_t>(type);
            for (rules::CardCode c : pick) {
                m.Ids.push_back(rules::CardId(c));
                if (rules::IsWildCard(c))
                    m.Wild.push_back(c);
                // Taken from the hand on sending, without waiting for the server's report.
                std::erase(hand, c);
            }
            toBeat.LastPlayType = type;   // until the next report says otherwise
        }
        sendQueued(protocol::EncodeMove(m));
    }

private:
    // A hint holds its type in cell 0 and its ranks from kFirstRankCell on, ended by a 0 or the
    // end of the row. Only plain cards are matched, and `type` is written only on success.
    std::vector<rules::CardCode> fromHint(const int16_t (&cand)[rules::kTableCells], int16_t& type)
    {
        std::vector<rules::CardCode> pick, rest = hand;
        for (int k = rules::kFirstRankCell; k < rules::kTableCells && cand[k] != 0; ++k) {
            const auto it = std::find_if(rest.begin(), rest.end(), [&](rules::CardCode c) {
                return !rules::IsWildCard(c) && rules::CardRank(c) == cand[k];
            });
            if (it == rest.end())
                return {};
            pick.push_back(*it);
            // Each card is used once, so a hint of 7, 7 needs two sevens.
            rest.erase(it);
        }
        rules::Readings readings;
        rules::ClassifyCards(readings, toBeat.LastPlayType, static_cast<int16_t>(pick.size()), pick);
        for (int r = 0; r < readings.CombCount; ++r) {
            const auto& row = readings.CombResult[r];
            // The same cards may have several readings; the one wanted has the hint's type and
            // beats the play.
            if (row[0] == cand[0]
                && rules::CanBeat(std::span<const int16_t>(row + rules::kFirstRankCell, pick.size()),
                                  static_cast<int16_t>(pick.size()), row[0], toBeat)) {
                type = row[0];
                // The frame names the cards in the reading's order.
                std::vector<rules::CardCode> ordered, left = pick;
                for (size_t k = 0; k < pick.size(); ++k) {
                    // Matches by the card's own rank, which relies on the pick holding no wild
                    // card.
                    const auto it = std::find_if(left.begin(), left.end(), [&](rules::CardCode c) {
                        return rules::CardRank(c) == row[rules::kFirstRankCell + k];
                    });
                    ordered.push_back(*it);
                    left.erase(it);
                }
                return ordered;
            }
        }
        return {};
    }

    void read()
    {
        buf_ += sock_.readAll();
        // One signal may bring several frames or part of one; a remainder waits in buf_ for the
        // next signal.
        while (buf_.size() >= protocol::FrameSize) {
            Frame f;
            std::copy_n(reinterpret_cast<const uint8_t*>(buf_.constData()), protocol::FrameSize, f.bytes.begin());
            buf_.remove(0, protocol::FrameSize);
            if (f.command() != protocol::CmdReconnectResult)
                session = {f[260], f[261]};
            if (f.command() == protocol::CmdPlayerInfo && ownBit == 0)
                ownBit = f.seat() & 0x0F;
            got.push_back(f);
        }
    }

    QTcpSocket sock_;
    QByteArray buf_;
};

} // namespace tabletest
