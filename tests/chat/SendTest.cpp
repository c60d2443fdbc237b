// The chat line: the flood guard, public and private lines, the portrait
// prefix, spectators and the send button.
#include "ChatRig.h"

#include "chat/ChatLog.h"

#include <gtest/gtest.h>

using chattest::ChatRig;
using protocol::Frame;

// Sends lines by Enter or by the send button and inspects the frames that come out. A line is
// private as long as the box still contains ChatTargetPrefix, which Tou_Click writes there and
// remembers along with ChatTargetSeat; sending clears the prefix, so the following line is public
// again. Enter is held back for 800 ms by ChatAllowed, which is -1 when free and 0 while guarded,
// and the button ignores it. sent() empties the queue, so each count covers just the frames since
// the previous call. Other tests cover the log's row limit, which is applied on a key press, and
// the notice frame, which has no text to send.
TEST(ChatSend, PublicLineCarriesTheNicknameAndNoTarget)
{
    ChatRig rig;
    rig.enter("hi");
    const auto frames = rig.sent();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0][3], 19);
    EXPECT_EQ(frames[0][6], 2);
    EXPECT_EQ(frames[0][11], 0);
    EXPECT_EQ(ChatRig::textOf(frames[0]), QStringLiteral("甲说道： hi"));
    EXPECT_TRUE(rig.chatBox.Text().isEmpty());
    EXPECT_TRUE(rig.chat->ChatOutText.isEmpty());
}

TEST(ChatSend, FloodGuardRefusesASecondEnterWithin800ms)
{
    ChatRig rig;
    rig.enter("one");
    rig.clock.advance(799);
    rig.enter("two");
    EXPECT_EQ(rig.sent().size(), 1u);
    EXPECT_TRUE(rig.chatBox.Text().isEmpty());   // the text is gone
    EXPECT_EQ(rig.logRows(), QStringList{QStringLiteral("（发送消息太快！）")});
    EXPECT_EQ(rig.chat->talk().Text1.TopIndex(), 0);

    // An empty box while guarded: nothing, not even the notice.
    int key = 13;
    rig.chat->Chat_KeyPress(key);
    EXPECT_EQ(rig.logRows().size(), 1);

    // Counted from the first Enter: the refused one at 799 ms did not start the 800 ms over.
    rig.clock.advance(1);   // 800 ms after the first
    rig.enter("three");
    const auto frames = rig.sent();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(ChatRig::textOf(frames[0]), QStringLiteral("甲说道： three"));
}

TEST(ChatSend, EnterOnAnEmptyOrBlankBoxStartsTheGuardAndSendsNothing)
{
    ChatRig rig;
    // Even an Enter that sends nothing closes the guard, so the text typed 400 ms later is
    // refused.
    rig.enter("");
    EXPECT_EQ(rig.chat->ChatAllowed, 0);
    rig.clock.advance(400);
    rig.enter("too soon");
    EXPECT_TRUE(rig.sent().empty());
    rig.clock.advance(400);
    // 800 ms after the empty Enter the guard is open again, so here it is the blank text that
    // stops the line.
    rig.enter("   ");
    EXPECT_TRUE(rig.sent().empty());
    EXPECT_TRUE(rig.chatBox.Text().isEmpty());
}

TEST(ChatSend, PortraitClickMakesTheNextLinePrivate)
{
    ChatRig rig;
    rig.chat->Tou_Click(1);   // 乙, seat bit 4
    EXPECT_EQ(rig.chatBox.Text(), QStringLiteral("你对乙说 ："));
    // The caret has to stand behind the prefix, so that what the user types next follows it.
    EXPECT_EQ(rig.chatBox.SelStart(), rig.chatBox.Text().size());
    rig.enter(rig.chatBox.Text() + "hi");
    auto frames = rig.sent();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0][11], 4);
    // The prefix is cut off before sending. Byte 11 carries the target, and the receiver builds
    // its own heading from it.
    EXPECT_EQ(ChatRig::textOf(frames[0]), "hi");
    EXPECT_TRUE(rig.chat->ChatTargetPrefix.isEmpty());
    EXPECT_EQ(rig.chat->ChatTargetSeat, 4);

    rig.clock.advance(800);
    // ChatTargetSeat is still 4 here, yet the line goes out publicly because the prefix is gone.
    rig.enter("again");
    frames = rig.sent();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0][11], 0);
    EXPECT_EQ(ChatRig::textOf(frames[0]), QStringLiteral("甲说道： again"));
}

