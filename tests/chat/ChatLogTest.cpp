// The chat log window: opening and closing, Alt then C, the layout by
// scale and system version.
#include "ChatRig.h"
#include "RowBreaks.h"
#include "Mouse.h"

#include "chat/ChatLog.h"
#include "chat/QuickPhrases.h"

#include <gtest/gtest.h>

using chattest::ChatRig;

// Opens, closes and fills the chat log window through Chat's handlers and real clicks, then checks
// visibility, layout and rows. Each test starts from a fresh ChatRig, since window state and the
// remembered keys live in its Chat. Scale and system version are set on the rig before the log is
// asked for, because size, font and translucency follow from them. Text arrives either as a
// relayed frame through ReceiveChatMessage, which wraps it, or straight into the list.
TEST(ChatLog, LabelTogglesAndClosesThePhraseWindow)
{
    ChatRig rig;
    chat::Talk& log = rig.chat->talk();
    rig.chat->Lbchat_Click();
    EXPECT_TRUE(log.Visible());
    EXPECT_TRUE(log.form.TopMost());
    EXPECT_DOUBLE_EQ(log.form.Left(), 120 + 0.3 * 15360);
    EXPECT_DOUBLE_EQ(log.form.Top(), 300 + 0.685 * 11520);
    rig.chat->Lbchat_Click();
    EXPECT_FALSE(log.Visible());

    rig.chat->imgword_Click(1);
    rig.chat->Lbchat_Click();
    EXPECT_FALSE(rig.chat->phrases().Visible());
    EXPECT_TRUE(log.Visible());

    chattest::click(log.Label1.widget(), QPoint(5, 5));
    EXPECT_FALSE(log.Visible());
}

// The codes are 18 for Alt, 67 for C, 65 for A and 112 for F1. The two keys work in either order,
// but a different key between them breaks the pair.
TEST(ChatLog, AltThenCInTheLogClosesIt)
{
    struct Case {
        const char* what;
        std::vector<int> keys;
        bool closes;
    } cases[] = {
        {"Alt then C", {18, 67}, true},
        {"C then Alt", {67, 18}, true},
        {"Alt, another key, C", {18, 65, 67}, false},
        {"F1 between", {18, 112, 67}, false},
    };
    for (const Case& c : cases) {
        // A new rig for each case, as ChatKeyState would otherwise carry a half-finished pair into
        // the next one.
        ChatRig rig;
        rig.chat->Lbchat_Click();
        ASSERT_TRUE(rig.chat->talk().Visible());
        for (int k : c.keys)
            rig.chat->Text1_KeyDown(k);
        EXPECT_EQ(!rig.chat->talk().Visible(), c.closes) << c.what;
        // Closing clears both slots. In the broken sequences the key in between has dropped Alt,
        // so only the final C is remembered, in the second slot.
        EXPECT_EQ(rig.chat->ChatKeyState, (std::array<int16_t, 2>{0, c.closes ? int16_t(0) : int16_t(1)})) << c.what;
    }
}

