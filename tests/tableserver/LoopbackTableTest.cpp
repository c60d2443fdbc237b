// The table around the hands over real loopback connections: chat relay,
// spectators, a reconnect during a hand, departures.
#include "LoopbackSupport.h"

using namespace tabletest;
using protocol::Frame;

namespace {

// Byte 11 is the target: 0 for everyone, otherwise the seat bit of one player. The text field is
// the 200 bytes from offset 16.
Frame Chat(uint8_t ownBit, uint8_t target, const std::string& text)
{
    Frame f = protocol::MakeFrame(protocol::CmdChat, ownBit);
    f[11] = target;
    protocol::WriteText(f, 16, 200, text);
    return f;
}

// The value 2 at offset 16, where a chat text would start, marks a voice notice; the dialect
// follows it as a big-endian number.
Frame VoiceNotice(uint8_t ownBit, uint32_t dialect)
{
    Frame f = protocol::MakeFrame(protocol::CmdChat, ownBit);
    f[16] = 2;
    f.setBe32(17, dialect);
    f.setBe32(236, 2305);
    return f;
}

// Gives each chat frame as sender:target:content, for example "1:2:to b" or "2:0:voice 27". Byte
// 16 is tested first because a voice notice has no text to read there.
std::vector<std::string> ChatTexts(const TestClient& c)
{
    std::vector<std::string> out;
    for (const Frame& f : c.all(protocol::CmdChat))
        out.push_back(std::to_string(f.seat()) + ":" + std::to_string(f[11]) + ":"
                      + (f[16] == 2 ? "voice " + std::to_string(f.be32(17)) : f.text(16, 200)));
    return out;
}

// Lets pending frames arrive.
void Settle(int ms = 150) { testsupport::pumpUntil([] { return false; }, ms); }

} // namespace

TEST_F(Loopback, ChatGoesPublicToAllPrivateToTargetAndSenderVoiceNoticesToTheOthers)
{
    start();
    auto a = join("p1", "k1");
    auto b = join("p2", "k2");
    // The seat bits are written out in the expected strings below, so other seats would make those
    // checks meaningless.
    ASSERT_EQ(a->ownBit, 1);
    ASSERT_EQ(b->ownBit, 2);
    auto w = join("w1", "kw");

    a->sendQueued(Chat(0, 0, "hello"));             // the server stamps the sender's bit
    a->sendQueued(Chat(a->ownBit, 2, "to b"));
    // Seat bit 4 is the bot, so only the sender sees this line come back.
    a->sendQueued(Chat(a->ownBit, 4, "to the bot"));
    b->sendQueued(VoiceNotice(b->ownBit, 27));
    // Although it claims seat bit 1, this line must show up in none of the three lists.
    w->sendQueued(Chat(1, 0, "from the spectator"));
    // A fixed wait, because the checks are also about frames that must not arrive.
    Settle(300);
    EXPECT_EQ(ChatTexts(*a), (std::vector<std::string>{"1:0:hello", "1:2:to b", "1:4:to the bot", "2:0:voice 27"}));
    // The sender of the voice notice does not get it back, unlike the sender of a text.
    EXPECT_EQ(ChatTexts(*b), (std::vector<std::string>{"1:0:hello", "1:2:to b"}));
    EXPECT_EQ(ChatTexts(*w), (std::vector<std::string>{"1:0:hello", "2:0:voice 27"}));
    for (const Frame& f : w->all(protocol::CmdChat))
        EXPECT_EQ((std::array<uint8_t, 2>{f[260], f[261]}), w->session);   // each receiver's own session bytes

    // The announced dialect goes into later records of that player.
    auto w2 = std::make_unique<TestClient>(server->port());
    // A second login gets fresh records, made after the voice notice. Index 1 is the record of p2,
    // which sent dialect 27.
    w2->login("w1", "kw");
    ASSERT_TRUE(w2->waitFor([&] { return w2->all(protocol::CmdPlayerInfo).size() == 3; }));
    EXPECT_EQ(protocol::DecodePlayerRecord(w2->all(protocol::CmdPlayerInfo)[1])->DialectCode, 27u);
}