TEST(ChatSend, SecondPortraitClickReplacesThePrefixAndKeepsTheDraft)
{
    ChatRig rig;
    rig.chat->Tou_Click(1);
    rig.chatBox.setText(rig.chatBox.Text() + "draft");
    rig.chat->Tou_Click(2);
    // The old prefix is taken out before the new one goes in; otherwise the box would name both 乙
    // and 丙 in front of the draft.
    EXPECT_EQ(rig.chatBox.Text(), QStringLiteral("你对丙说 ：draft"));
    EXPECT_EQ(rig.chat->ChatTargetSeat, 1);
}

TEST(ChatSend, PortraitClickNeedsALoginAnOpponentAndAPlayer)
{
    ChatRig rig;
    // Seat 0 is the player's own, and 3 and -1 are no seats at all. The login is switched off
    // last, so that the earlier clicks are refused for their own reasons.
    rig.chat->Tou_Click(0);
    rig.chat->Tou_Click(3);
    rig.chat->Tou_Click(-1);
    rig.seats[2].Nickname.clear();
    rig.chat->Tou_Click(2);
    rig.loggedIn = false;
    rig.chat->Tou_Click(1);
    EXPECT_TRUE(rig.chatBox.Text().isEmpty());
    EXPECT_TRUE(rig.chat->ChatTargetPrefix.isEmpty());
}

TEST(ChatSend, BarePrefixSendsNothingAndKeepsTheTarget)
{
    ChatRig rig;
    rig.chat->Tou_Click(1);
    // Blanks around the prefix do not count as a message. The box is emptied all the same, but the
    // prefix stays remembered because no line went out.
    rig.enter(" " + rig.chatBox.Text() + "  ");
    EXPECT_TRUE(rig.sent().empty());
    EXPECT_TRUE(rig.chatBox.Text().isEmpty());
    EXPECT_EQ(rig.chat->ChatTargetPrefix, QStringLiteral("你对乙说 ："));
}

TEST(ChatSend, TextTypedBeforeThePrefixLosesAsManyCharactersAsThePrefixHas)
{
    ChatRig rig;
    rig.chat->Tou_Click(1);
    rig.enter("xy" + rig.chatBox.Text() + "hi");
    const auto frames = rig.sent();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0][11], 4);
    // The prefix is recognised anywhere in the text, but its length is cut from the start. It has
    // 6 characters, so "xy你对乙说" goes, and the blank and colon that ended the prefix remain in
    // front of "hi".
    EXPECT_EQ(ChatRig::textOf(frames[0]), QStringLiteral(" ：hi"));
}

TEST(ChatSend, PrivateToSeatBitZeroNamesBothPlayers)
{
    ChatRig rig;
    // Byte 11 is 0 for a public line as well, so a private line to this seat must say in its text
    // who speaks to whom.
    rig.seats[1].SeatBit = 0;
    rig.chat->Tou_Click(1);
    rig.enter(rig.chatBox.Text() + "hi");
    const auto frames = rig.sent();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0][11], 0);
    EXPECT_EQ(ChatRig::textOf(frames[0]), QStringLiteral("甲对乙说 ：hi"));
}

TEST(ChatSend, SpectatorEnterSendsNothingButTheButtonDoes)
{
    ChatRig rig;
    rig.spectator = true;
    rig.enter("watching");
    EXPECT_TRUE(rig.sent().empty());
    // For a spectator, Enter returns before it touches the box or the guard, so the same text is
    // still there for the button to send.
    EXPECT_EQ(rig.chatBox.Text(), "watching");
    EXPECT_EQ(rig.chat->ChatAllowed, -1);
    rig.chat->SendButton_Click();
    EXPECT_EQ(rig.sent().size(), 1u);
}

