// Incoming chat: notices, system texts, chat lines, the ticker, the blink of
// the chat-log button, and a quick phrase's bubble and voice.
#include "ChatRig.h"

#include "chat/SpeakBox.h"
#include "platform/Pictures.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QScrollBar>

#include <gtest/gtest.h>

using chattest::ChatRig;
using chattest::rowsOf;
using protocol::Frame;

namespace {

// Feeds frames to ReceiveChatMessage and checks where they land. A voice code notice just updates
// the seat it names; text goes to the log and to the ticker's two lines, and a line from another
// player also starts the chat-log button blinking. A frame that carries a phrase list and number
// can in addition open the sender's bubble and request a voice file, recorded in rig.voices, from
// a folder chosen by that seat's VoiceCode. The blink runs on the rig's virtual clock, through a
// tick timer that calls ChatBlinkStep. touch() creates empty files, since for the choice of folder
// it is enough that a file exists.
void touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).path());
    testsupport::WriteFile(path, QByteArray());
}

} // namespace

TEST(ChatReceive, NoticeStoresTheSeatsVoiceCodeAndShowsNothing)
{
    ChatRig rig;
    // The pair is a seat bit and a code: bit 4 is seats[1], and 7 is stored padded to four digits
    // as "0007".
    Frame f = protocol::EncodeVoiceCodeNotice({4, 7});
    f[protocol::ChatPhraseListAt] = 1;   // the marker wins
    rig.chat->ReceiveChatMessage(f);
    EXPECT_EQ(rig.seats[1].VoiceCode, "0007");
    // 1000 is not taken over, so the code stored before it stays.
    rig.chat->ReceiveChatMessage(protocol::EncodeVoiceCodeNotice({4, 1000}));
    EXPECT_EQ(rig.seats[1].VoiceCode, "0007");
    // Code 0 leaves the own seat at "0010"; it does not become "0000".
    rig.chat->ReceiveChatMessage(protocol::EncodeVoiceCodeNotice({2, 0}));
    EXPECT_EQ(rig.seats[0].VoiceCode, "0010");
    // Not even the log window has been created, so a notice leaves no trace on the screen.
    EXPECT_FALSE(rig.chat->talkMade());
    EXPECT_EQ(rig.ticker[0].lines().size(), 0);
    EXPECT_FALSE(rig.ticks.TalkBlink());
}

TEST(ChatReceive, SystemTextGoesWholeIntoTheTickerUnfilteredAndDoesNotBlink)
{
    ChatRig rig;
    // 60 characters, more than the 45 the ticker shows of a player's line, and ending in a word
    // that is filtered out of such a line. Both would show if system text took the path of
    // ordinary chat.
    const QString text = QString(55, 'x') + "shit!";
    rig.chat->ReceiveChatMessage(ChatRig::incoming(0x10, text));
    EXPECT_EQ(rig.ticker[0].lines(), QStringList{text});
    // Whole and unfiltered in the log too, wrapped at its width.
    const QStringList rows = rig.logRows();
    ASSERT_GE(rows.size(), 2);
    // Each continuation row begins with one space that the wrapping adds. It is taken off before
    // joining, or the result would be longer than the text sent.
    QString joined = rows[0];
    for (qsizetype i = 1; i < rows.size(); ++i) {
        ASSERT_TRUE(rows[i].startsWith(' ')) << i;
        joined += rows[i].mid(1);
    }
    EXPECT_EQ(joined, text);
    EXPECT_FALSE(rig.ticks.TalkBlink());
}

TEST(ChatReceive, LogScrollsToItsLastRow)
{
    ChatRig rig;
    for (int i = 0; i < 30; ++i)
        rig.chat->ReceiveChatMessage(ChatRig::incoming(0x10, QString::number(i)));
    platform::ListBox& log = rig.chat->talk().Text1;
    const QScrollBar* bar = static_cast<QListWidget*>(log.widget())->verticalScrollBar();
    // Without enough rows to scroll, the comparison below would be 0 with 0 and prove nothing.
    ASSERT_GT(bar->maximum(), 0);
    EXPECT_EQ(log.TopIndex(), bar->maximum());   // as far down as the list goes
}

