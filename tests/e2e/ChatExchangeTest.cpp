// Two clients chat at one table of the real server, the third seat a bot:
// public and private lines, quick phrases of both lists with the receiver's
// own texts, bubbles and voices, a dialect notice that moves the next voices
// into the dialect's folder, and a system text from the server.
#include "ClientRig.h"
#include "TestSupport.h"
#include "ServerProcess.h"
#include "ToolbarPicture.h"

#include "chat/Chat.h"
#include "chat/ChatLog.h"
#include "chat/QuickPhrases.h"
#include "chat/SpeakBox.h"
#include "platform/Label.h"
#include "platform/Image.h"
#include "platform/ListBox.h"
#include "platform/sound/SoundRecorder.h"
#include "platform/TextBox.h"
#include "platform/core/Gbk.h"
#include "sound/FrmDialect.h"
#include "table/TableView.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QWidget>

#include <gtest/gtest.h>

using namespace testsupport;

// Readable failures.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

QString u8(const char* s) { return QString::fromUtf8(s); }

void mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButtons held)
{
    QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)), Qt::LeftButton, held, {});
    QApplication::sendEvent(w, &e);
}
void click(QWidget* w, QPoint at = {3, 3})
{
    mouse(w, QEvent::MouseButtonPress, at, Qt::LeftButton);
    mouse(w, QEvent::MouseButtonRelease, at, Qt::NoButton);
}
void doubleClick(QWidget* w, QPoint at = {3, 3})
{
    click(w, at);
    mouse(w, QEvent::MouseButtonDblClick, at, Qt::LeftButton);
    mouse(w, QEvent::MouseButtonRelease, at, Qt::NoButton);
}

// One player's client in <tmp>/prog with its own chat.ini, the sound folders
// in <tmp>/common, playing into a recording device.
struct Player {
    Player(const std::string& account, const QString& captionMark, const QStringList& phraseIni)
        : rig(1280, 1024, u8("聊天大厅") + captionMark, QStringLiteral("prog")), account(account), mark(captionMark)
    {
        writeGbk(prog("chat.ini"), phraseIni);
        // The standard voices, and a dialect folder that has the voices of
        // list 1 only.
        const QDir tree(QStringLiteral(TC_SOUND_TREE));
        QDir(rig.dir.path()).mkpath(QStringLiteral("common/0027"));
        QFile::link(tree.filePath(QStringLiteral("pk")), rig.dir.filePath(QStringLiteral("common/pk")));
        for (const QFileInfo& f : QDir(tree.filePath(QStringLiteral("0027"))).entryInfoList({QStringLiteral("v???01??.wav")}))
            QFile::link(f.filePath(), rig.dir.filePath(QStringLiteral("common/0027/") + f.fileName()));
        rig.client->sound().MakeDevice = [this] {
            auto d = std::make_unique<platform::RecordingSoundDevice>();
            rec = d.get();
            return d;
        };
    }

