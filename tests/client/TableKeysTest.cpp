// The keys of the assembled client, pressed on the table picture, the chat
// box and the chat log's list as key events on their widgets.
#include "ClientRig.h"
#include "Click.h"

#include "chat/ChatLog.h"
#include "chat/QuickPhrases.h"
#include "table/TableView.h"

#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

void key(QWidget* w, int qtKey)
{
    QKeyEvent down(QEvent::KeyPress, qtKey, Qt::NoModifier);
    QApplication::sendEvent(w, &down);
    QKeyEvent up(QEvent::KeyRelease, qtKey, Qt::NoModifier);
    QApplication::sendEvent(w, &up);
}

struct TableKeys : ::testing::Test {
    ClientRig rig;
    void SetUp() override { ASSERT_TRUE(rig.start(NoServerLine())); }
    table::TableView& view() { return rig.client->table().view(); }
    chat::Chat& chat() { return rig.client->chat(); }
    QWidget* table() { return rig.client->table().Pic1.widget(); }
    QWidget* logList() { return chat().talk().Text1.widget(); }
    bool logShown() { return chat().talkMade() && chat().talk().Visible(); }
    bool phrasesShown() { return chat().phrasesMade() && chat().phrases().Visible(); }
};

} // namespace

TEST_F(TableKeys, AltThenCOnTheTableOpensTheLog)
{
    struct Case {
        const char* what;
        std::vector<int> keys;
        bool opens;
    } cases[] = {
        {"Alt then C", {Qt::Key_Alt, Qt::Key_C}, true},
        {"C then Alt", {Qt::Key_C, Qt::Key_Alt}, true},
        {"Alt, another key, C", {Qt::Key_Alt, Qt::Key_A, Qt::Key_C}, false},
        {"Alt, Esc, C", {Qt::Key_Alt, Qt::Key_Escape, Qt::Key_C}, true},
    };
    for (const Case& c : cases) {
        if (logShown())
            chat().talk().Hide();
        view().ChatKeyState = {0, 0};
        for (int k : c.keys)
            key(table(), k);
        EXPECT_EQ(logShown(), c.opens) << c.what;
    }
}

TEST_F(TableKeys, AltThenCLeavesAnOpenLogAndThePhrasesOpen)
{
    Click(view().imgword2.widget());
    ASSERT_TRUE(phrasesShown());
    key(table(), Qt::Key_Alt);
    key(table(), Qt::Key_C);
    ASSERT_TRUE(logShown());
    EXPECT_TRUE(phrasesShown());
    key(table(), Qt::Key_Alt);
    key(table(), Qt::Key_C);
    EXPECT_TRUE(logShown());   // the keys on the table never close it
    EXPECT_TRUE(phrasesShown());
}

TEST_F(TableKeys, TheTableAndTheLogKeepTheSameAltAndCFlags)
{
    key(table(), Qt::Key_Alt);
    key(table(), Qt::Key_C);
    ASSERT_TRUE(logShown());
    // Alt on the table, C in the log's list: the log closes.
    key(table(), Qt::Key_Alt);
    key(logList(), Qt::Key_C);
    EXPECT_FALSE(logShown());
    EXPECT_EQ(view().ChatKeyState, (std::array<int16_t, 2>{0, 0}));
    // Alt in the log, C on the table: it opens again.
    chat().talk().Open();
    key(logList(), Qt::Key_Alt);
    chat().talk().Hide();
    key(table(), Qt::Key_C);
    EXPECT_TRUE(logShown());
}

TEST_F(TableKeys, F1InTheChatBoxHidesTheDepartureDialogWithoutClosingIt)
{
    rig.form().setMinimized(false);
    rig.form().ShowOtherExit(QString::fromUtf8("有玩家离开"));
    Click(view().imgword2.widget());
    ASSERT_TRUE(rig.form().dialogs.otherExitShown());
    key(view().Chat.widget(), Qt::Key_F1);
    EXPECT_TRUE(rig.form().minimized());
    EXPECT_FALSE(rig.form().dialogs.otherExitShown());
    ASSERT_NE(rig.form().dialogs.otherExitWindow(), nullptr);   // hidden, not unloaded
    EXPECT_EQ(rig.form().dialogs.otherExitText(), QString::fromUtf8("有玩家离开"));
    EXPECT_TRUE(phrasesShown());   // the chat box's F1 leaves the phrases open

    // On the table picture F1 leaves the departure dialog as it is.
    rig.form().setMinimized(false);
    rig.form().dialogs.otherExitWindow()->form.setVisible(true);
    key(table(), Qt::Key_F1);
    EXPECT_TRUE(rig.form().dialogs.otherExitShown());
    EXPECT_FALSE(phrasesShown());
}
