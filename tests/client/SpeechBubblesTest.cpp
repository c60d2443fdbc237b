// Quick phrases in the speech bubbles of the running client: how long a
// bubble stays at the pace of the table's timers, and that a faded bubble
// leaves nothing on the screen.
#include "ClientRig.h"
#include "Utf8.h"
#include "TableRig.h"
#include "WireFrames.h"

#include "chat/SpeakBox.h"
#include "platform/core/Gbk.h"

#include <QFile>
#include <QWidget>

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

struct SpeechBubbles : ::testing::Test {
    TableRig t;
    void SetUp() override
    {
        WriteFile(t.rig.dir.filePath(QStringLiteral("chat.ini")), platform::ToGbk(u("[Phrase1]\r\nnum=1\r\n1=快点吧\r\n")));
    }

    chat::frmSpeakBox* bubble(int seat) { return t.rig.client->chat().speakBoxes().find(static_cast<int16_t>(seat)); }
};

} // namespace

// The fade is 329 steps of a 1 ms timer, which fires once a 15.625 ms
// system tick: step 328 (alpha 2) comes 5125 ms after the phrase, the last
// step 5140.625 ms after it.
TEST_F(SpeechBubbles, APhraseStaysForItsFadeStepsAndTheFadedBubbleLeavesNothing)
{
    t.seat();
    t.showTable();
    t.dispatch(wire::Chat(1, platform::ToGbk(u("我说道： 快点吧")).toStdString(), 0, 1, 1));   // the own echo
    t.dispatch(wire::Chat(2, platform::ToGbk(u("左说道： 快点吧")).toStdString(), 0, 1, 1));   // the left seat
    const int64_t t0 = t.rig.clock.nowMs();
    double shownLeft[2] = {};
    for (int seat : {0, 1}) {
        ASSERT_NE(bubble(seat), nullptr) << seat;
        shownLeft[seat] = bubble(seat)->form.Left();
    }

    t.rig.clock.advance(5125 - (t.rig.clock.nowMs() - t0));
    for (int seat : {0, 1}) {
        chat::frmSpeakBox& b = *bubble(seat);
        EXPECT_TRUE(b.form.widget()->isVisible()) << seat;
        EXPECT_EQ(b.labPhrase.Caption(), u("快点吧")) << seat;
        EXPECT_DOUBLE_EQ(b.form.Left(), shownLeft[seat]) << seat;
        EXPECT_EQ(b.form.Alpha(), 2) << seat;
    }

    t.rig.clock.advance(5141 - (t.rig.clock.nowMs() - t0));
    for (int seat : {0, 1}) {
        chat::frmSpeakBox& b = *bubble(seat);
        EXPECT_FALSE(b.tmrFadeIn.Enabled()) << seat;
        EXPECT_TRUE(b.labPhrase.Caption().isEmpty()) << seat;
        // A window manager keeps part of an off-screen window on the screen,
        // drawn opaque without a compositor: the window is not shown at all.
        EXPECT_FALSE(b.form.widget()->isVisible()) << seat;
    }

    // The next phrase shows the same window again at its place.
    t.dispatch(wire::Chat(2, platform::ToGbk(u("左说道： 快点吧")).toStdString(), 0, 1, 1));
    EXPECT_TRUE(bubble(1)->form.widget()->isVisible());
    EXPECT_DOUBLE_EQ(bubble(1)->form.Left(), shownLeft[1]);
    EXPECT_EQ(bubble(1)->labPhrase.Caption(), u("快点吧"));
}
