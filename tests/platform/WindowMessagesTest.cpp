/*
 * Checks the link by which one program finds another's window by caption and sends it posts and
 * show commands as 24-byte records over a local socket. The record format is tested first, with no
 * socket involved. Most other tests put both ends in one process, one hub per side on a shared
 * test clock, so a post reaches its handler only once the test pumps the event loop. The last two
 * run the hall as a child process, steer it through arguments and stdin, and judge it mainly by
 * the lines it prints.
 */
#include "platform/Clock.h"
#include "platform/WindowMessages.h"

#include "TestSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

using platform::MessageWindow;
using platform::WindowHandle;
using platform::WindowMessages;
using platform::WindowRecord;
using testsupport::pumpUntil;

namespace {

using Msg = std::tuple<uint32_t, uint32_t, uint32_t>;

// The random UUID keeps tests and parallel runs from meeting on one name. Stems are UTF-8, so the
// non-ASCII ones also put multi-byte characters through the lookup.
QString uniqueCaption(const char* stem)
{
    return QString::fromUtf8(stem) + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

TEST(WindowRecordTest, LayoutIsLittleEndianWordsAfterTheMagic)
{
    WindowRecord r;
    r.kind = WindowRecord::Post;
    r.message = 1125;
    r.wParam = 0x01020304;
    const auto b = r.encode();
    // 1125 is 0x465, so offset 12 holds 65 04 00 00; the wParam at 16 comes out as 4 3 2 1. The
    // last word is never set here and must encode as 0.
    const uint8_t want[24] = {'T', 'C', 'W', 'M', 1, 0, 0, 0, 1, 0, 0, 0,
                              0x65, 0x04, 0, 0, 4, 3, 2, 1, 0, 0, 0, 0};
    EXPECT_EQ(std::vector<uint8_t>(b.begin(), b.end()), std::vector<uint8_t>(want, want + 24));
    auto back = WindowRecord::decode(b.data(), 24);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->kind, WindowRecord::Post);
    EXPECT_EQ(back->message, 1125u);
    EXPECT_EQ(back->wParam, 0x01020304u);
}

TEST(WindowRecordTest, DecodeRefusesForeignBytes)
{
    const auto good = WindowRecord{}.encode();
    struct Case {
        int index;
        uint8_t value;
    };
    // Each case spoils one byte of a fresh copy: the magic, the word after it, then the kind just
    // below and just above what is accepted. Index 11 is the kind's high byte, so a decoder that
    // looked only at the low byte would let that case through.
    for (Case c : {Case{0, 'X'}, Case{4, 2}, Case{8, 0}, Case{8, 4}, Case{11, 1}}) {
        auto b = good;
        b[c.index] = c.value;
        EXPECT_FALSE(WindowRecord::decode(b.data(), 24)) << c.index;
    }
    EXPECT_FALSE(WindowRecord::decode(good.data(), 23));
    // The full length goes with the null pointer, so the length check alone can't account for the
    // refusal.
    EXPECT_FALSE(WindowRecord::decode(nullptr, 24));
}

// Two programs in one process: a hall and a table, each with its own hub.
struct LinkTest : ::testing::Test {
    // Declared before the hubs because they are constructed from it; members die in reverse order,
    // so it also outlives them.
    platform::TestClock clock;
    WindowMessages hallHub{clock};
    WindowMessages tableHub{clock};
    QString hallCaption = uniqueCaption("Quillon山庄-");
};

TEST_F(LinkTest, FindWindowFollowsTheWindowsLife)
{
    EXPECT_FALSE(tableHub.FindWindow(hallCaption));
    EXPECT_FALSE(tableHub.FindWindow(QString()));
    {
        MessageWindow hall(hallHub, hallCaption);
        ASSERT_TRUE(hall.isListening());
        const WindowHandle h = tableHub.FindWindow(hallCaption);
        EXPECT_TRUE(h);
        // The match is exact: one trailing space makes it a different window.
        EXPECT_FALSE(tableHub.FindWindow(hallCaption + QStringLiteral(" ")));

        // A new caption moves the window.
        const QString other = uniqueCaption("大厅-");
        hall.setCaption(other);
        EXPECT_FALSE(tableHub.FindWindow(hallCaption));
        EXPECT_TRUE(tableHub.FindWindow(other));
        EXPECT_FALSE(tableHub.PostMessage(h, 22));   // the old handle is gone
        // Back to the first caption before the scope ends. Otherwise the lookup after it would
        // fail because of the rename and say nothing about destruction.
        hall.setCaption(hallCaption);
    }
    EXPECT_FALSE(tableHub.FindWindow(hallCaption));
}

TEST_F(LinkTest, PostedMessagesArriveInOrderThroughTheEventLoop)
{
    MessageWindow hall(hallHub, hallCaption);
    std::vector<Msg> got;
    hall.OnMessage = [&](uint32_t m, uint32_t w, uint32_t l) { got.emplace_back(m, w, l); };
    const WindowHandle h = tableHub.FindWindow(hallCaption);
    ASSERT_TRUE(h);
    for (uint32_t m : {22u, 771u, 1024u, 1125u, 1126u, 1127u})
        ASSERT_TRUE(tableHub.PostMessage(h, m));
    // Sender and receiver share this thread, so a handler that had already run could only have
    // been called from inside PostMessage.
    EXPECT_TRUE(got.empty());   // posted, not called
    ASSERT_TRUE(pumpUntil([&] { return got.size() == 6; }));
    EXPECT_EQ(got, (std::vector<Msg>{{22, 0, 0}, {771, 0, 0}, {1024, 0, 0},
                                     {1125, 0, 0}, {1126, 0, 0}, {1127, 0, 0}}));
    EXPECT_FALSE(tableHub.PostMessage(WindowHandle(), 22));
}

// There is no pumping here: ShowWindow itself must wait until OnShow has run, although both
// windows live on this one thread. That is why the count is checked straight after each call.
TEST_F(LinkTest, ShowReturnsOnceTheWindowHasActed)
{
    MessageWindow hall(hallHub, hallCaption);
    std::vector<platform::ShowCommand> shows;
    hall.OnShow = [&](platform::ShowCommand c) { shows.push_back(c); };
    const WindowHandle h = tableHub.FindWindow(hallCaption);
    ASSERT_TRUE(tableHub.ShowWindow(h, platform::SW_MINIMIZE));
    ASSERT_EQ(shows.size(), 1u);
    ASSERT_TRUE(tableHub.ShowWindow(h, platform::SW_RESTORE));
    EXPECT_EQ(shows, (std::vector<platform::ShowCommand>{platform::SW_MINIMIZE, platform::SW_RESTORE}));
}

// While the table waits in ShowWindow, the hall's handler makes both a post and a timer tick due
// for it. Neither may run until the call has returned, so "returned" must come first; the order of
// the other two is left open.
TEST_F(LinkTest, DuringAShowOwnTimersAndPostsWait)
{
    MessageWindow hall(hallHub, hallCaption);
    MessageWindow table(tableHub, uniqueCaption("桌-"));
    std::vector<std::string> order;
    table.OnMessage = [&](uint32_t m, uint32_t, uint32_t) { order.push_back("post " + std::to_string(m)); };
    platform::Timer tick(clock);
    tick.setInterval(50);
    tick.TimerEvent = [&] {
        order.push_back("tick");
        // One tick is enough: the clock jumps 100 over an interval of 50, and a second entry would
        // upset the count of three.
        tick.setEnabled(false);
    };
    tick.setEnabled(true);
    // The hall answers the table while it handles the restore.
    hall.OnShow = [&](platform::ShowCommand) {
        hallHub.PostMessage(hallHub.FindWindow(table.caption()), 771);
        clock.advance(100);   // the tick falls due meanwhile
        // The condition is never true, so this just runs the event loop for 20 ms, giving the post
        // and the tick every chance to come too early.
        pumpUntil([] { return false; }, 20);
    };
    ASSERT_TRUE(tableHub.ShowWindow(tableHub.FindWindow(hallCaption), platform::SW_RESTORE));
    order.push_back("returned");
    ASSERT_TRUE(pumpUntil([&] { return order.size() == 3; }));
    EXPECT_EQ(order[0], "returned");
    EXPECT_FALSE(clock.held());
}

TEST_F(LinkTest, ShowToAPeerThatNeverAnswersTimesOut)
{
    // Something listens under the caption's name but speaks no records.
    {
        MessageWindow probe(hallHub, uniqueCaption("x"));   // makes the folder
    }
    QLocalServer mute;
    ASSERT_TRUE(mute.listen(tableHub.serverPath(hallCaption)));
    tableHub.setShowTimeoutMs(200);
    const WindowHandle h = tableHub.FindWindow(hallCaption);
    // Finding needs only a listener under the name, so a handle is no proof that the window will
    // answer.
    ASSERT_TRUE(h);
    EXPECT_FALSE(tableHub.ShowWindow(h, platform::SW_RESTORE));
    // A show that fails must let go of the clock as well; the short pump gives queued events a
    // turn before that is checked.
    pumpUntil([] { return false; }, 10);
    EXPECT_FALSE(clock.held());
}

TEST_F(LinkTest, ACaptionHeldByALiveWindowIsNotTaken)
{
    MessageWindow first(hallHub, hallCaption);
    MessageWindow second(tableHub, hallCaption);
    EXPECT_TRUE(first.isListening());
    EXPECT_FALSE(second.isListening());
    std::vector<Msg> got;
    first.OnMessage = [&](uint32_t m, uint32_t w, uint32_t l) { got.emplace_back(m, w, l); };
    // The refused second window must not have disturbed the first, which still gets what is posted
    // to the caption.
    tableHub.PostMessage(tableHub.FindWindow(hallCaption), 1024);
    ASSERT_TRUE(pumpUntil([&] { return got.size() == 1; }));
}

TEST_F(LinkTest, ALeftoverNameFromADeadProgramIsReused)
{
    {
        MessageWindow probe(hallHub, uniqueCaption("x"));   // makes the folder
    }
    // An empty plain file plays the leftover: the name is taken, but nothing accepts connections
    // there, unlike in the test above.
    testsupport::WriteFile(hallHub.serverPath(hallCaption), QByteArray());
    MessageWindow hall(hallHub, hallCaption);
    EXPECT_TRUE(hall.isListening());
    EXPECT_TRUE(tableHub.FindWindow(hallCaption));
}

TEST_F(LinkTest, OnlyThisUserCanReachTheWindows)
{
    MessageWindow hall(hallHub, hallCaption);
    const QFileInfo sock(hallHub.serverPath(hallCaption));
    const QFileInfo dir(sock.path());
    const auto others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                        | QFile::WriteOther | QFile::ExeOther;
    // The folder is what is checked: without group and other bits on it, other users can't reach
    // the socket by path, whatever its own mode.
    EXPECT_EQ(dir.permissions() & others, QFile::Permissions());
    EXPECT_EQ(dir.ownerId(), sock.ownerId());
}

TEST_F(LinkTest, ForeignBytesDropTheConnectionOnly)
{
    MessageWindow hall(hallHub, hallCaption);
    std::vector<Msg> got;
    hall.OnMessage = [&](uint32_t m, uint32_t w, uint32_t l) { got.emplace_back(m, w, l); };
    QLocalSocket raw;
    raw.connectToServer(hallHub.serverPath(hallCaption));
    ASSERT_TRUE(raw.waitForConnected(1000));
    // Exactly one record long, so it is the content that gets refused and not the length.
    raw.write(QByteArray(24, 'z'));
    raw.flush();
    ASSERT_TRUE(pumpUntil([&] { return raw.state() == QLocalSocket::UnconnectedState; }));
    EXPECT_TRUE(got.empty());
    // Only that connection was dropped; the window still listens and takes a new one.
    ASSERT_TRUE(tableHub.PostMessage(tableHub.FindWindow(hallCaption), 22));
    ASSERT_TRUE(pumpUntil([&] { return got.size() == 1; }));
}

TEST_F(LinkTest, AHandlerThatWaitsSeesTheRestInOrderAfterThePeerIsGone)
{
    MessageWindow hall(hallHub, hallCaption);
    std::vector<uint32_t> got;
    QLocalSocket raw;
    hall.OnMessage = [&](uint32_t m, uint32_t, uint32_t) {
        got.push_back(m);
        if (m == 22) {
            // A pumping wait inside the handler, in which the peer goes away:
            // the second record must still come, after this one.
            raw.disconnectFromServer();
            pumpUntil([] { return false; }, 100);
        }
    };
    raw.connectToServer(hallHub.serverPath(hallCaption));
    ASSERT_TRUE(raw.waitForConnected(1000));
    QByteArray both;
    for (uint32_t m : {22u, 771u}) {
        WindowRecord r;
        r.kind = WindowRecord::Post;
        r.message = m;
        const auto b = r.encode();
        both.append(reinterpret_cast<const char*>(b.data()), static_cast<int>(b.size()));
    }
    // Both records go out in one write, so the second is already on its way when the first one's
    // handler disconnects.
    raw.write(both);
    raw.flush();
    ASSERT_TRUE(pumpUntil([&] { return got.size() == 2; }));
    EXPECT_EQ(got, (std::vector<uint32_t>{22, 771}));
}

// ---- the hall stand-in in its own process ------------------------------

QString hallProgram()
{
    // Taken from the test binary's own folder, so the working directory doesn't matter.
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../../tools/hall/hallstandin");
}

struct HallProcess {
    QProcess proc;
    // Lines are kept for good, so has() and waitFor() also match output that was read earlier.
    QStringList lines;
    // Bytes after the last newline. Decoding whole lines only keeps a UTF-8 character split
    // between two reads intact.
    QByteArray partial;

