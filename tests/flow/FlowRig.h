#pragma once
// A started client whose game flow shows the table through ports that keep
// what they were asked to show, frames in through the dispatcher and out
// through the send ring.

#include "ClientRig.h"
#include "Utf8.h"

#include "flow/Ports.h"
#include "protocol/HandFrames.h"
#include "protocol/PlayerRecordFrame.h"
#include "protocol/SeatFrames.h"
#include "protocol/SettlementFrame.h"
#include "rules/CardCode.h"

#include <QTcpServer>

#include <map>
#include <string>
#include <vector>

namespace testsupport {

// What the flow asked the table to show: card rectangles, faces and the
// visible state, plus a log of the other calls ("Bubble 1 863" ...).
struct TableShown : flow::TablePort {
    // Inside TableShown this name hides the free function Card, which builds card codes. A face of
    // -1 means that ShowCardFace has not been called for the image.
    struct Card {
        flow::Rect r;
        bool visible = false;
        int face = -1;
    };
    // Keyed by seat and image number, not by slot: sorting a hand changes which slot an image
    // belongs to, but not its entry here.
    std::map<std::pair<int, int>, Card> cards;
    // In call order. Tests look at its last line, or remember its size and read what came after.
    std::vector<std::string> log;
    std::map<int, int> readyPicture, portrait;
    std::map<int, std::string> level, cash;
    std::string ticker;             // what the intro's ticker shows
    bool tickerFollows = true;      // the ticker shows the whole caption at once
    double handTop = 565;
    // Changed by relative shifts, so a shift that is not undone stays visible in the next turn.
    std::array<double, 3> buttonLeft{400, 490, 580};
    std::array<bool, 3> buttonShown{};
    bool clockShown = false;
    int countdown = -1;
    bool countdownRed = false;

    // Finds the image or creates it on first use, so even a read adds an entry. Own cards start 90
    // by 120 at the hand's top, those of other seats 80 by 108 at 0. The reference stays valid
    // when more cards are added, because map entries do not move.
    Card& card(int seat, int image)
    {
        auto it = cards.find({seat, image});
        if (it == cards.end())
            it = cards.emplace(std::make_pair(seat, image), Card{{0, seat == 0 ? handTop : 0, seat == 0 ? 90.0 : 80.0,
                                                                  seat == 0 ? 120.0 : 108.0}}).first;
        return it->second;
    }
    // Puts an own card at the height of a selected one: 565 - 24 = 541. The value is absolute, so
    // raising twice changes nothing.
    void raise(int image) { card(0, image).r.Top = handTop - 24; }
    // Compares the whole line, unlike count, which compares its beginning.
    bool logged(const std::string& line) const
    {
        for (const auto& l : log)
            if (l == line)
                return true;
        return false;
    }
    // Counts lines that begin with the prefix. A short prefix can catch more than one kind of
    // call: "Wealth" also matches "WealthHidden", and "Fan" matches "FanTop".
    int count(const std::string& prefix) const
    {
        int n = 0;
        for (const auto& l : log)
            n += l.rfind(prefix, 0) == 0;
        return n;
    }
    void note(const std::string& s) { log.push_back(s); }
    // Rounds to the nearest whole number, halves away from zero, so log lines hold no fractions:
    // 862.5 is written as 863.
    static std::string n(double v) { return std::to_string(static_cast<long long>(std::llround(v))); }

