// The quick-phrase window: chat.ini, the two buttons, sending by a double
// click, publicly or to the chosen target.
#include "ChatRig.h"
#include "Mouse.h"

#include "chat/ChatLog.h"
#include "chat/QuickPhrases.h"
#include "platform/core/IniFile.h"

#include <QFile>

#include <gtest/gtest.h>

using chattest::ChatRig;
using chattest::rowsOf;
using chattest::doubleClickRow;
using protocol::Frame;

namespace {

// Drives the quick-phrase window through the chat object's own handlers: imgword_Click opens list
// 1 or 2, a double click on a row sends it, and sent() hands over the frames queued since its last
// call. PhraseRig writes a chat.ini with two phrases in list 1 and three in list 2 before a test
// touches the window; tests that need other contents take a plain ChatRig and write their own. In
// a frame, byte 9 holds the list, byte 15 the phrase number counted from 1, and byte 11 the
// target's seat bit, 0 for a public line. Whether a phrase goes out privately depends on a
// portrait click made before it.
struct PhraseRig : ChatRig {
    explicit PhraseRig(bool withIni = true)
    {
        if (withIni)
            writeFile("chat.ini", {"[Phrase1]", "num=2", QStringLiteral("1=你好"), QStringLiteral("2=再见"),
                                   "[Phrase2]", "num=3", QStringLiteral("1=快点"), QStringLiteral("2=好牌"),
                                   QStringLiteral("3=我的牌")});
    }
    chat::huifu& window() { return chat->phrases(); }
};

} // namespace

// SendPhrase is called directly because an empty list has no row to double click. The window still
// being open at the end matters too: a phrase that does go out closes it.
TEST(QuickPhrases, WithoutChatIniBothListsAreEmptyAndSendNothing)
{
    PhraseRig rig(false);
    rig.chat->imgword_Click(1);
    EXPECT_TRUE(rig.window().Visible());
    EXPECT_EQ(rig.window().List1.ListCount(), 0);
    rig.chat->SendPhrase(1);
    rig.chat->imgword_Click(2);
    EXPECT_EQ(rig.window().List2.ListCount(), 0);
    rig.chat->SendPhrase(2);
    EXPECT_TRUE(rig.sent().empty());
    EXPECT_TRUE(rig.window().Visible());
}

TEST(QuickPhrases, NumCountsRowsAndMissingKeysGiveEmptyRows)
{
    // num is read like a leading number: "4 phrases" gives 4, "abc" and an empty value give 0. A
    // half goes to the even neighbour, so 2.5 makes 2 rows but 3.5 makes 4. Negative counts become
    // 0, and 300 is held at 255.
    struct Case {
        QString num;
        int rows;
    } cases[] = {{"3", 3}, {"2.5", 2}, {"3.5", 4}, {"abc", 0}, {"", 0}, {"-2", 0}, {"300", 255}, {"4 phrases", 4}};
    for (const Case& c : cases) {
        ChatRig rig;
        QStringList lines{"[Phrase1]", "num=" + c.num, "1=one", "3=three", "[Phrase2]"};
        // For the empty case the second section has no num key at all, while the first has "num="
        // with nothing after it. Both must end at 0 rows.
        if (!c.num.isEmpty())
            lines << "num=" + c.num;
        rig.writeFile("chat.ini", lines);
        platform::ListBox& l1 = rig.chat->phrases().List1;
        ASSERT_EQ(l1.ListCount(), c.rows) << c.num.toStdString();
        EXPECT_EQ(rig.chat->phrases().List2.ListCount(), c.rows) << c.num.toStdString();
        // Key 2 is absent from the file, yet its row stays as an empty one. Were it skipped,
        // "three" would move up to row index 1 and be sent as phrase 2.
        if (c.rows >= 3) {
            EXPECT_EQ(rowsOf(l1).mid(0, 3), (QStringList{"one", "", "three"}));
        }
    }
}

