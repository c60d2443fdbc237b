#pragma once
// A person at the table, seen from the server: the table's events become
// frames for that person's client. A seated player answers from the frames
// its client sends (Session hands them on); a spectator watches from the
// view seat and its moves are ignored. While the link is down the frames
// wait here and go out after the reconnect.

#include "game/Game.h"
#include "wire/Frame.h"

#include <array>
#include <cstdint>
#include <deque>

namespace tableserver {

struct Config;
class Session;

class RemotePlayer : public tablegame::Participant {
public:
    enum class Role { Player, Spectator };

    // `config`: what the records and settlements claim beyond the table's
    // own numbers; it outlives the player.
    RemotePlayer(tablegame::Game& game, const Config& config, Role role, std::string account,
                 std::array<uint8_t, 2> session);
    ~RemotePlayer() override;

    Role role() const { return role_; }
    const std::string& account() const { return account_; }
    const std::array<uint8_t, 2>& sessionBytes() const { return session_; }
    // The table seat whose bit this client has as its own (the player's
    // seat, or the view seat of a spectator); -1 until seated.
    int ownSeat() const { return ownSeat_; }
    uint8_t ownBit() const { return ownSeat_ >= 0 ? tablegame::Game::SeatBit(ownSeat_) : 0; }
    // The client has its player records: seat-addressed frames may go.
    bool welcomedIn() const { return welcomedIn_; }

    // The connection: frames go to it, or wait while it is down.
    Session* link() const { return link_; }
    void bind(Session* link);        // sends what waited
    void unbind();                   // the link is gone (the session calls this)

    // Every frame gets this person's session bytes.
    void send(wire::Frame f);
    // The frames waiting for a link, oldest first.
    const std::deque<wire::Frame>& waiting() const { return waiting_; }

    void welcomed(int ownSeat) override;
    void playerSeated(int seat) override;
    void playerReady(int seat) override;
    void playerLeft(int seat, const tablegame::PlayerProfile& who) override;
    void dealt(const std::vector<rules::CardCode>& cards, int bonusTask) override;
    void reported(const tablegame::Report& r) override;
    void settled(const tablegame::Settlement& s) override;
    void leftInPlay(int seat) override;
    void tableEnded(const std::string& notice) override;

private:
    void sendRecord(int seat);

    tablegame::Game& game_;
    const Config& config_;
    Role role_;
    std::string account_;
    std::array<uint8_t, 2> session_;
    int ownSeat_ = -1;
    bool welcomedIn_ = false;
    Session* link_ = nullptr;
    std::deque<wire::Frame> waiting_;
};

} // namespace tableserver