TEST(ChatSend, SendButtonHasNoFloodGuard)
{
    ChatRig rig;
    rig.enter("by enter");
    rig.chatBox.setText("one");
    rig.chat->SendButton_Click();
    rig.chatBox.setText("two");
    rig.chat->SendButton_Click();
    // One frame by Enter and two by the button, all at the same moment on the clock.
    EXPECT_EQ(rig.sent().size(), 3u);
    EXPECT_TRUE(rig.logRows().isEmpty());
    EXPECT_EQ(rig.chat->ChatAllowed, 0);   // the button neither starts nor ends the guard
}

TEST(ChatSend, LongPublicLineIsCutToOneHundredCharacters)
{
    ChatRig rig;
    rig.seats[0].Nickname = "sixsix";
    QString typed;
    // Running digits make the place of the cut visible. The name and mark take 6 + 4 = 10
    // characters, so 90 of the 100 typed ones are left.
    for (int i = 0; i < 100; ++i)
        typed += QChar('0' + i % 10);
    rig.enter(typed);
    const auto frames = rig.sent();
    ASSERT_EQ(frames.size(), 1u);
    const QString text = ChatRig::textOf(frames[0]);
    EXPECT_EQ(text.size(), 100);
    EXPECT_EQ(text, ("sixsix" + QStringLiteral("说道： ") + typed).left(100));
}

TEST(ChatSend, KeyPressEmptiesALogOfMoreThanOneHundredRows)
{
    ChatRig rig;
    platform::ListBox& log = rig.chat->talk().Text1;
    for (int i = 0; i < 100; ++i)
        log.AddItem(QString::number(i));
    int key = 'a';
    // The count is checked on a key press, not when a row is added. Exactly 100 rows are allowed;
    // the 101st row makes the next key empty the whole log.
    rig.chat->Chat_KeyPress(key);
    EXPECT_EQ(log.ListCount(), 100);
    log.AddItem("101st");
    EXPECT_EQ(log.ListCount(), 101);   // stays until the next key
    rig.chat->Chat_KeyPress(key);
    EXPECT_EQ(log.ListCount(), 0);
    EXPECT_EQ(key, 'a');   // the key still reaches the box
}

// The log's rows are counted as the log's 44 columns make them, whatever
// rows its width and font make: 33 lines of 100 letters are 99 rows and
// stay, the 34th makes 102, on the large and the small table alike, though
// the list, in a larger font, shows many more.
TEST(ChatSend, TheLogCountsItsLinesAtItsColumnsAtEitherScale)
{
    for (const float scale : {1.0f, 0.78125f}) {
        ChatRig rig;
        rig.geometry.ScaleX = rig.geometry.ScaleY = scale;
        platform::ListBox& log = rig.chat->talk().Text1;
        log.setFontSize(24);
        const QString line(100, QLatin1Char('i'));
        // At 44 columns the 100 letters split into 45 + 44 + 11.
        ASSERT_EQ(chat::RowsAtColumns(line, chat::LogColumns), 3);
        for (int i = 0; i < 33; ++i)
            rig.chat->ReceiveChatMessage(ChatRig::incoming(0x10, line));
        // Had the limit been applied to the rows on display, the key press below would already
        // empty the log at 33 lines.
        ASSERT_GT(log.ListCount(), 100) << scale << ": the list shows more rows than are counted";
        int key = 'a';
        rig.chat->Chat_KeyPress(key);
        EXPECT_GT(log.ListCount(), 0) << scale;
        rig.chat->ReceiveChatMessage(ChatRig::incoming(0x10, line));
        rig.chat->Chat_KeyPress(key);
        EXPECT_EQ(log.ListCount(), 0) << scale;
    }
    // The rule's rows of a line: the first takes the character at the
    // limit, the later ones leave it to the next.
    struct Case {
        // 134 letters fill 45 + 44 + 44 = 133 and put one on a fourth row. A wide character takes
        // two columns: 22 of them fill 44, and the 23rd is the one at the limit that still fits on
        // the first row.
        int characters;
        bool wide;
        int rows;
    } cases[] = {{0, false, 0}, {1, false, 1}, {44, false, 1}, {45, false, 1}, {46, false, 2},
                 {100, false, 3}, {134, false, 4}, {30, true, 2}, {23, true, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(chat::RowsAtColumns(QString(c.characters, c.wide ? QChar(0x4E2D) : QChar('x')), 44), c.rows)
            << c.characters << (c.wide ? " wide" : "");
}

TEST(ChatSend, NoticeFramePassesTheChatBranchUnchanged)
{
    ChatRig rig;
    const Frame notice = protocol::EncodeVoiceCodeNotice({2, 27});
    // sendCommand is given a copy, so that the comparison below is made with a frame it could not
    // have changed.
    Frame f = notice;
    rig.dialectChanged = -1;
    rig.links().sendCommand(f);
    const auto frames = rig.sent();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0], notice);
    // The value was set to -1 beforehand, so 0 shows that sending the notice itself reset it.
    EXPECT_EQ(rig.dialectChanged, 0);

    Frame empty = protocol::EncodeChat({2});
    rig.links().sendCommand(empty);
    EXPECT_TRUE(rig.sent().empty());   // no text and no notice: dropped
}