    double HandTop() override { return handTop; }
    // The client's own table resets too: it sets the seats' anchors.
    std::function<void()> reset;
    void ResetTable() override
    {
        // Logged before the callback runs, so the line is there even when no callback is set. The
        // stored cards and the earlier log lines are kept.
        note("ResetTable");
        if (reset)
            reset();
    }
    // Stored without a log line; a test reads the map, which holds the latest picture for the
    // seat.
    void SetReadySignPicture(int s, int id) override { readyPicture[s] = id; }
    void ShowReadySign(int s) override { note("ShowReady " + std::to_string(s)); }
    void HideReadySign(int s) override { note("HideReady " + std::to_string(s)); }
    void SetPortrait(int s, int id) override { portrait[s] = id; }
    void ClearPortrait(int s) override { portrait.erase(s); }
    // The first text is dropped; the other two land in the same maps that SetCashLabel and
    // SetLevelLabel write.
    void SetSeatLabels(int s, const QString&, const QString& c, const QString& l) override
    {
        cash[s] = c.toStdString();
        level[s] = l.toStdString();
    }
    void SetCashLabel(int s, const QString& c) override { cash[s] = c.toStdString(); }
    void SetLevelLabel(int s, const QString& l) override { level[s] = l.toStdString(); }
    void ShowWealthLabel(const QString& c, double size, double, double) override
    {
        // Written as caption, then rounded size, as in "Wealth 3 18"; the position is left out.
        note("Wealth " + c.toStdString() + " " + n(size));
    }
    void HideWealthLabel() override { note("WealthHidden"); }
    void BeginDealIntro(const QString& caption) override { note("Intro " + caption.toStdString()); }
    QString IntroTickerText(const QString& caption) override
    {
        // Returning the caption tells the flow that the ticker has finished. The fixed text is for
        // tests that hold the wait open.
        return tickerFollows ? caption : QString::fromStdString(ticker);
    }
    // Logs the mode and moves no card; positions change through MoveCard.
    void AnimateDeal(int mode) override { note("AnimateDeal " + std::to_string(mode)); }
    void ShowCardFace(int s, int i, int face) override { card(s, i).face = face; }
    void MoveCard(int s, int i, double l, double t) override
    {
        card(s, i).r.Left = l;
        card(s, i).r.Top = t;
    }
    void SizeCard(int s, int i, double w, double h) override
    {
        card(s, i).r.Width = w;
        card(s, i).r.Height = h;
    }
    void SetCardVisible(int s, int i, bool on) override { card(s, i).visible = on; }
    flow::Rect CardRect(int s, int i) override { return card(s, i).r; }
    void AnimatePlayedCards(int count, int seat, const std::array<flow::PlayedImage, 20>& played,
                            const flow::SeatRecord& rec, int playedCount) override
    {
        // The cards end on the played row, as the animation leaves them.
        for (int k = 0; k < count; ++k) {
            // Own cards are named by the played list. For another seat the images come from its
            // record, starting after the cards it has already played: with playedCount 5 and count
            // 2, slots 5 and 6.
            const int image = seat == 0 ? played[static_cast<size_t>(k)].Image
                                        : rec.Slot[static_cast<size_t>(playedCount + k)].Image;
            card(seat, image).visible = true;
            // A relative step: an own card raised to 541 ends at 517, and an opponent's untouched
            // card at -24.
            card(seat, image).r.Top -= 24;
        }
        note("Animate " + std::to_string(seat) + " " + std::to_string(count));
    }
    void ShowBubble(int s, int id) override { note("Bubble " + std::to_string(s) + " " + std::to_string(id)); }
    void HideBubble(int s) override { note("HideBubble " + std::to_string(s)); }
    void ShowActionButton(int i) override { buttonShown[static_cast<size_t>(i)] = true; }
    // The second argument is ignored, so both ways of hiding look the same to a test.
    void HideActionButton(int i, bool) override { buttonShown[static_cast<size_t>(i)] = false; }
    void ShiftActionButton(int i, double dx) override { buttonLeft[static_cast<size_t>(i)] += dx; }
    double ActionButtonWidth(int) override { return 60; }
    void PlaceTurnClock(double l, double t, double nl, double nt) override
    {
        // Logs the place alone. Whether the clock is visible is tracked by ShowCountdown and
        // HideTurnClock.
        note("Clock " + n(l) + " " + n(t) + " " + n(nl) + " " + n(nt));
    }
    void ShowCountdown(int v, bool red) override
    {
        clockShown = true;
        countdown = v;
        countdownRed = red;
    }
    // Changes the number and colour but leaves clockShown alone, so a countdown step on a hidden
    // clock does not make it appear.
    void SetCountdown(int v, bool red) override
    {
        countdown = v;
        countdownRed = red;
    }
    // The last number stays in countdown; a test for a hidden clock has to read clockShown.
    void HideTurnClock() override { clockShown = false; }
    void LoadBombPlayer(int id, const flow::Rect& r, int loops) override
    {
        // Picture, left, top and loops; the rectangle's size is not logged.
        note("Bomb " + std::to_string(id) + " " + n(r.Left) + " " + n(r.Top) + " " + std::to_string(loops));
    }
    void HideHandPicture(int i) override { note("HideFan " + std::to_string(i)); }
    void SetHandPictureTop(int i, double t) override { note("FanTop " + std::to_string(i) + " " + n(t)); }
    void LoadHandPicture(int i, int id) override { note("Fan " + std::to_string(i) + " " + std::to_string(id)); }
    void ShowHandPicture(int i) override { note("ShowFan " + std::to_string(i)); }
    void LightWarning(int i, int id) override { note("Light " + std::to_string(i) + " " + std::to_string(id)); }
    void OnHandDealt() override { note("HandDealt"); }
    // The table's own key handler: the rig points it at the client's table.
    std::function<void()> bossKey;
    void PressBossKey() override
    {
        // The log line comes first, so the press is recorded even if the client's handler ends the
        // session.
        note("BossKey");
        if (bossKey)
            bossKey();
    }
};

// What was played, as "main|path" or "voice3|path" with the file name only.
struct SoundHeard : flow::SoundPort {
    // Plain switches that the flow asks for through the port; a test sets them directly.
    bool effects = true, voice = true, blue = false;
    std::vector<std::string> heard;
    bool EffectsOn() override { return effects; }
    bool VoiceOn() override { return voice; }
    bool BlueTable() override { return blue; }
    // Keeps what follows the last slash, so expectations do not depend on the sound folder.
    static std::string file(const QString& p) { return p.section('/', -1).toStdString(); }
    void PlayMainSound(const QString& p) override { heard.push_back("main|" + file(p)); }
    void PlayVoice(const QString& p, int ch) override { heard.push_back("voice" + std::to_string(ch) + "|" + file(p)); }
};

// Keeps the latest score lists and totals, and counts how often the two boards were opened.
// AddHeroNum and AddHeroGrade append, whereas SetHeroGrades replaces the seat's lines.
struct BoardsShown : flow::BoardsPort {
    std::map<int, QStringList> lists;
    QStringList heroNum;
    std::map<int, QStringList> grades;
    std::map<int, QString> totals;
    int scoreShown = 0, heroShown = 0;
    void SetScoreList(int l, const QStringList& lines) override { lists[l] = lines; }
    void AddHeroNum(const QString& s) override { heroNum << s; }
    void AddHeroGrade(int s, const QString& line) override { grades[s] << line; }
    void SetHeroGrades(int s, const QStringList& lines) override { grades[s] = lines; }
    void SetHeroTotal(int s, const QString& t) override { totals[s] = t; }
    void ShowScore() override { ++scoreShown; }
    void ShowHero() override { ++heroShown; }
};

// A player record frame.
inline protocol::Frame Record(uint8_t receiverBit, uint8_t seatBit, const std::string& account, bool twoSeats = false,
                              uint64_t coins = 1000, const std::string& portrait = "m1")
{
    protocol::PlayerRecord r;
    r.ReceiverSeatByte = receiverBit;
    r.TwoSeats = twoSeats;
    r.AccountId = account;
    // The nickname is the account with an n in front, so "left02" becomes "nleft02" and a test can
    // tell which of the two a text shows.
    r.Nickname = "n" + account;
    r.PortraitCode = portrait;
    r.Coins = coins;
    r.Sex = 1;
    r.Value226 = seatBit;
    return protocol::EncodePlayerRecord(r);
}

// With the defaults the report holds type 0 and no cards, which is enough to hand the turn from
// seat to next. Both are seat bits (1, 2, 4), not indices.
inline protocol::Frame Report(uint8_t seat, uint8_t next, bool newTrick, uint8_t type = 0,
                              const std::vector<int32_t>& cards = {})
{
    protocol::PlayReport r;
    r.Seat = seat;
    r.NextSeat = next;
    r.NewTrick = newTrick;
    r.Type = type;
    r.Cards = cards;
    return protocol::EncodePlayReport(r);
}

// Member order matters: the client comes first and is destroyed last, so the ports are gone before
// it. The ports' callbacks capture this, so the rig has to stay where it was built.
struct FlowRig {
    ClientRig rig;
    TableShown table;
    SoundHeard sound;
    BoardsShown boards;

