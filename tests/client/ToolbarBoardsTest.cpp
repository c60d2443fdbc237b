// The toolbar's board buttons on the assembled client: each toggles its
// board, centred on the table window by the board's own size.
#include "ClientRig.h"
#include "Click.h"

#include "chat/HeroBoard.h"
#include "chat/ScoreBoard.h"
#include "table/TableView.h"

#include <QApplication>

#include <gtest/gtest.h>

using namespace testsupport;

TEST(ToolbarBoards, ScoreAndHistoryButtonsToggleTheirBoardCentredOnTheTable)
{
    // Each screen size gets its own client, so no board state carries over; a failed ASSERT ends
    // the whole test, skipping the sizes after it.
    for (auto [w, h] : {std::pair{1280, 1024}, std::pair{800, 600}}) {
        SCOPED_TRACE(w);
        ClientRig rig(w, h);
        ASSERT_TRUE(rig.start(NoServerLine()));
        rig.form().setMinimized(false);
        const shell::MainForm& f = rig.form();
        table::TableView& v = rig.client->table().view();
        chat::Chat& chat = rig.client->chat();
        // The forms are held by reference, so the array is valid only while this pass's rig lives.
        struct Board {
            int button;
            platform::Form& form;
        } boards[] = {{5, chat.score().form}, {6, chat.hero().form}};
        for (Board& b : boards) {
            SCOPED_TRACE(b.button);
            Click(v.AnNiu[b.button].widget());
            ASSERT_TRUE(b.form.Visible());
            // A table at 100 and 800 wide with a board 300 wide expects 100 + (800 - 300) / 2 =
            // 350.
            EXPECT_DOUBLE_EQ(b.form.Left(), f.Left + (f.Width - b.form.Width()) / 2);
            EXPECT_DOUBLE_EQ(b.form.Top(), f.Top + (f.Height - b.form.Height()) / 2);
            // A board of zero width could still satisfy the centring sums, so its size is checked
            // separately.
            EXPECT_GT(b.form.Width(), 0);
            Click(v.AnNiu[b.button].widget());
            EXPECT_FALSE(b.form.Visible());
        }
    }
}