TEST(ChatSend, ChatLineDesign)
{
    platform::Form form;
    platform::TextBox box(form);
    chat::DesignChatLine(box);
    EXPECT_FALSE(box.Visible());
    EXPECT_EQ(box.MaxLength(), 100);
    EXPECT_EQ(box.BackColor(), QColor(0, 0, 0));
    EXPECT_EQ(box.ForeColor(), QColor(0x80, 0xFF, 0xFF));
    // The limit holds for text set by the program too, not just for typing.
    box.setText(QString(120, 'x'));
    EXPECT_EQ(box.Text().size(), 100);
}

TEST(ChatSend, SendButtonLines)
{
    ChatRig rig;
    // prefix and target are put into the chat object directly, without a portrait click. No seat
    // of the rig is called 小红, so in the last case the name must come out of the prefix, with 你
    // turned into 甲.
    struct Case {
        QString typed, prefix;
        int target;
        bool sends;
        QString out;
        uint8_t offset11;
    };
    const QString pre = QString::fromUtf8("你对小红说 ：");
    const Case cases[] = {
        {"", pre, 0, false, {}, 0},
        {"  " + pre + " ", pre, 0, false, {}, 0},
        {QString::fromUtf8("大家好"), {}, 0, true, QString::fromUtf8("甲说道： 大家好"), 0},
        {pre + "hi", pre, 4, true, "hi", 4},
        {pre + "hi", pre, 0, true, QString::fromUtf8("甲对小红说 ：hi"), 0},
    };
    for (const Case& c : cases) {
        rig.sent();   // drops what an earlier case queued
        rig.chat->ChatTargetPrefix = c.prefix;
        rig.chat->ChatTargetSeat = c.target;
        rig.chatBox.setText(c.typed);
        // The button has no flood guard, so all cases can run on one rig without moving the clock.
        rig.chat->SendButton_Click();
        EXPECT_TRUE(rig.chatBox.Text().isEmpty());
        const auto frames = rig.sent();
        ASSERT_EQ(frames.size(), c.sends ? 1u : 0u) << c.typed.toStdString();
        if (!c.sends) {
            // Nothing was sent, so the prefix must survive for another try; a line that goes out
            // clears it.
            EXPECT_EQ(rig.chat->ChatTargetPrefix, c.prefix);   // kept
            continue;
        }
        EXPECT_EQ(ChatRig::textOf(frames[0]), c.out);
        EXPECT_EQ(frames[0][3], 19);
        EXPECT_EQ(frames[0][11], c.offset11);
        EXPECT_TRUE(rig.chat->ChatTargetPrefix.isEmpty());
    }
}