    FlowRig()
    {
        // If the client does not start, no port is attached.
        if (!rig.start(NoServerLine()))
            return;
        fl().setTablePort(&table);
        fl().setSoundPort(&sound);
        fl().setBoardsPort(&boards);
        // Every random choice becomes 0, so sounds and pictures picked at random come out the same
        // in each run.
        fl().setRandom([](int) { return 0; });
        table.bossKey = [this] { rig.client->table().view().Pic1_KeyDown(112, 0); };
        table.reset = [this] { rig.client->table().ResetTable(); };
        // -1 is the set state of this flag. The countdown slots in seconds run on no other value.
        rig.sh().LoggedIn = -1;
        rig.sh().allOff();
        rig.sh().TimerBong.setEnabled(false);
    }
    ~FlowRig()
    {
        // The flow outlives the ports during destruction, so it must let go of them here.
        fl().setTablePort(nullptr);
        fl().setSoundPort(nullptr);
        fl().setBoardsPort(nullptr);
    }
    // A live loopback link: the own move sends only while connected.
    bool connect()
    {
        // Port 0 lets the system pick a free one, so test programs can run side by side. A second
        // call reuses the listening server.
        if (!server.isListening() && !server.listen(QHostAddress::LocalHost, 0))
            return false;
        sh().Winsock1.Connect("127.0.0.1", server.serverPort());
        // The connection completes in the event loop, so the wait pumps it and reports whether the
        // link came up.
        return pumpUntil([this] { return sh().Winsock1.State() == platform::Socket::StateConnected; }, 5000);
    }
    QTcpServer server;