TEST_F(Loopback, SystemTextsGoToTheChosenClientsThatHaveTheirRecords)
{
    start();
    auto a = join("p1", "k1");   // session 1
    auto b = join("p2", "k2");   // session 2
    TestClient idle(server->port());   // linked, never logged in
    ASSERT_TRUE(server->command(QString::fromUtf8("system *   欢迎  光临")));
    // The number picks one session, so only the second client gets this text.
    ASSERT_TRUE(server->command("system 2 only b"));
    // A target without any text is refused.
    EXPECT_FALSE(server->command("system *"));
    Settle();
    const std::string welcome = Text("欢迎  光临");
    for (TestClient* c : {a.get(), b.get()}) {
        const std::vector<Frame> chat = c->all(protocol::CmdChat);
        ASSERT_GE(chat.size(), 1u);
        EXPECT_EQ(chat[0].seat(), 0);
        // The spaces between the target and the text are dropped, but the double space inside the
        // text stays.
        EXPECT_EQ(chat[0].text(16, 200), welcome);
        EXPECT_EQ((std::array<uint8_t, 2>{chat[0][260], chat[0][261]}), c->session);
    }
    EXPECT_EQ(ChatTexts(*a).size(), 1u);
    EXPECT_EQ(ChatTexts(*b), (std::vector<std::string>{"0:0:" + welcome, "0:0:only b"}));
    // A link without a login gets nothing, even from a text sent to all.
    EXPECT_TRUE(idle.got.empty());

    // A long text is cut where it fits the field, never inside a character.
    ASSERT_TRUE(server->command("system 1 " + QString(150, QChar(0x4E2D))));
    Settle();
    ASSERT_EQ(a->all(protocol::CmdChat).size(), 2u);
    // Each of these characters takes two bytes in GBK: 150 would need 300 bytes, and the 200-byte
    // field holds 100.
    EXPECT_EQ(a->all(protocol::CmdChat)[1].text(16, 200), platform::ToGbk(QString(100, QChar(0x4E2D))).toStdString());
}

TEST_F(Loopback, ASpectatorWatchesTheViewSeatAndEndsWhenItsPlayerLeaves)
{
    start();
    auto a = join("p1", "k1");
    auto w = join("w1", "kw");
    for (const Frame& f : w->all(protocol::CmdPlayerInfo))
        EXPECT_EQ(f.seat(), 1);   // it views seat 1's player
    // Its ready and its moves change nothing.
    w->ready();
    // The pass carries the watched player's seat bit, so the seat byte alone must not give a
    // spectator that player's rights.
    protocol::Move pass;
    pass.Seat = 1;
    w->sendQueued(protocol::EncodeMove(pass));
    Settle();
    // The bots need no ready from a client, so a hand here could only come from the spectator's
    // own ready.
    EXPECT_EQ(server->game().hand(), nullptr);

    a->ready();
    const auto seen = w->waitCommand(protocol::CmdDeal);
    const auto own = a->waitCommand(protocol::CmdDeal);
    ASSERT_TRUE(seen && own);
    EXPECT_EQ(protocol::DecodeDeal(*seen)->Cards, protocol::DecodeDeal(*own)->Cards);
    ASSERT_TRUE(w->waitCommand(protocol::CmdPlayReport));

    // The player leaves in the middle of the hand. The spectator is told with sub-code 1 and the
    // seat bit of the one who left, and the game keeps no watcher.
    a->sendDirect(protocol::EncodeSeatLeave({a->ownBit}));
    const auto left = w->waitCommand(protocol::CmdSeatState);
    ASSERT_TRUE(left);
    EXPECT_EQ(left->subCode(), 1);
    EXPECT_EQ(left->seat(), 1);
    EXPECT_TRUE(server->game().watchers().empty());
}

