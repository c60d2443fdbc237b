// The two controls as widgets on the virtual clock: remote loads.
#include "ControlFixture.h"

#include "TestSupport.h"
#include "HttpServer.h"

#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace giftest;
using namespace anigif;

// Loads GIFs by address into a ucAniGIF, from local files and from a test HTTP server, and follows
// each load through RemoteLoadFailure and RemoteLoadComplete. After starting a load, a test pumps
// the event loop until a total or the frame count reaches the value expected. The totals run on
// through a test, so its loads depend on their order: a step added in between shifts the numbers
// awaited after it.
TEST(AniGifControl, RemoteLoadChecksSizeAndSignature)
{
    QTemporaryDir dir;
    auto write = [&](const QString& name, const Bytes& data) {
        testsupport::WriteFile(dir.filePath(name), data);
        return QUrl::fromLocalFile(dir.filePath(name)).toString();
    };
    Fixture<ucAniGIF> f;
    f.c.setDelayAnimation(0);
    int failures = 0, completes = 0;
    bool cancel = false;
    float gw = 0, gh = 0;
    f.c.RemoteLoadFailure = [&] { ++failures; };
    f.c.RemoteLoadComplete = [&](float w, float h, bool& c) { ++completes; gw = w; gh = h; c = cancel; };

    f.c.LoadAnimatedGIF_Remote(write("short.gif", Bytes(14, 'G')));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return failures == 1; }));
    // Only the first byte differs from a GIF that loads, so the signature alone can be what fails
    // it.
    Bytes notGif = threeFrames({100, 100, 100});
    notGif[0] = 'X';
    f.c.LoadAnimatedGIF_Remote(write("bad.gif", notGif));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return failures == 2; }));
    // A plain path this time, not a file URL as write() returns; the file was never made.
    f.c.LoadAnimatedGIF_Remote(dir.filePath("missing.gif"));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return failures == 3; }));

    f.c.LoadAnimatedGIF_Remote(write("good.gif", threeFrames({100, 100, 100})));
    // Waits for the frames rather than for the event: RemoteLoadComplete can still cancel, so it
    // comes before the GIF is taken over.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return f.c.FrameCount() == 3; }));
    EXPECT_EQ(completes, 1);
    EXPECT_EQ(gw, 4.0f);
    EXPECT_EQ(gh, 4.0f);
    // A handler that cancels keeps the animation that runs.
    cancel = true;
    f.c.LoadAnimatedGIF_Remote(write("other.gif", oneFrame()));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return completes == 2; }));
    // The refused GIF has one frame, so a count of 3 shows that the earlier one is still loaded,
    // and Action 1 that it still plays.
    EXPECT_EQ(f.c.FrameCount(), 3);
    EXPECT_EQ(f.c.Action(), 1);
}

namespace {

// The bytes are copied, so a temporary GIF may be passed in.
QByteArray asBytes(const Bytes& b)
{
    return QByteArray(reinterpret_cast<const char*>(b.data()), qsizetype(b.size()));
}

// Adds a server and two totals to the plain fixture. The completion handler leaves its bool
// untouched, so no load is cancelled here.
struct RemoteFixture : Fixture<ucAniGIF> {
    testsupport::HttpServer http;
    int failures = 0, completes = 0;
    RemoteFixture()
    {
        c.setDelayAnimation(0);
        c.RemoteLoadFailure = [this] { ++failures; };
        c.RemoteLoadComplete = [this](float, float, bool&) { ++completes; };
    }
    bool requested(const QByteArray& path) const
    {
        return std::find(http.requested.begin(), http.requested.end(), path) != http.requested.end();
    }
};

} // namespace

TEST(AniGifControl, ARemoteLoadReplacedWhileRunningIsNoFailure)
{
    RemoteFixture f;
    f.http.answers["/slow.gif"] = {200, "image/gif", {}, true};
    f.http.answers["/good.gif"] = {200, "image/gif", asBytes(threeFrames({100, 100, 100}))};

    f.c.LoadAnimatedGIF_Remote(f.http.url("/slow.gif"));
    // The server must have been asked before the next call; otherwise the test might replace a
    // load that never got under way.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return f.requested("/slow.gif"); }));
    f.c.LoadAnimatedGIF_Remote(f.http.url("/good.gif"));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return f.c.FrameCount() == 3; }));
    // One more round of events, so that a late failure from the replaced load would be counted
    // before the check.
    QCoreApplication::processEvents();
    EXPECT_EQ(f.failures, 0);
    EXPECT_EQ(f.completes, 1);
}

TEST(AniGifControl, ARemoteDownloadBeyondTheCapIsStoppedAndFails)
{
    // A GIF's header followed by more than the cap, announced or not.
    Bytes head = oneFrame();
    // The padding alone is as long as the cap, so the whole is over it by the length of the small
    // GIF in front.
    QByteArray big = asBytes(head) + QByteArray(AniGifControl::MaxRemoteBytes, '\0');
    QByteArray atCap = asBytes(head);
    // Here the padding makes up the difference, so the total is exactly the cap. The zeros follow
    // the GIF's trailer, and the file still loads as one frame.
    atCap += QByteArray(AniGifControl::MaxRemoteBytes - atCap.size(), '\0');
    RemoteFixture f;
    f.http.answers["/announced.gif"] = {200, "image/gif", big};
    // With no length announced, the excess shows only as the bytes come in, so the control has to
    // count them.
    f.http.answers["/unannounced.gif"] = {200, "image/gif", big, false, true};
    f.http.answers["/at-cap.gif"] = {200, "image/gif", atCap, false, true};

    f.c.LoadAnimatedGIF_Remote(f.http.url("/announced.gif"));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return f.failures == 1; }));
    f.c.LoadAnimatedGIF_Remote(f.http.url("/unannounced.gif"));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return f.failures == 2; }));
    EXPECT_EQ(f.completes, 0);
    EXPECT_EQ(f.c.FrameCount(), 0);

    // Exactly the cap still loads.
    f.c.LoadAnimatedGIF_Remote(f.http.url("/at-cap.gif"));
    ASSERT_TRUE(testsupport::pumpUntil([&] { return f.completes == 1; }));
    EXPECT_EQ(f.failures, 2);
    EXPECT_EQ(f.c.FrameCount(), 1);

    // A local path is read, not downloaded: it may be as large as a file
    // the control loads, and past that it fails as well.
    QTemporaryDir dir;
    const QString local = dir.filePath("big.gif");
    testsupport::WriteFile(local, big);
    f.c.LoadAnimatedGIF_Remote(local);
    // The same bytes that failed twice over HTTP complete from disk: the download cap does not
    // apply to local paths.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return f.completes == 2; }));
    EXPECT_EQ(f.failures, 2);
    EXPECT_EQ(f.c.FrameCount(), 1);
    const QString huge = dir.filePath("huge.gif");
    {
        // The file is closed at the end of this block, which writes out what is buffered before
        // the control reads it.
        QFile h(huge);
        ASSERT_TRUE(h.open(QIODevice::WriteOnly));
        h.write(asBytes(head));
        // One byte past the limit, behind the start of a valid GIF, so size is the only reason to
        // fail.
        ASSERT_TRUE(h.resize(AniGifControl::MaxLocalBytes + 1));   // sparse: no disk taken
    }
    f.c.LoadAnimatedGIF_Remote(QUrl::fromLocalFile(huge).toString());
    ASSERT_TRUE(testsupport::pumpUntil([&] { return f.failures == 3; }));
    EXPECT_EQ(f.completes, 2);
}

