// The seats' plates keep their designed size and font: a name, coins or a
// title too long for its plate is read in turns, in view of the player,
// under no other control; at 96 dpi and (run with --screen-dpi=120) where
// points are larger.
#include "OverflowChecks.h"

#include <gtest/gtest.h>

using namespace testsupport;

namespace {
struct OverflowInTurns : Overflow {};
} // namespace

// The longest names the records carry (a 12-character tag, a 16-character
// nickname) on every seat: the plate keeps its design and its font, and
// the name is read in turns, its start resting in view, then every part of
// it, its end resting in view, and back to its start. A name that fits
// stands still, with no timer running for it.
TEST_P(OverflowInTurns, LongestNamesAreReadWholeInTurns)
{
    const QString tag = u("江湖第一高手排行榜首名号"), nick = u("天下无双独孤求败风清扬令狐冲岳");
    ASSERT_EQ(Gbk(tag).size(), 24u);
    ASSERT_EQ(Gbk(nick).size(), 30u);
    const QString nick32 = nick + u("群");
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(t.view().Nid[i].OverflowPixels(), 0) << i;
        EXPECT_FALSE(t.view().Nid[i].TurnRunning()) << i << ": a short name";
    }

    TableRig r{GetParam().first, GetParam().second};
    table::TableView& v = r.view();
    // The plates as laid out before the names arrive.
    std::array<QSize, 3> plates;
    for (int i = 0; i < 3; ++i)
        plates[size_t(i)] = v.Nid[i].widget()->size();

    for (uint8_t bit : {1, 2, 4}) {
        protocol::Frame f = PlayerRecordFrame(1, bit, bit == 1 ? "user01" : bit == 2 ? "left02" : "right04");
        PutText(f, 16, Gbk(nick32));
        PutText(f, 184, Gbk(tag));
        r.dispatch(f);
    }
    r.showTable();
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(v.Nid[i].TurnRunning()) << i;
    const QString caption = "[" + tag + "] " + nick32;

    struct Seen {
        int lastScroll = 0, restAtStart = 0, restAtEnd = 0, covered = 0;
        bool end = false, backAtStart = false;
    };
    std::array<Seen, 3> seen;
    for (int step = 0; step < 600 && !(seen[0].backAtStart && seen[1].backAtStart && seen[2].backAtStart); ++step) {
        for (int i = 0; i < 3; ++i) {
            const platform::Label& l = v.Nid[i];
            const auto* q = qobject_cast<const QLabel*>(l.widget());
            ASSERT_EQ(q->text(), caption) << i;
            EXPECT_GE(QFontInfo(q->font()).pixelSize(), DesignPixels(l)) << i;
            EXPECT_EQ(q->size(), plates[size_t(i)]) << i << ": the plate keeps its size";
            // Laid out as the label lays it out: the whole caption on one
            // line, drawn from ScrollPixels left of the box's edge.
            const QRect room = l.CaptionRect();
            const QRect need = QFontMetrics(q->font()).boundingRect(room, int(q->alignment()), q->text());
            ASSERT_TRUE(room.contains(need)) << i << ": the text's own box cuts it at step " << step << ": needs "
                                             << need.x() << "," << need.y() << " " << need.width() << "x" << need.height()
                                             << " in " << room.x() << "," << room.y() << " " << room.width() << "x"
                                             << room.height();
            EXPECT_EQ(need.left(), -l.ScrollPixels()) << i;
            EXPECT_LE(need.height(), q->height()) << i;
            Seen& s = seen[size_t(i)];
            const int scroll = l.ScrollPixels();
            if (scroll < s.lastScroll) {
                EXPECT_TRUE(s.end) << i << ": back before the end was read";
                EXPECT_EQ(scroll, 0) << i;
                s.backAtStart = true;
            } else {
                EXPECT_LE(scroll - s.lastScroll, platform::Turns::StepPixels) << i << ": a jump skips text";
            }
            if (scroll == 0 && !s.end)
                ++s.restAtStart;
            if (scroll == l.OverflowPixels() && scroll > 0) {
                s.end = true;
                ++s.restAtEnd;
            }
            s.covered = std::max(s.covered, scroll + q->width());
            s.lastScroll = scroll;
            if (i == 0 && step == 0) {
                EXPECT_GE(need.width(), q->width() + 100) << "a name far wider than its plate";
                // Nothing lies over the part of the plate the name is read in.
                for (platform::ListBox* log : v.surface.Sysmsg)
                    EXPECT_FALSE(q->geometry().intersects(log->widget()->geometry()));
                EXPECT_FALSE(q->geometry().intersects(v.Chat.widget()->geometry()));
            }
        }
        if (step == 0 || (seen[0].restAtEnd == 1 && seen[0].lastScroll > 0))
            r.window()->grab().save(LookPath(step == 0 ? "names_start" : "names_end", GetParam().first >= 1024));
        r.rig.clock.advance(platform::Turns::StepMs);
        QApplication::processEvents();
    }
    for (int i = 0; i < 3; ++i) {
        const Seen& s = seen[size_t(i)];
        const QLabel* q = qobject_cast<const QLabel*>(v.Nid[i].widget());
        EXPECT_TRUE(s.backAtStart) << i;
        EXPECT_GE(s.covered, QFontMetrics(q->font()).horizontalAdvance(caption)) << i << ": its end never came in view";
        // Rests long enough to read a plate's width.
        EXPECT_GE(s.restAtStart * platform::Turns::StepMs, 1500) << i;
        EXPECT_GE(s.restAtEnd * platform::Turns::StepMs, 1500) << i;
    }

    // The two others leave and short names sit down, midway through a
    // turn of the own long name: theirs stand still; once the own seat's
    // name is short too, the timer stops.
    r.rig.clock.advance(platform::Turns::RestMs + 20 * platform::Turns::StepMs);
    r.dispatch(wire::PlayerLeft("left02"));
    r.dispatch(wire::PlayerLeft("right04"));
    r.dispatch(PlayerRecordFrame(1, 2, "left02"));
    r.dispatch(PlayerRecordFrame(1, 4, "right04"));
    r.rig.clock.advance(platform::Turns::StepMs * 4);
    EXPECT_TRUE(v.Nid[0].TurnRunning());
    for (int i = 1; i < 3; ++i) {
        EXPECT_FALSE(v.Nid[i].TurnRunning()) << i;
        EXPECT_EQ(v.Nid[i].ScrollPixels(), 0) << i;
        EXPECT_EQ(v.Nid[i].CaptionRect(), v.Nid[i].widget()->rect()) << i;
    }
    EXPECT_GT(v.Nid[0].ScrollPixels(), 0);
    v.Nid[0].setCaption(QStringLiteral("[VIP] Bo"));
    r.rig.clock.advance(platform::Turns::StepMs * 2);
    EXPECT_FALSE(v.Nid[0].TurnRunning());
    EXPECT_EQ(v.Nid[0].ScrollPixels(), 0);
}