    // Returns void because the ASSERT macros require it; a failure leaves this method, not the
    // test that called it.
    void start(const QStringList& args)
    {
        ASSERT_TRUE(QFileInfo(hallProgram()).isExecutable()) << "build hallstandin first";
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        proc.setProcessEnvironment(env);
        proc.setProcessChannelMode(QProcess::SeparateChannels);
        proc.start(hallProgram(), args);
        ASSERT_TRUE(proc.waitForStarted(5000));
        // Waits for the hall's own word, since a started process need not have its window up yet.
        ASSERT_TRUE(waitFor(QStringLiteral("ready ")));
    }
    ~HallProcess()
    {
        if (proc.state() != QProcess::NotRunning) {
            proc.write("quit\n");
            if (!proc.waitForFinished(3000))
                proc.kill();
            proc.waitForFinished(1000);
        }
    }
    void readLines()
    {
        partial += proc.readAllStandardOutput();
        qsizetype nl;
        // For example, "ready x\npos" yields one line and leaves "pos" for the next read.
        while ((nl = partial.indexOf('\n')) >= 0) {
            lines << QString::fromUtf8(partial.left(nl));
            partial.remove(0, nl + 1);
        }
    }
    bool has(const QString& prefix) const
    {
        for (const QString& l : lines)
            if (l.startsWith(prefix))
                return true;
        return false;
    }
    bool waitFor(const QString& prefix, int ms = 10000)
    {
        return pumpUntil([&] {
            readLines();
            return has(prefix);
        }, ms);
    }
};

TEST_F(LinkTest, HallInAnotherProcessLogsObeysAndPosts)
{
    // The table's window, as the client would register it.
    const QString tableCaption = uniqueCaption("牌桌-");
    // Must exist before the hall starts, because the hall is told to post 22 to this caption.
    MessageWindow table(tableHub, tableCaption);
    std::vector<uint32_t> got;
    table.OnMessage = [&](uint32_t m, uint32_t, uint32_t) { got.push_back(m); };

    HallProcess hall;
    hall.start({QStringLiteral("--caption"), hallCaption, QStringLiteral("--no-client"),
                QStringLiteral("--table-caption"), tableCaption, QStringLiteral("--post"),
                QStringLiteral("22")});
    ASSERT_TRUE(hall.waitFor(QStringLiteral("posted 22")));

    const WindowHandle h = tableHub.FindWindow(hallCaption);
    ASSERT_TRUE(h);
    for (uint32_t m : {22u, 771u, 1127u})
        ASSERT_TRUE(tableHub.PostMessage(h, m));
    // Posts arrive in order, so once the last one is logged the earlier two can be checked without
    // waiting.
    ASSERT_TRUE(hall.waitFor(QStringLiteral("message 1127 0 0")));
    EXPECT_TRUE(hall.has(QStringLiteral("message 22 0 0")));
    EXPECT_TRUE(hall.has(QStringLiteral("message 771 0 0")));

    EXPECT_TRUE(tableHub.ShowWindow(h, platform::SW_MINIMIZE));
    EXPECT_TRUE(hall.waitFor(QStringLiteral("show 6 minimize")));
    EXPECT_TRUE(tableHub.ShowWindow(h, platform::SW_RESTORE));
    EXPECT_TRUE(hall.waitFor(QStringLiteral("show 9 restore")));

    // Requests on stdin; only the hall's own messages are posted.
    hall.proc.write("post 771\npost 5\npost 1024\npost 1125\n");
    ASSERT_TRUE(pumpUntil([&] { return got.size() == 4; }));
    EXPECT_EQ(got, (std::vector<uint32_t>{22, 771, 1024, 1125}));
    EXPECT_TRUE(hall.waitFor(QStringLiteral("post 5 refused")));
}

TEST_F(LinkTest, HallLaunchesTheClientWithTheLine)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString script = dir.filePath(QStringLiteral("client.sh"));
    // Each argument is written with a "|" after it, so a line split at its space would show as
    // extra bars.
    testsupport::WriteFile(script, "#!/bin/sh\nprintf '%s|' \"$@\" > \"$0.out\"\n");
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString line = QStringLiteral(
        "u1$v2$127.0.0.1$4000$北京 东城$0$$0$$$1$%1$桌子$").arg(hallCaption);
    HallProcess hall;
    hall.start({QStringLiteral("--caption"), hallCaption, QStringLiteral("--client"), script,
                QStringLiteral("--line"), line});
    ASSERT_TRUE(hall.waitFor(QStringLiteral("launched ")));
    QFile result(script + QStringLiteral(".out"));
    // The shell creates the output file before printf fills it, so existence alone is not enough.
    ASSERT_TRUE(pumpUntil([&] { return result.exists() && result.size() > 0; }));
    ASSERT_TRUE(result.open(QIODevice::ReadOnly));
    // A single bar at the very end means the line arrived as one argument, its space and dollar
    // signs untouched.
    EXPECT_EQ(QString::fromUtf8(result.readAll()), line + QStringLiteral("|"));
    EXPECT_TRUE(hall.waitFor(QStringLiteral("client exited 0")));
}

} // namespace
