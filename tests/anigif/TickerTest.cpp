// The caption ticker of ucAniGIF1, and the deal intro that waits on it.
#include "GifTestUtil.h"

#include "anigif/ucAniGIF1.h"

#include <QCoreApplication>
#include <QLabel>
#include <gtest/gtest.h>

using namespace anigif;

namespace {

QString chars(int n)
{
    QString s;
    for (int i = 0; i < n; ++i)
        s += QChar(0x4E00 + i);   // one UTF-16 unit each
    return s;
}

} // namespace

TEST(CaptionTicker, PlacementAndFontSizeByLength)
{
    platform::TestClock clock;
    ucAniGIF1 c(clock);
    struct Case { int len; float show; float top; double size; } cases[] = {
        {20, 1.0f, 29.0f, 15}, {21, 1.0f, 19.0f, 15}, {31, 1.0f, 17.0f, 12},
        {20, 0.78125f, 22.65625f, 11}, {21, 0.78125f, 14.84375f, 11}, {31, 0.78125f, 13.28125f, 8},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.len);
        float show = k.show;
        c.getCaptionString(chars(k.len), show);
        EXPECT_FLOAT_EQ(c.LabelTop(), k.top);
        EXPECT_DOUBLE_EQ(c.lblFont()->font().pointSizeF(), k.size);
    }
}

TEST(CaptionTicker, BlankMovesLongTextsDown)
{
    platform::TestClock clock;
    ucAniGIF1 c(clock);
    float show = 1.0f;
    c.getCaptionString(chars(16), show);
    c.setName("x");
    c.setLblFontBlank(show);
    EXPECT_FLOAT_EQ(c.LabelTop(), 39.0f);
    EXPECT_EQ(c.outCaption(), "");
    c.getCaptionString(chars(15), show);
    c.setLblFontBlank(show);
    EXPECT_FLOAT_EQ(c.LabelTop(), 29.0f);
}

TEST(CaptionTicker, TicksRevealOneCharacterEach)
{
    platform::TestClock clock;
    ucAniGIF1 c(clock);
    float show = 1.0f;
    c.getTimerInv(142);
    QString text = QString::fromUtf8("飞鸽传书任务完成奖励金币");
    c.getCaptionString(text, show);
    c.setTimerEnable(true);
    clock.advance(141);
    EXPECT_EQ(c.outCaption(), "");
    clock.advance(1);
    EXPECT_EQ(c.outCaption(), text.left(1));
    clock.advance(142 * 2);
    EXPECT_EQ(c.outCaption(), text.left(3));
    clock.advance(142 * 40);
    EXPECT_EQ(c.outCaption(), text);   // complete; further ticks add nothing
    EXPECT_TRUE(c.TickerRunning());
    c.setTimerEnable(false);
    EXPECT_FALSE(c.TickerRunning());

    // After setName the ticks go on by position.
    c.getCaptionString(QString::fromUtf8("ABCDE"), show);
    c.setName("ZZ");
    c.setTimerEnable(true);
    clock.advance(142);
    EXPECT_EQ(c.outCaption(), "ZZC");
    // An empty text: nothing to add, and the blank caption equals it.
    c.getCaptionString(QString(), show);
    clock.advance(142 * 3);
    EXPECT_EQ(c.outCaption(), "");
}

TEST(CaptionTicker, CaptionThatTheNewTextDoesNotContinueIsBlanked)
{
    // Without a table reset in between, the old caption would never grow
    // into the new text and a wait for it would never end.
    platform::TestClock clock;
    ucAniGIF1 c(clock);
    float show = 1.0f;
    c.getTimerInv(142);
    c.getCaptionString(QString::fromUtf8("第一个任务的标题很长"), show);
    c.setName(QString::fromUtf8("第一个任务的标题很长"));
    c.getCaptionString(QString::fromUtf8("第二个"), show);
    EXPECT_EQ(c.outCaption(), "");
    // A prefix of the new text is kept and typed on.
    c.setName(QString::fromUtf8("第二"));
    c.getCaptionString(QString::fromUtf8("第二个"), show);
    EXPECT_EQ(c.outCaption(), QString::fromUtf8("第二"));
}

TEST(CaptionTicker, DealIntroWaitEnds)
{
    platform::TestClock clock;
    ucAniGIF1 gif(clock);
    gif.resize(4, 4);
    gif.show();
    using giftest::Bytes;
    Bytes scroll = giftest::header(4, 4, 2);
    for (int i = 0; i < 15; ++i) {
        giftest::gce(scroll, 1, 15);
        giftest::image(scroll, 0, 0, 4, 4, giftest::solid(4, 4, uint8_t(i % 4)));
    }
    giftest::trailer(scroll);
    Bytes still = giftest::header(4, 4, 2);
    giftest::image(still, 0, 0, 4, 4, giftest::solid(4, 4, 1));
    giftest::trailer(still);

    float show = 1.0f;
    const QString caption = QString::fromUtf8("飞鸽传书任务一二三四五");   // 11 characters
    gif.setLblFontBlank(show);
    gif.setLoops(0);
    ASSERT_TRUE(gif.LoadAnimatedGIF_Array(scroll));
    gif.getTimerInv(142);
    gif.getCaptionString(caption, show);
    int64_t t0 = clock.nowMs();
    clock.waitUntil([&] { return clock.nowMs() >= t0 + 600; }, 600);
    gif.setTimerEnable(true);
    clock.waitUntil([&] { return clock.nowMs() >= t0 + 2000; }, 1400);
    gif.setAction(2);
    EXPECT_EQ(gif.Action(), 2);
    ASSERT_TRUE(gif.LoadAnimatedGIF_Array(still));
    QCoreApplication::processEvents();   // the one-frame GIF paints once and clears
    EXPECT_EQ(gif.CurrentFrame(), 0);
    EXPECT_TRUE(clock.waitUntil([&] { return gif.outCaption() == caption; }, 10000));
    EXPECT_LE(clock.nowMs() - t0, 2300);
    gif.setTimerEnable(false);
}