    QString prog(const QString& name) const { return rig.dir.filePath(QStringLiteral("prog/") + name); }
    static void writeGbk(const QString& path, const QStringList& lines)
    {
        WriteFile(path, platform::ToGbk(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
    }

    bool start(int port)
    {
        std::string line = LaunchLine(port, 0, 0, "", "", account, "key-" + account);
        const std::string captions = "$大厅$牌桌$";
        line.replace(line.find(captions), captions.size(),
                     ("$" + u8("聊天大厅") + mark + "$" + u8("牌桌") + mark + "$").toStdString());
        return rig.start(line);
    }

    chat::Chat& chat() { return rig.client->chat(); }
    table::TableView& view() { return rig.client->table().view(); }
    flow::Flow& fl() { return rig.fl(); }
    QString nick(int seat) { return fl().PlayerInfo[static_cast<size_t>(seat)].Nickname; }

    QStringList log()
    {
        QStringList rows;
        platform::ListBox& l = chat().talk().Text1;
        for (int i = 0; i < l.ListCount(); ++i)
            rows << l.List(i);
        return rows;
    }
    QString lastLog() { return log().value(log().size() - 1); }
    // What the table's ticker shows, upper line then lower line.
    QStringList ticker()
    {
        return {rig.client->table().Sysmsg[0]->List(0), rig.client->table().Sysmsg[1]->List(0)};
    }
    bool blinking() { return rig.sh().TalkBlink(); }
    // The chat-log button shows the toolbar's picture entry (2 normal, 3 hover).
    bool chatButtonShows(int entry) { return ShowsToolbarPicture(view(), *view().AnNiu.find(1), entry); }

    void type(const QString& text)
    {
        QWidget* box = view().Chat.widget();
        for (QChar c : text) {
            QKeyEvent e(QEvent::KeyPress, c.isLetter() ? Qt::Key_A + (c.toUpper().unicode() - 'A') : Qt::Key_unknown,
                        Qt::NoModifier, QString(c));
            QApplication::sendEvent(box, &e);
        }
    }
    void enter()
    {
        QKeyEvent e(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QApplication::sendEvent(view().Chat.widget(), &e);
    }
    void clickPortrait(int seat) { click(view().Tou.find(seat)->widget()); }
    // Opens the phrase window with its button and double-clicks a row.
    void sendPhrase(int list, int row)
    {
        click((list == 1 ? view().imgword1 : view().imgword2).widget());
        auto* rows = static_cast<QListWidget*>(chat().phrases().list(list)->widget());
        ASSERT_TRUE(chat().phrases().Visible());
        ASSERT_TRUE(rows->isVisible());
        doubleClick(rows->viewport(), rows->visualItemRect(rows->item(row)).center());
        EXPECT_FALSE(chat().phrases().Visible());
    }

    // The bubble of a relative seat, or nullptr.
    chat::frmSpeakBox* bubble(int seat) { return chat().speakBoxes().find(static_cast<int16_t>(seat)); }
    QString bubbleText(int seat) { return bubble(seat) ? bubble(seat)->labPhrase.Caption() : QString(); }
    // The voice lines played so far: the file and the voice channel.
    std::vector<std::pair<QString, int>> voices()
    {
        std::vector<std::pair<QString, int>> out;
        if (!rec)
            return out;
        for (const auto& p : rec->Plays()) {
            if (!QFileInfo(p.file).fileName().startsWith('v'))
                continue;
            int channel = -1;
            for (int v = 0; v < 4; ++v)
                if (rig.client->sound().channels().voiceChannel(v) == p.channel)
                    channel = v;
            out.emplace_back(p.file, channel);
        }
        return out;
    }
    // Where a seat's phrase voice lies below the program's folder.
    QString voiceFile(const QString& folder, int seat, int list, int number)
    {
        const auto& p = fl().PlayerInfo[static_cast<size_t>(seat)];
        return rig.dir.path() + "/prog/../common/" + folder + "/v" + p.VoiceSet + "0" + QString::number(p.Sex)
               + QString::asprintf("%02d%02d.wav", list, number);
    }

    ClientRig rig;
    std::string account;
    QString mark;
    platform::RecordingSoundDevice* rec = nullptr;
};

QStringList Phrases(const char* who)
{
    const QString w = u8(who);
    return {"[Phrase1]", "num=2", "1=" + w + u8("一之一"), "2=" + w + u8("一之二"),
            "[Phrase2]", "num=3", "1=" + w + u8("二之一"), "2=" + w + u8("二之二"), "3=" + w + u8("二之三")};
}

struct ChatExchange : ::testing::Test {
    ServerProcess server;
    Player alice{"alice", "A", Phrases("甲")};
    Player bob{"bob", "B", Phrases("乙")};

    // Ticks both clients until cond holds; real I/O gets a little real time per tick.
    bool tickUntil(const std::function<bool()>& cond, int maxTicks = 400)
    {
        for (int i = 0; i < maxTicks; ++i) {
            if (cond())
                return true;
            pumpUntil(cond, 10);
            if (cond())
                return true;
            alice.rig.clock.advance(50);
            bob.rig.clock.advance(50);
        }
        return cond();
    }

    void SetUp() override
    {
        // bob's chooser: the standard dialect by default, code 27 second.
        Player::writeGbk(bob.prog("dialect.ini"), {"[dialect1]", "num=2", u8("1=普通话"), u8("2=家乡话"), "[dialect2]",
                                                   "num=2", "1=10", "2=27", "[default]", "num=1"});
        ASSERT_TRUE(server.start({"--account", "alice:key-alice", "--account", "bob:key-bob", "--bot-delay", "0"}));
        ASSERT_TRUE(alice.start(server.port()));
        ASSERT_TRUE(tickUntil([&] { return alice.fl().PlayersPresent == 3; }));
        ASSERT_TRUE(bob.start(server.port()));
        // alice sits at bit 1, bob took the bot's seat at bit 2, a bot holds bit 4.
        ASSERT_TRUE(tickUntil([&] { return bob.fl().PlayersPresent == 3 && alice.nick(1) == "bob"; }));
        ASSERT_EQ(alice.fl().Seats[0].SeatBit, 1);
        ASSERT_EQ(bob.fl().Seats[0].SeatBit, 2);
        ASSERT_EQ(bob.nick(2), "alice");
        ASSERT_FALSE(alice.nick(2).isEmpty());
        ASSERT_EQ(bob.nick(1), alice.nick(2));
    }
};

} // namespace

TEST_F(ChatExchange, LinesPhrasesDialectAndSystemTextsTravelBetweenTwoClients)
{
    const QString botName = alice.nick(2);

    // A public line: both logs and tickers, the receiver's button blinks.
    alice.type("hello");
    alice.enter();
    const QString fromAlice = u8("alice说道： hello");
    ASSERT_TRUE(tickUntil([&] { return bob.lastLog() == fromAlice && alice.lastLog() == u8("你说道： hello"); }));
    EXPECT_EQ(bob.ticker().last(), fromAlice);
    EXPECT_EQ(alice.ticker().last(), u8("你说道： hello"));
    EXPECT_TRUE(bob.blinking());
    EXPECT_FALSE(alice.blinking());
    ASSERT_TRUE(bob.chatButtonShows(2));
    ASSERT_TRUE(tickUntil([&] { return bob.chatButtonShows(3); }, 10));
    bob.rig.form().view.form.widget()->grab().save(ArtifactPath("chat_blink.png"));
    EXPECT_EQ(bob.bubble(2), nullptr);   // free text shows no bubble

    // A private line: the prefix from a click on alice's portrait; only the
    // two of them see it.
    bob.clickPortrait(2);
    EXPECT_EQ(bob.view().Chat.Text(), u8("你对alice说 ："));
    bob.type("hi");
    bob.enter();
    ASSERT_TRUE(tickUntil([&] { return alice.lastLog() == u8("bob对你说道： hi") && bob.lastLog() == u8("你对alice说道： hi"); }));
    EXPECT_TRUE(bob.chat().ChatTargetPrefix.isEmpty());

    // A private line to the bot reaches nobody but its sender: bob's next
    // line is the public one that alice sent after it.
    const int bobRows = int(bob.log().size());
    ASSERT_TRUE(tickUntil([&] { return alice.chat().ChatAllowed == -1; }));
    alice.clickPortrait(2);
    alice.type("psst");
    alice.enter();
    ASSERT_TRUE(tickUntil([&] { return alice.chat().ChatAllowed == -1; }));
    alice.type("again");
    alice.enter();
    ASSERT_TRUE(tickUntil([&] { return bob.lastLog() == u8("alice说道： again") && alice.lastLog() == u8("你说道： again"); }));
    EXPECT_EQ(bob.log().size(), bobRows + 1);
    EXPECT_EQ(alice.log().mid(alice.log().size() - 2),
              (QStringList{u8("你对") + botName + u8("说道： psst"), u8("你说道： again")}));

    // A phrase of list 1 from alice: bob shows his own text for its number in
    // alice's bubble and plays alice's standard voice on her channel.
    alice.sendPhrase(1, 0);
    ASSERT_TRUE(tickUntil([&] { return bob.lastLog() == u8("alice说道： 甲一之一"); }));
    EXPECT_EQ(bob.bubbleText(2), u8("乙一之一"));
    ASSERT_NE(bob.bubble(2), nullptr);
    EXPECT_TRUE(bob.bubble(2)->form.Visible());
    bob.bubble(2)->form.widget()->grab().save(ArtifactPath("chat_bubble.png"));
    EXPECT_EQ(bob.fl().PlayerInfo[2].VoiceCode, "0010");
    ASSERT_FALSE(bob.voices().empty());
    EXPECT_EQ(bob.voices().back(), std::make_pair(bob.voiceFile("pk", 2, 1, 1), 2));
    // Her own echo shows her own text in her own bubble.
    ASSERT_TRUE(tickUntil([&] { return alice.bubbleText(0) == u8("甲一之一"); }));

    // A phrase of list 2 from bob, the other way round.
    bob.sendPhrase(2, 2);
    ASSERT_TRUE(tickUntil([&] { return alice.lastLog() == u8("bob说道： 乙二之三"); }));
    EXPECT_EQ(alice.bubbleText(1), u8("甲二之三"));
    ASSERT_FALSE(alice.voices().empty());
    EXPECT_EQ(alice.voices().back(), std::make_pair(alice.voiceFile("pk", 1, 2, 3), 1));

    // A private phrase: the portrait's prefix makes it so, the text is the phrase alone.
    bob.clickPortrait(2);
    bob.sendPhrase(1, 0);
    EXPECT_TRUE(bob.view().Chat.Text().isEmpty());
    ASSERT_TRUE(tickUntil([&] { return alice.lastLog() == u8("bob对你说道： 乙一之一") && bob.lastLog() == u8("你对alice说道： 乙一之一"); }));
    EXPECT_EQ(alice.bubbleText(1), u8("甲一之一"));

    // bob chooses his dialect: alice takes it as his voice code, and his
    // next phrases speak from the dialect's folder where it has the file.
    const QStringList aliceLog = alice.log();
    bob.rig.client->sound().frmDialect().Show();
    doubleClick(bob.rig.client->sound().frmDialect().Lbl_dialect[1].widget());
    ASSERT_TRUE(tickUntil([&] { return alice.fl().PlayerInfo[1].VoiceCode == "0027"; }));
    EXPECT_EQ(alice.log(), aliceLog);   // the notice shows nothing
    bob.sendPhrase(1, 1);
    ASSERT_TRUE(tickUntil([&] { return alice.lastLog() == u8("bob说道： 乙一之二"); }));
    EXPECT_EQ(alice.voices().back(), std::make_pair(alice.voiceFile("0027", 1, 1, 2), 1));
    bob.sendPhrase(2, 0);
    ASSERT_TRUE(tickUntil([&] { return alice.lastLog() == u8("bob说道： 乙二之一") && bob.lastLog() == u8("你说道： 乙二之一"); }));
    EXPECT_EQ(alice.voices().back(), std::make_pair(alice.voiceFile("pk", 1, 2, 1), 1));
    // The sender's own seat keeps its code: the notice goes to the others.
    EXPECT_EQ(bob.fl().PlayerInfo[0].VoiceCode, "0010");

    // A system text from the server: whole in both tickers and in the logs,
    // no blink.
    ASSERT_TRUE(tickUntil([&] { return !alice.blinking() && !bob.blinking(); }));
    const QString notice = u8("系统消息：本桌将在五分钟后进行例行维护，请各位玩家尽快结束本局并保存好自己的战绩，谢谢大家的合作与支持！");
    ASSERT_GT(notice.size(), 45);
    const qsizetype aliceRows = alice.log().size(), bobRows2 = bob.log().size();
    server.command("system * " + notice);
    for (auto [client, before] : {std::pair{&alice, aliceRows}, std::pair{&bob, bobRows2}}) {
        auto* p = client;   // a lambda takes no structured binding in clang 14
        ASSERT_TRUE(tickUntil([&] { return p->ticker().last() == notice; })) << p->account;
        // Wrapped into rows, each one after the first led by a blank.
        const QStringList rows = p->log().mid(before);
        ASSERT_GE(rows.size(), 2) << p->account;
        QString joined = rows[0];
        for (qsizetype i = 1; i < rows.size(); ++i) {
            EXPECT_TRUE(rows[i].startsWith(' ')) << p->account;
            joined += rows[i].mid(1);
        }
        EXPECT_EQ(joined, notice) << p->account;
        EXPECT_FALSE(p->blinking()) << p->account;
    }
    EXPECT_FALSE(alice.rig.client->ended());
    EXPECT_FALSE(bob.rig.client->ended());
}
