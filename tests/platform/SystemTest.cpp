/*
 * Checks the facts the program asks of its surroundings: screen size, translucent popups, the
 * joined command line and whether another copy is running. Screen and system version are set by
 * hand, so the expected values don't depend on the machine, and the instance locks live in a
 * temporary folder.
 */
#include "platform/SingleInstance.h"
#include "platform/System.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace platform;

TEST(System, ScreenSizeInTwipsWithOverride)
{
    System sys;
    struct Case {
        QSize px;
        double w, h;
    };
    // Fifteen twips a pixel on both axes: 1280 x 15 = 19200 and 1024 x 15 = 15360.
    for (const Case& c : {Case{{1280, 1024}, 19200, 15360}, Case{{1024, 768}, 15360, 11520},
                          Case{{800, 600}, 12000, 9000}, Case{{1280, 720}, 19200, 10800}}) {
        sys.setScreenPixels(c.px);
        EXPECT_DOUBLE_EQ(sys.ScreenWidth(), c.w);
        EXPECT_DOUBLE_EQ(sys.ScreenHeight(), c.h);
    }
    sys.clearScreenOverride();
    EXPECT_GT(sys.ScreenWidth(), 0);
}

TEST(System, TranslucencyOnlyOnNt5AndOffByDefault)
{
    System sys;
    EXPECT_FALSE(sys.TranslucentPopups());
    struct Case {
        OsVersion v;
        bool translucent;
    };
    // Platform 2 with major version 5 is needed, whatever the minor; 6 is refused as well as 4.
    for (const Case& c : {Case{{2, 5, 1}, true}, Case{{2, 5, 0}, true}, Case{{2, 6, 1}, false},
                          Case{{2, 4, 0}, false}, Case{{1, 5, 0}, false}}) {
        sys.setOsVersion(c.v);
        EXPECT_EQ(sys.TranslucentPopups(), c.translucent) << c.v.platformId << "." << c.v.major;
    }
}

TEST(System, CommandLineIsTheArgumentsJoinedAndTrimmed)
{
    EXPECT_EQ(System(QStringList{"u1$key$127.0.0.1$", "7000$"}).CommandLine(), "u1$key$127.0.0.1$ 7000$");
    // One space joins the arguments, and trimming takes only the outer ends.
    EXPECT_EQ(System(QStringList{"  a$", "b$  "}).CommandLine(), "a$ b$");
    EXPECT_EQ(System(QStringList{}).CommandLine(), "");
    EXPECT_EQ(System(QStringList{" "}).CommandLine(), "");
}

TEST(SingleInstance, SecondCopySeesTheFirstUntilItEnds)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Held by pointer so that the first copy can be ended in mid-test.
    auto first = std::make_unique<SingleInstance>("torvn", dir.path());
    SingleInstance second("torvn", dir.path());
    SingleInstance other("othergame", dir.path());
    EXPECT_TRUE(first->tryLock());
    EXPECT_TRUE(first->tryLock());   // holding it already
    EXPECT_TRUE(second.alreadyRunning());
    // The lock goes by name, so another program in the same folder isn't blocked.
    EXPECT_TRUE(other.tryLock());
    EXPECT_TRUE(first->lockPath().startsWith(dir.path()));
    first.reset();   // the first copy ends
    EXPECT_FALSE(second.alreadyRunning());
    EXPECT_TRUE(second.tryLock());
}