TEST_F(Loopback, AReconnectDuringAHandGetsTheReportsItMissedAndPlaysOn)
{
    // Bots that take their time, so the link is down when they answer.
    start({"--bot-delay", "300"});
    auto a = join("p1", "k1");
    // Kept because the reconnect frame is made from this login frame after the first link is gone.
    const Frame login = a->loginFrame("p1", "k1");
    a->ready();
    ASSERT_TRUE(a->waitCommand(protocol::CmdDeal));
    // The own move goes out and comes back reported; then the link is lost.
    auto reportsOfOwnMoves = [&] {
        int n = 0;
        // Counts only reports of the own seat that pass the turn on; one that names the own seat
        // as next is left out.
        for (const Frame& f : a->all(protocol::CmdPlayReport))
            n += f.seat() == a->ownBit && f[11] != a->ownBit;
        return n;
    };
    const int before = reportsOfOwnMoves();
    // The condition itself makes the moves: every check lets the client play again, until one more
    // own move has been reported.
    ASSERT_TRUE(a->waitFor([&] {
        a->playUntilSettled(1);
        return reportsOfOwnMoves() > before;
    }));
    const auto session = a->session;
    // The link drops without a leave frame, so the hand must go on with seat 0 unlinked.
    a->abort();
    Settle(50);
    ASSERT_NE(server->game().hand(), nullptr);
    EXPECT_FALSE(server->game().isLinked(0));
    // Two bots at 300 ms each need about 600 ms, so both can answer while nobody is linked.
    Settle(700);   // the bots move meanwhile

    TestClient again(server->port());
    // The new client sees no deal, so it takes over the cards, seat bit and session bytes from the
    // old one.
    again.hand = a->hand;
    again.ownBit = a->ownBit;
    again.session = session;
    Frame rc = login;
    protocol::MakeReconnect(rc, session[0], session[1]);
    again.sendDirect(rc);
    ASSERT_TRUE(again.waitFor([&] { return again.all(protocol::CmdPlayReport).size() >= 2; }));
    EXPECT_EQ(again.got[0].command(), protocol::CmdReconnectResult);   // before what waited
    EXPECT_EQ(again.got[0].subCode(), 1);
    EXPECT_EQ(again.got[1].command(), protocol::CmdPlayReport);
    // The first report that waited is another seat's move, made while the link was down.
    EXPECT_NE(again.got[1].seat(), again.ownBit);
    EXPECT_TRUE(server->game().isLinked(0));

    // The hand carries on: the next own move is taken and reported.
    const size_t mark = again.got.size();
    // Starts from the play the old client last knew and then applies the missed reports in order.
    // Index 0 is skipped because it is the reconnect result. Setting handled afterwards marks
    // these frames as taken, so that they are not applied twice.
    again.toBeat = a->toBeat;
    for (size_t i = 1; i < again.got.size(); ++i)
        again.onReport(again.got[i]);
    again.handled = again.got.size();
    ASSERT_TRUE(again.waitFor([&] {
        again.playUntilSettled(1);
        // The search starts at mark, so a report from before this point cannot pass for the new
        // move.
        for (size_t i = mark; i < again.got.size(); ++i)
            if (again.got[i].command() == protocol::CmdPlayReport && again.got[i].seat() == again.ownBit)
                return true;
        return false;
    }, 10000));
    EXPECT_TRUE(again.all(protocol::CmdServerNotice).empty());

    // A wrong session pair is refused.
    TestClient stranger(server->port());
    // Only the second session byte differs, so one matching byte must not be enough. The cast
    // wraps 255 to 0.
    protocol::MakeReconnect(rc, session[0], static_cast<uint8_t>(session[1] + 1));
    stranger.sendDirect(rc);
    const auto refused = stranger.waitCommand(protocol::CmdReconnectResult);
    ASSERT_TRUE(refused);
    EXPECT_NE(refused->subCode(), 1);
}

TEST_F(Loopback, DeparturesBetweenHandsAndDuringAHand)
{
    start();
    auto a = join("p1", "k1");
    auto b = join("p2", "k2");
    ASSERT_TRUE(a->waitFor([&] { return a->all(protocol::CmdPlayerLeft).size() == 1; }));   // the bot made room
    // Later waits start from here; otherwise the records from the login would already satisfy the
    // wait for the new bot's record.
    const size_t mark = a->got.size();
    b->sendDirect(protocol::EncodeSeatLeave({b->ownBit}));
    const auto left = a->waitCommand(protocol::CmdPlayerLeft, mark);
    ASSERT_TRUE(left);
    EXPECT_EQ(protocol::DecodePlayerLeft(*left)->AccountId, "p2");
    // A bot takes the freed seat, so the record shows seat bit 2 again under another account.
    const auto bot = a->waitCommand(protocol::CmdPlayerInfo, mark);
    ASSERT_TRUE(bot);
    EXPECT_EQ(protocol::DecodePlayerRecord(*bot)->seatBit(), 2);
    EXPECT_NE(protocol::DecodePlayerRecord(*bot)->AccountId, "p2");
    for (const Frame& f : b->all(protocol::CmdPlayerLeft))
        EXPECT_NE(protocol::DecodePlayerLeft(f)->AccountId, "p2");   // never the own id

    // During a hand a departure ends the others' table.
    auto c = join("p2", "k2");
    a->ready();
    c->ready();
    ASSERT_TRUE(a->waitCommand(protocol::CmdDeal, mark));
    const size_t inHand = a->got.size();
    // Between hands the seat was just refilled; now the others get a seat state with sub-code 1
    // that names the leaver.
    c->sendDirect(protocol::EncodeSeatLeave({c->ownBit}));
    const auto ended = a->waitCommand(protocol::CmdSeatState, inHand);
    ASSERT_TRUE(ended);
    EXPECT_EQ(ended->subCode(), 1);
    EXPECT_EQ(ended->seat(), c->ownBit);
    Settle();
    // The one who left is not told about its own departure; the wait before this gives such a
    // frame time to show up.
    EXPECT_TRUE(c->all(protocol::CmdSeatState).empty());
}