// The seats' coins and titles, with a room's 12-digit coins and with the
// largest the record holds, and an 8-character title: each read whole or
// in turns, inside its seat's panel, clear of the system messages and the
// chat box that lie over the end of the own plates.
TEST_P(OverflowInTurns, SeatCoinsAndTitlesAreReadInView)
{
    const bool large = GetParam().first >= 1024;
    // Coins, little-endian at 96..103: 999999999999, then 2^64 - 1.
    const std::array<std::array<uint8_t, 8>, 2> coins = {{{0xFF, 0x0F, 0xA5, 0xD4, 0xE8, 0, 0, 0},
                                                          {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}}};
    for (const auto& c : coins) {
        TableRig r{GetParam().first, GetParam().second};
        for (uint8_t bit : {1, 2, 4}) {
            protocol::Frame f = PlayerRecordFrame(1, bit, bit == 1 ? "user01" : bit == 2 ? "left02" : "right04");
            for (size_t i = 0; i < 8; ++i)
                f[96 + i] = c[i];
            PutText(f, 112, Gbk(u("状元及第天下第一")));
            r.dispatch(f);
        }
        r.showTable();
        QApplication::processEvents();
        table::TableView& v = r.view();
        const std::string where = std::string(large ? "large" : "small") + (c[7] ? ", largest coins" : ", 12 digits");
        if (!c[7]) {
            ASSERT_EQ(v.Cash[1].Caption(), u("999999999999金币"));
        }
        for (int i = 0; i < 3; ++i) {
            for (const platform::Label* l : {&v.Cash[i], &v.Level[i], &v.Nid[i]}) {
                const std::string what = (l == &v.Cash[i] ? "Cash(" : l == &v.Level[i] ? "Level(" : "Nid(") +
                                         std::to_string(i) + "), " + where;
                ExpectCaptionRead(*l, DesignPixels(*l), what);
                ExpectUncovered(*l, {v.surface.Sysmsg[0], v.surface.Sysmsg[1], &v.Chat}, what);
                // Inside the seat's panel: the left one's frame at 328 of the
                // design grid, the right one's at 695.
                const double s = v.ScaleX;
                if (i == 1) {
                    EXPECT_LE(l->Left() + l->Width(), 328 * s) << what;
                } else if (i == 2) {
                    EXPECT_GE(l->Left(), 695 * s) << what;
                }
            }
        }
        r.window()->grab().save(LookPath(c[7] ? "seats_largest" : "seats_12digits", large));
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, OverflowInTurns, ::testing::Values(std::pair{1280, 1024}, std::pair{800, 600}),
                         [](const auto& info) { return info.param.first >= 1024 ? "Large" : "Small"; });