TEST(ChatReceive, OwnLinesShowYouAndDoNotBlink)
{
    // Seat bit 2 is the own seat 甲, 4 is 乙 and 1 is 丙. A public line arrives with its sender's
    // name already in the text, and 你 replaces the own nickname wherever it occurs, but just in
    // own lines. A private line arrives bare and gets its heading here from seat and target. What
    // decides the blink is the sender: lines from the own seat do not start it.
    struct Case {
        const char* what;
        uint8_t seat, target;
        QString text, shown;
        bool blinks;
    } cases[] = {
        {"own public echo", 0x02, 0, QStringLiteral("甲说道： hi"), QStringLiteral("你说道： hi"), false},
        {"every own nickname", 0x02, 0, QStringLiteral("甲说道： 甲甲"), QStringLiteral("你说道： 你你"), false},
        {"from 乙 to the own seat", 0x04, 2, "hi", QStringLiteral("乙对你说道： hi"), true},
        {"from the own seat to 乙", 0x02, 4, "hi", QStringLiteral("你对乙说道： hi"), false},
        {"another's public line keeps 甲", 0x04, 0, QStringLiteral("乙说道： 甲"), QStringLiteral("乙说道： 甲"), true},
        {"filtered", 0x01, 0, QStringLiteral("丙说道： 黄淫色shit"), QStringLiteral("丙说道： "), true},
    };
    for (const Case& c : cases) {
        ChatRig rig;
        rig.chat->ReceiveChatMessage(ChatRig::incoming(c.seat, c.text, 0, 0, c.target));
        EXPECT_EQ(rig.logRows(), QStringList{c.shown}) << c.what;
        EXPECT_EQ(rig.ticker[0].lines(), QStringList{c.shown}) << c.what;
        EXPECT_EQ(rig.ticks.TalkBlink(), c.blinks) << c.what;
    }
}

TEST(ChatReceive, AnEmptyOwnNicknameReplacesNothing)
{
    ChatRig rig;
    // Replacing an empty string in a QString inserts the new text between all the letters, so
    // "abc" would come out littered with 你. The replacement is skipped instead, and in the private
    // line the place of the own name simply stays empty.
    rig.seats[0].Nickname.clear();
    rig.chat->ReceiveChatMessage(ChatRig::incoming(0x02, "abc"));
    rig.chat->ReceiveChatMessage(ChatRig::incoming(0x04, "abc", 0, 0, 2));
    EXPECT_EQ(rig.logRows(), (QStringList{"abc", QStringLiteral("乙对说道： abc")}));
}

TEST(ChatReceive, TickerShowsFortyFiveCharactersAndPushesLinesUp)
{
    ChatRig rig;
    const QString longLine = QString(60, 'a');
    rig.chat->ReceiveChatMessage(ChatRig::incoming(0x04, longLine));
    EXPECT_EQ(rig.ticker[0].lines(), QStringList{longLine.left(45)});
    EXPECT_TRUE(rig.ticker[1].lines().isEmpty());
    // Empties the upper line so that "a" lands there and "b" below it. With both lines taken, "c"
    // then pushes "b" up and "a" out.
    rig.ticker[0].clear();
    for (const char* line : {"a", "b"})
        rig.chat->ReceiveChatMessage(ChatRig::incoming(0x04, line));
    EXPECT_EQ(rig.ticker[0].lines(), QStringList{"a"});
    EXPECT_EQ(rig.ticker[1].lines(), QStringList{"b"});
    rig.chat->ReceiveChatMessage(ChatRig::incoming(0x04, "c"));
    EXPECT_EQ(rig.ticker[0].lines(), QStringList{"b"});
    EXPECT_EQ(rig.ticker[1].lines(), QStringList{"c"});
}