TEST(QuickPhrases, ButtonsOpenSwitchAndClose)
{
    PhraseRig rig;
    chat::huifu& w = rig.window();
    rig.chat->imgword_Click(1);
    EXPECT_TRUE(w.Visible());
    EXPECT_TRUE(w.List1.Visible());
    EXPECT_FALSE(w.List2.Visible());
    EXPECT_TRUE(w.form.TopMost());
    // 120 + 4608 = 4728 across; the line below gives 300 + 7891.2 = 8191.2 down.
    EXPECT_DOUBLE_EQ(w.form.Left(), 120 + 0.3 * 15360);
    EXPECT_DOUBLE_EQ(w.form.Top(), 300 + 0.685 * 11520);
    rig.chat->imgword_Click(2);
    EXPECT_TRUE(w.Visible());
    EXPECT_TRUE(w.List2.Visible());
    EXPECT_FALSE(w.List1.Visible());
    // The button of the list already on show closes the window, whereas the other list's button
    // just switched lists.
    rig.chat->imgword_Click(2);
    EXPECT_FALSE(w.Visible());

    rig.chat->Lbchat_Click();
    EXPECT_TRUE(rig.chat->talk().Visible());
    // The log window and the phrase window give way to each other. Button 1 also brings back list
    // 1, although list 2 was the last one shown before the close.
    rig.chat->imgword_Click(1);
    EXPECT_FALSE(rig.chat->talk().Visible());
    EXPECT_TRUE(w.Visible());
    EXPECT_TRUE(w.List1.Visible());
}

TEST(QuickPhrases, DoubleClickSendsAPublicPhraseAndCloses)
{
    PhraseRig rig;
    rig.chat->imgword_Click(2);
    rig.chatBox.setText("typed");
    doubleClickRow(rig.window().List2, 2);
    const auto frames = rig.sent();
    ASSERT_EQ(frames.size(), 1u);
    const Frame& f = frames[0];
    // Row index 2 of list 2 goes out as list 2, phrase 3. The receiver uses this pair to look up
    // the phrase in its own chat.ini.
    EXPECT_EQ(f[9], 2);
    EXPECT_EQ(f[13], 97);
    EXPECT_EQ(f[15], 3);
    EXPECT_EQ(f[11], 0);
    EXPECT_EQ(ChatRig::textOf(f), QStringLiteral("甲说道： 我的牌"));
    EXPECT_TRUE(rig.chatBox.Text().isEmpty());   // what was typed is discarded
    EXPECT_FALSE(rig.window().Visible());
}

// A phrase row without text still counts as a phrase: row index 1 is sent as number 2, with the
// sender's name in front of nothing. A blank typed line, by contrast, is not sent at all.
TEST(QuickPhrases, DoubleClickOnAnEmptyRowSendsTheBareMark)
{
    ChatRig rig;
    rig.writeFile("chat.ini", {"[Phrase1]", "num=3", "1=one", "3=three"});
    rig.chat->imgword_Click(1);
    doubleClickRow(rig.chat->phrases().List1, 1);
    const auto frames = rig.sent();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0][15], 2);
    EXPECT_EQ(frames[0][13], 0);
    EXPECT_EQ(ChatRig::textOf(frames[0]), QStringLiteral("甲说道： "));
}

TEST(QuickPhrases, DoubleClickBesideTheRowsSendsNothing)
{
    PhraseRig rig;
    rig.chat->imgword_Click(1);
    chattest::clickRow(rig.window().List1, 0);   // a row was selected before
    // Row -1 means a spot in the list that belongs to no row. ListIndex is 0 from the earlier
    // click, so a handler that went by it alone would send phrase 1 here.
    doubleClickRow(rig.window().List1, -1);
    EXPECT_EQ(rig.window().List1.ListIndex(), 0);   // the list still names the earlier row
    EXPECT_TRUE(rig.sent().empty());
    EXPECT_TRUE(rig.window().Visible());
}

TEST(QuickPhrases, PrivatePhraseToTheChosenTarget)
{
    PhraseRig rig;
    rig.chat->Tou_Click(1);   // 乙, seat bit 4
    rig.chat->imgword_Click(1);
    doubleClickRow(rig.window().List1, 0);
    const auto frames = rig.sent();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0][9], 1);
    EXPECT_EQ(frames[0][15], 1);
    EXPECT_EQ(frames[0][11], 4);
    // A private phrase travels without names, as byte 11 tells the receiver whom it is for and the
    // receiver puts the names in front.
    EXPECT_EQ(ChatRig::textOf(frames[0]), QStringLiteral("你好"));
    EXPECT_TRUE(rig.chatBox.Text().isEmpty());
    // Sending clears the prefix but leaves the seat, so a leftover ChatTargetSeat does not by
    // itself make the next line private.
    EXPECT_TRUE(rig.chat->ChatTargetPrefix.isEmpty());
    EXPECT_EQ(rig.chat->ChatTargetSeat, 4);
}