TEST(ChatLog, LayoutByScaleAndTranslucencyBySystem)
{
    {
        ChatRig rig;
        chat::Talk& log = rig.chat->talk();
        // Forms are measured in twips, 15 to a pixel at 96 dpi, so 4845 by 2580 is 323 by 172
        // pixels.
        EXPECT_DOUBLE_EQ(log.form.Width(), 4845);
        EXPECT_DOUBLE_EQ(log.form.Height(), 2580);
        EXPECT_EQ(log.Text1.pixelRect(), QRect(20, 21, 280, 132));
        EXPECT_EQ(log.form.Alpha(), 255);
        // 12 px rows at 96 dpi, whatever the widest row: a long one wraps.
        EXPECT_DOUBLE_EQ(log.Text1.FontSize(), 9);
        EXPECT_EQ(log.Text1.FontPixelSize(), 0);
    }
    {
        ChatRig rig;
        // Both settings come before talk(), as the window takes its layout and translucency from
        // them.
        rig.geometry.ScaleX = rig.geometry.ScaleY = 0.78125f;
        rig.system.setOsVersion({2, 5, 1});
        chat::Talk& log = rig.chat->talk();
        EXPECT_DOUBLE_EQ(log.form.Width(), 3765);
        EXPECT_DOUBLE_EQ(log.form.Height(), 2040);
        EXPECT_DOUBLE_EQ(log.Text1.Left(), 14);
        EXPECT_DOUBLE_EQ(log.Text1.Top(), 18.5);
        EXPECT_DOUBLE_EQ(log.Text1.Width(), 219);
        EXPECT_DOUBLE_EQ(log.Text1.Height(), 106);
        // The picture matches the form: 3765 / 15 = 251 and 2040 / 15 = 136.
        EXPECT_EQ(log.form.Picture().size(), QSize(251, 136));
        EXPECT_DOUBLE_EQ(log.Text1.FontSize(), 8.25);   // 11 px at 96 dpi
        // Zero means that the font is held in points and not fixed in pixels: 8.25 * 96 / 72 gives
        // the 11 pixels.
        EXPECT_EQ(log.Text1.FontPixelSize(), 0);
        // The first block sets no system version and stays opaque at 255; with the version set
        // here both the log and the phrase window use 200.
        EXPECT_EQ(log.form.Alpha(), 200);
        chat::huifu& w = rig.chat->phrases();
        EXPECT_DOUBLE_EQ(w.List1.Width(), 3285);
        EXPECT_DOUBLE_EQ(w.List1.Height(), 1815);
        EXPECT_DOUBLE_EQ(w.List2.FontSize(), 12);
        EXPECT_EQ(w.form.Alpha(), 200);
    }
}

// Lines with marks beside words, as the server's system texts reach the
// log on the large and the small table: cut at the log's width, no word
// that fits a row cut, no mark parted from its word.
TEST(ChatLog, RowsKeepWordsAndMarksTogetherAtBothScales)
{
    for (const float scale : {1.0f, 0.78125f}) {
        ChatRig rig;
        rig.geometry.ScaleX = rig.geometry.ScaleY = scale;
        platform::ListBox& log = rig.chat->talk().Text1;
        for (const QString& line : testsupport::LinesWithMarks()) {
            // The log keeps the rows of earlier lines, so the count before the message marks where
            // the new rows begin.
            const int first = log.ListCount();
            // Seat byte 0x10 has sender 0, which makes the line a system text.
            rig.chat->ReceiveChatMessage(ChatRig::incoming(0x10, line));
            QStringList rows;
            for (int i = first; i < log.ListCount(); ++i)
                rows << log.List(i);
            // A line that fits one row would prove nothing about where rows are cut.
            EXPECT_GE(rows.size(), 2) << scale << ": " << line.toStdString();
            // The rows are judged with the list's own font and row width, as these decide what
            // fits.
            const QStringList faults = testsupport::RowBreakFaults(rows, line, log.widget()->font(), log.RowRoom());
            EXPECT_TRUE(faults.isEmpty()) << scale << ": " << faults.join(QLatin1Char('\n')).toStdString();
        }
    }
}

TEST(ChatLog, ClickedRowBecomesTheTooltip)
{
    ChatRig rig;
    chat::Talk& log = rig.chat->talk();
    log.form.Show();
    log.Text1.AddItem("first <b>row</b>");
    log.Text1.AddItem("second");
    chattest::clickRow(log.Text1, 0);
    // Qt shows a tooltip that looks like markup as rich text. The list therefore returns the raw
    // row, while the text handed to the widget must no longer contain the tag.
    EXPECT_EQ(log.Text1.ToolTipText(), "first <b>row</b>");
    EXPECT_FALSE(log.Text1.widget()->toolTip().contains("<b>"));   // shown as typed
}