TEST(ChatReceive, ChatLogButtonBlinksEvery400msAndEndsAt3600)
{
    ChatRig rig;
    platform::Timer tick(rig.clock);
    tick.setInterval(50);
    tick.TimerEvent = [&] {
        // Slot 3 of the shared tick is the blink's turn. The tick comes every 50 ms, the blink
        // step every 400 ms.
        rig.ticks.runTick(nullptr, [&](int slot) {
            if (slot == 3)
                rig.chat->ChatBlinkStep();
        });
    };
    tick.setEnabled(true);
    const QImage normal = platform::LoadStillPicture(152)->toImage();
    const QImage hover = platform::LoadStillPicture(153)->toImage();
    // If both pictures were equal, the odd and even steps below could not be told apart.
    ASSERT_NE(normal, hover);
    rig.chat->ReceiveChatMessage(ChatRig::incoming(0x04, "hello"));
    rig.clock.advance(399);
    EXPECT_TRUE(rig.chatButton.Picture().isNull());
    for (int step = 1; step <= 8; ++step) {
        // The clock already stands at 399, so one more millisecond reaches the first step. Steps 1
        // to 8 then fall at 400 to 3200 ms, odd ones with the hover picture and even ones with the
        // normal one.
        rig.clock.advance(step == 1 ? 1 : 400);
        EXPECT_EQ(rig.chatButton.Picture().toImage(), step % 2 == 1 ? hover : normal) << "step " << step;
        EXPECT_TRUE(rig.ticks.TalkBlink());
    }
    // The ninth step would be due for the hover picture by its odd number, but it ends the blink
    // and leaves the normal one.
    rig.clock.advance(400);   // 3600 ms
    EXPECT_EQ(rig.chatButton.Picture().toImage(), normal);
    EXPECT_FALSE(rig.ticks.TalkBlink());
    EXPECT_EQ(rig.chat->TalkBlinkCount, 0);

    // A new line during a blink starts it from the beginning.
    rig.chat->ReceiveChatMessage(ChatRig::incoming(0x04, "one"));
    rig.clock.advance(1200);
    rig.chat->ReceiveChatMessage(ChatRig::incoming(0x04, "two"));
    EXPECT_EQ(rig.chat->TalkBlinkCount, 8);
    // Three steps had passed before the second line came. Carrying on would make this the fourth
    // step with the normal picture; the hover picture shows that it is a first step again.
    rig.clock.advance(400);
    EXPECT_EQ(rig.chatButton.Picture().toImage(), hover);
}

namespace {

// List 2 claims 12 rows but has keys for just five of them, which leaves empty rows such as 4 to
// test. Numbers 5 and 12 are filled to show how one and two digits appear in a voice file's name.
struct IncomingPhraseRig : ChatRig {
    IncomingPhraseRig()
    {
        writeFile("chat.ini", {"[Phrase1]", "num=2", QStringLiteral("1=你好"), QStringLiteral("2=再见"),
                               "[Phrase2]", "num=12", QStringLiteral("1=快点"), QStringLiteral("2=好牌"),
                               QStringLiteral("3=我的牌"), QStringLiteral("5=第五句"), QStringLiteral("12=十二")});
        seats[1].VoiceSet = "2";
        seats[1].Sex = 1;
    }
    void phraseFrom(uint8_t seatBit, uint8_t list, uint8_t number)
    {
        // The text differs from the chat.ini entries on purpose, so a test can tell whether a
        // phrase was taken from the frame or from the receiver's file.
        chat->ReceiveChatMessage(incoming(seatBit, QStringLiteral("乙说道： 来自乙的文本"), list, number));
    }
};

} // namespace

TEST(ChatReceive, QuickPhraseShowsTheReceiversOwnTextInTheSendersBubble)
{
    IncomingPhraseRig rig;
    rig.phraseFrom(0x04, 2, 3);
    chat::frmSpeakBox* box = rig.chat->speakBoxes().find(1);
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->form.Visible());
    EXPECT_EQ(box->labPhrase.Caption(), QStringLiteral("我的牌"));
    EXPECT_DOUBLE_EQ(box->form.Left(), 1050 - 400);
    // The log shows the frame's own text.
    EXPECT_EQ(rig.logRows(), QStringList{QStringLiteral("乙说道： 来自乙的文本")});
    ASSERT_EQ(rig.voices.size(), 1u);
    // The name's last four digits are list 02 and phrase 03.
    EXPECT_EQ(rig.voices[0].first, rig.folder.path() + "/../common/pk/v2010203.wav");
    EXPECT_EQ(rig.voices[0].second, 1);
}