    flow::Flow& fl() { return rig.fl(); }
    shell::Shell& sh() { return rig.sh(); }
    void dispatch(const protocol::Frame& f)
    {
        // Runs inside the client's entry, as its own events do: a failure in the flow ends the
        // client and shows in ended() instead of escaping into the test.
        rig.client->entry([&] { fl().DispatchServerCommand(f); });
    }
    // Three seats, the own bit 1, every player seated; the table is clear.
    void seatThree()
    {
        // Seat bits 1, 2 and 4 become places 0, 1 and 2: own, left, right. The own record goes
        // first.
        dispatch(Record(1, 1, "user01"));
        dispatch(Record(1, 2, "left02"));
        dispatch(Record(1, 4, "right04"));
    }
    // Runs the tick's countdown steps for `seconds` virtual seconds.
    void seconds(int s)
    {
        // Twenty ticks make one second, so seconds(5) runs 100 of them.
        for (int i = 0; i < s * 20; ++i) {
            // The first function says whether a slot may run: 6 and 7 need the login flag, the
            // others always may. The second does the work, for 6 and 7 alone.
            sh().runTick([this](int slot) { return (slot != 6 && slot != 7) || sh().LoggedIn == -1; },
                         [this](int slot) {
                             rig.client->entry([&] {
                                 if (slot == 6)
                                     fl().TurnCountdownStep();
                                 if (slot == 7)
                                     fl().ReadyCountdownStep();
                             });
                         });
        }
    }
    std::vector<protocol::Frame> queued() const
    {
        // Frames are taken from a copy, so the ring keeps them. Counts therefore grow through a
        // test, and the newest frame is the last one.
        protocol::FrameRing copy = rig.client->shell().SendRing;
        std::vector<protocol::Frame> out;
        while (copy.hasFrame())
            out.push_back(copy.takeFrame());
        return out;
    }
};

// A plain card with an id.
inline int32_t Card(int rank, int suit, int id, bool wild = false)
{
    // MakeCard takes the wild flag before the id, the reverse of this function's order.
    return rules::MakeCard(rank, suit, wild, id);
}

// A settlement of the three seats (own bit 1), the left seat's two cards revealed.
inline protocol::Settlement SettlementSheet(bool ownWins)
{
    protocol::Settlement s;
    s.RoomMultiplier = 5;
    s.CoinRoom = true;
    s.RevealSeatA = 2;
    s.RevealSeatB = 4;
    s.RevealA = {Card(3, 1, 60), rules::MakeCard(7, 2, true, 61)};
    s.TaxPercent = 5;
    // ownWins decides one flag in the first two rows: true sets it for seat 1, false for seat 2.
    // Seat 4 has it false either way.
    s.Rows = {{1, false, true, ownWins, 30, 25, 12}, {2, true, false, !ownWins, 10, 10, 0}, {4, false, false, false, 20, 15, 41}};
    s.PigeonTaskMult = 2;
    return s;
}

} // namespace testsupport