TEST(QuickPhrases, PrivatePhraseToSeatBitZeroAndAPrefixTheUserRemoved)
{
    PhraseRig rig;
    // With seat bit 0 a private frame has the same byte 11 as a public one. The text therefore has
    // to name both players itself.
    rig.seats[2].SeatBit = 0;
    rig.chat->Tou_Click(2);
    rig.chat->imgword_Click(2);
    doubleClickRow(rig.window().List2, 1);
    auto frames = rig.sent();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0][11], 0);
    EXPECT_EQ(ChatRig::textOf(frames[0]), QStringLiteral("甲对丙说 ：好牌"));

    rig.chat->Tou_Click(1);
    // Overwriting the box removes the prefix that the portrait click put there. The phrase then
    // goes out publicly, although a target had been chosen.
    rig.chatBox.setText("edited away");
    rig.chat->imgword_Click(1);
    doubleClickRow(rig.window().List1, 1);
    frames = rig.sent();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0][11], 0);
    EXPECT_EQ(ChatRig::textOf(frames[0]), QStringLiteral("甲说道： 再见"));
    EXPECT_TRUE(rig.chatBox.Text().isEmpty());
}

TEST(QuickPhrases, ShippedPhrasesFitAChatLineWithTheLongestNicknames)
{
    const QString path = QStringLiteral(TC_SOURCE_DIR "/assets/program/chat.ini");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray raw = file.readAll();
    EXPECT_EQ(raw.count("\r\n"), raw.count('\n'));   // CRLF lines
    EXPECT_EQ(platform::ToGbk(platform::FromGbk(raw)), raw);   // GBK throughout

    platform::classIniFile ini;
    ini.setINIFileName(path);
    const QString longest(32, 'n');   // a nickname fills 32 bytes at most
    for (const char* section : {"Phrase1", "Phrase2"}) {
        const int n = ini.GetIniKey(section, "num").toInt();
        EXPECT_GE(n, 5) << section;
        // More than 255 would be pointless, since the list stops loading there.
        EXPECT_LE(n, 255) << section;
        for (int i = 1; i <= n; ++i) {
            const QString phrase = ini.GetIniKey(section, QString::number(i));
            EXPECT_FALSE(phrase.isEmpty()) << section << " " << i;
            // The public form needs 32 characters for the name and 4 for the mark, which leaves 64
            // for the phrase. The form naming both players is tighter: 32 + 1 + 32 + 3 = 68 leaves
            // 32.
            EXPECT_LE((longest + QStringLiteral("说道： ") + phrase).size(), 100) << section << " " << i;
            EXPECT_LE((longest + QStringLiteral("对") + longest + QStringLiteral("说 ：") + phrase).size(), 100)
                << section << " " << i;
        }
    }
}

// A phrase wider than its list wraps inside its row at the list's font
// size: all of it shows, and a double click on its second line sends it.
TEST(QuickPhrases, ALongPhraseWrapsWholeAndItsLowerLineSendsIt)
{
    const QString longPhrase = QStringLiteral("快点出牌吧，等得花都谢了，再不出牌我就走了。");
    for (float scale : {1.0f, 0.78125f}) {
        ChatRig rig;
        rig.geometry.ScaleX = rig.geometry.ScaleY = scale;
        rig.writeFile("chat.ini", {"[Phrase1]", "num=2", "1=" + longPhrase, QStringLiteral("2=再见"), "[Phrase2]", "num=0"});
        rig.chat->imgword_Click(1);
        chat::huifu& w = rig.chat->phrases();
        ASSERT_TRUE(w.Visible());
        QListWidget* list = chattest::viewOf(w.List1);
        const QRect first = list->visualItemRect(list->item(0)), second = list->visualItemRect(list->item(1));
        const QFontMetrics m(list->font());
        EXPECT_GE(first.height(), 2 * m.lineSpacing()) << scale << ": the phrase takes two lines";
        EXPECT_LE(first.right(), list->viewport()->width()) << scale;
        EXPECT_EQ(second.top(), first.bottom() + 1) << scale << ": the next phrase below all of it";
        // The font must stay the same for a long phrase; shrinking it until the text fits one line
        // would fail here and at the height check.
        EXPECT_DOUBLE_EQ(w.List1.FontSize(), scale < 1 ? 12 : 14.25) << "the phrase keeps its size";

        // Half a line above the row's bottom edge lies in its last line of text. As the row is at
        // least two lines high, the point cannot fall in the first.
        const QPoint lowerLine(first.center().x(), first.bottom() - m.lineSpacing() / 2);
        chattest::doubleClick(list->viewport(), lowerLine);
        const auto frames = rig.sent();
        ASSERT_EQ(frames.size(), 1u) << scale;
        EXPECT_EQ(frames[0][15], 1) << scale << ": phrase 1";
    }
}