TEST(ChatReceive, QuickPhraseVoiceFolderByVoiceCode)
{
    // A seat's own folder under common is used just when the code has the right form and the file
    // is there; otherwise the path falls back to the shared pk folder. With "0027" the same code
    // gives either result, depending on the file alone.
    struct Case {
        const char* code;
        bool dialectFileExists;
        const char* expect;   // below the program folder
    } cases[] = {
        {"0010", true, "/../common/pk/v2010203.wav"},
        {"0027", true, "/common/0027/v2010203.wav"},
        {"0027", false, "/../common/pk/v2010203.wav"},
        {"../x", true, "/../common/pk/v2010203.wav"},    // no folder named from it
        {"00271", true, "/../common/pk/v2010203.wav"},
        {"", true, "/../common/pk/v2010203.wav"},
    };
    for (const Case& c : cases) {
        IncomingPhraseRig rig;
        rig.seats[1].VoiceCode = c.code;
        if (c.dialectFileExists) {
            touch(rig.folder.path() + "/common/0027/v2010203.wav");
            // Here and on the next line the file does exist under the odd code. Falling back to pk
            // then shows that the code itself was refused, not that a file was missing.
            touch(rig.folder.path() + "/common/../x/v2010203.wav");
            touch(rig.folder.path() + "/common/00271/v2010203.wav");
        }
        rig.phraseFrom(0x04, 2, 3);
        ASSERT_EQ(rig.voices.size(), 1u) << c.code;
        EXPECT_EQ(rig.voices[0].first, rig.folder.path() + c.expect) << c.code;
    }
}

TEST(ChatReceive, QuickPhraseNumbersAndSwitches)
{
    // The switches hold -1 for on and 0 for off, and windowState 0 is a normal window. Switching
    // either sound setting off silences the voice but keeps the bubble. A number outside the list,
    // an empty row, or a minimised or maximised table suppresses both.
    struct Case {
        const char* what;
        uint8_t list, number;
        int16_t voiceOn, effectsOn;
        int windowState;
        bool bubble;
        const char* file;   // nullptr: no voice
    } cases[] = {
        {"number 12", 2, 12, -1, -1, 0, true, "v2010212.wav"},
        {"number 5", 2, 5, -1, -1, 0, true, "v2010205.wav"},
        {"list 1", 1, 1, -1, -1, 0, true, "v2010101.wav"},
        {"number 0", 2, 0, -1, -1, 0, false, nullptr},
        {"beyond the list", 1, 3, -1, -1, 0, false, nullptr},
        {"an empty row", 2, 4, -1, -1, 0, false, nullptr},
        {"effects off", 2, 1, -1, 0, 0, true, nullptr},
        {"voices off", 2, 1, 0, -1, 0, true, nullptr},
        {"minimised", 2, 1, -1, -1, 1, false, nullptr},
        {"maximised", 2, 1, -1, -1, 2, false, nullptr},
    };
    for (const Case& c : cases) {
        IncomingPhraseRig rig;
        rig.voiceOn = c.voiceOn;
        rig.effectsOn = c.effectsOn;
        rig.geometry.WindowState = c.windowState;
        rig.phraseFrom(0x04, c.list, c.number);
        EXPECT_EQ(rig.chat->speakBoxes().find(1) != nullptr, c.bubble) << c.what;
        if (c.file) {
            ASSERT_EQ(rig.voices.size(), 1u) << c.what;
            EXPECT_TRUE(rig.voices[0].first.endsWith(c.file)) << c.what;
        } else {
            EXPECT_TRUE(rig.voices.empty()) << c.what;
        }
        // The line reaches the log and the ticker and blinks in every case.
        EXPECT_EQ(rig.logRows().size(), 1) << c.what;
        EXPECT_EQ(rig.ticker[0].lines().size(), 1) << c.what;
        EXPECT_TRUE(rig.ticks.TalkBlink()) << c.what;
    }
}

TEST(ChatReceive, FramesFromNoSeatOfTheTableAreDropped)
{
    ChatRig rig;
    chat::ChatLinks links = rig.links();
    // The table has seats 0 to 2, so 3 stands for a sender who sits at none of them. A second Chat
    // is built because the changed links are a copy that the rig's own chat does not use.
    links.relativeSeat = [](uint8_t) { return 3; };
    chat::Chat other(links);
    other.ReceiveChatMessage(ChatRig::incoming(0x04, "hi"));
    other.ReceiveChatMessage(protocol::EncodeVoiceCodeNotice({4, 7}));
    EXPECT_FALSE(other.talkMade());
    EXPECT_EQ(rig.seats[1].VoiceCode, "0010");
}
