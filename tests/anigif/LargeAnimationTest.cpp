// Large lawful animations, screen recordings as Pillow writes them (made
// at run time, once for all cases): every frame as Pillow composes it,
// within the load's budget, opaque on a canvas and see-through on a canvas
// with its mask; the dump tool on large files.
#include "GifTestUtil.h"

#include "TestSupport.h"
#include "anigif/core/Composite.h"
#include "anigif/ucAniGIF.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

using namespace giftest;
using namespace anigif;

namespace {

struct Size {
    int width, height, frames;
    bool transparent;   // a see-through background: a canvas with a mask
    std::string name() const
    {
        return std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(frames) +
               (transparent ? " see-through" : "");
    }
};
// 128 frames of 1920 x 1080 used to be refused, 125 to 127 lost their
// canvas; 900 of 640 x 480 were refused.
constexpr Size kRecordings[] = {
    {1920, 1080, 128, false}, {1920, 1080, 128, true}, {1920, 1080, 300, false}, {640, 480, 900, false}};

} // namespace

TEST(LargeAnimation, EveryFrameOfAScreenRecordingAsPillowComposesIt)
{
    for (const Size& z : kRecordings) {
        SCOPED_TRACE(z.name());
        const ScreenRecording& rec = screenRecording(z.width, z.height, z.frames, z.transparent);
        ASSERT_EQ(rec.pillowCrc.size(), 14u) << "Pillow did not write or read " << rec.path;
        // In Pillow's reading the later frames repeat as their bytes do
        // (frame 2 stands on frame 1, which the later ones do not see).
        for (int n = 3 + rec.distinct; n <= 14; ++n)
            ASSERT_EQ(rec.pillowCrc[size_t(n - 1)], rec.pillowCrc[size_t(n - 1 - rec.distinct)]) << n;
        const Bytes gif = readFile(rec.path);

        // As a control the size of the screen holds it.
        HeadlessHost host;
        host.width = z.width;
        host.height = z.height;
        AniGifEngine e(host);
        e.Stretch = 4;
        e.GifBuffer = gif;
        ASSERT_EQ(e.LoadGIFBuffer(), z.frames);
        EXPECT_EQ(e.LoadReport(), "");
        EXPECT_TRUE(e.FramesOnDemand());
        EXPECT_TRUE(e.Canvas());
        EXPECT_EQ(e.Mask() != nullptr, z.transparent);
        EXPECT_LE(e.HeldBytes(), 64LL * 1024 * 1024);
        e.ClearGIF();

        int frame = 0;
        std::string report;
        const bool loaded = ComposeEachFrame(gif, ComposeOptions{}, [&](const ComposedFrame& f) {
            ++frame;
            ASSERT_EQ(f.width, z.width);
            ASSERT_EQ(f.height, z.height);
            EXPECT_EQ(rec.crcOf(f.argb.data(), size_t(f.width)), rec.crc(frame)) << "frame " << frame;
        }, &report);
        EXPECT_TRUE(loaded);
        EXPECT_EQ(report, "");
        EXPECT_EQ(frame, z.frames);
    }
}

namespace {

struct Recorder : ucAniGIF {
    using ucAniGIF::ucAniGIF;
    std::vector<std::pair<int, uint32_t>> paints;   // frame, CRC of the picture
    std::function<uint32_t(const uint32_t*, size_t)> crcOf;

protected:
    void paintEvent(QPaintEvent* e) override
    {
        ucAniGIF::paintEvent(e);
        const QImage& p = shownPicture();
        if (!p.isNull() && CurrentFrame() != 0)
            paints.push_back(
                {CurrentFrame(), crcOf(reinterpret_cast<const uint32_t*>(p.constBits()), size_t(p.bytesPerLine() / 4))});
    }
};

} // namespace

TEST(LargeAnimation, AControlPlaysAScreenRecordingWhole)
{
    // At scale 1.0 (actual size on a window as large) each frame as Pillow
    // composes it; shrunk into 960 x 540 (Stretch 2) each as the painter
    // makes it without a window.
    struct Case {
        bool transparent;
        int stretch, w, h;
    } cases[] = {{false, 4, 1920, 1080}, {true, 4, 1920, 1080}, {false, 2, 960, 540}, {true, 2, 960, 540}};
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.transparent ? "see-through" : "opaque") + " stretch " + std::to_string(k.stretch));
        const ScreenRecording& rec = screenRecording(1920, 1080, 128, k.transparent);
        ASSERT_FALSE(rec.pillowCrc.empty());
        std::vector<uint32_t> want;   // per frame, 1-based
        if (k.stretch == 4) {
            for (int n = 1; n <= 128; ++n)
                want.push_back(rec.crc(n));
        } else {
            ComposeOptions o;
            o.stretch = k.stretch;
            o.width = k.w;
            o.height = k.h;
            ComposeEachFrame(readFile(rec.path), o, [&](const ComposedFrame& f) {
                want.push_back(crc32Rgba(f.argb.data(), size_t(f.width), f.width, f.height));
            });
            ASSERT_EQ(want.size(), 128u);
        }
        platform::TestClock clock;
        QWidget window;
        window.resize(1920, 1080);
        Recorder c(clock, &window);
        c.crcOf = [&](const uint32_t* argb, size_t stride) {
            return k.stretch == 4 ? rec.crcOf(argb, stride) : crc32Rgba(argb, stride, k.w, k.h);
        };
        c.setGeometry(0, 0, k.w, k.h);
        c.setStretch(k.stretch);
        window.show();
        QCoreApplication::processEvents();
        ASSERT_TRUE(c.LoadAnimatedGIF_File(QString::fromStdString(rec.path)));
        EXPECT_EQ(c.FrameCount(), 128);
        EXPECT_EQ(c.LoadReport(), QString());
        EXPECT_EQ(c.engine().Mask() != nullptr, k.transparent);
        QCoreApplication::processEvents();
        for (int t = 0; t < 129; ++t)
            clock.advance(100);   // one pass, and frame 1 again
        std::vector<int> shown;
        for (const auto& [frame, crc] : c.paints) {
            if (shown.empty() || shown.back() != frame)
                shown.push_back(frame);
            EXPECT_EQ(crc, want[size_t(frame - 1)]) << "frame " << frame;
        }
        ASSERT_EQ(shown.size(), 129u);
        for (int n = 1; n <= 128; ++n)
            EXPECT_EQ(shown[size_t(n - 1)], n);
    }
}

TEST(LargeAnimation, TheDumpToolWritesWhatTheControlShowsAndFailsWhereItCannot)
{
    // A 6000 x 5000 still the control shows; two pixels on an extent whose
    // canvas does not fit beside a whole kept picture, which the tool paints
    // band by band as the control does; two pixels on an extent whose canvas
    // is over the cap, of which the control shows frame 1 alone.
    Bytes still = header(6000, 5000, 1);
    emptyImage(still, 0, 0, 6000, 5000);
    trailer(still);
    struct Case {
        const char* what;
        Bytes gif;
        int exit;
        int pngs;
        const char* says;
        int width() const { return gif[6] | gif[7] << 8; }
        int height() const { return gif[8] | gif[9] << 8; }
    } cases[] = {
        {"a 6000 x 5000 still", still, 0, 1, "wrote 1 frames"},
        {"two pixels on 6000 x 4500", noPixelGif(6000, 4500, {{0, 0, 1, 1, 3}, {5999, 4499, 1, 1, 3}}), 0, 2,
         "wrote 2 frames"},
        {"two pixels on 12000 x 8000", noPixelGif(12000, 8000, {{0, 0, 1, 1, 3}, {11999, 7999, 1, 1, 3}}), 1, 1,
         "frames 2 to 2 are not shown"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString in = dir.filePath(QStringLiteral("in.gif"));
        testsupport::WriteFile(in, c.gif);
        QProcess dump;
        dump.setProcessChannelMode(QProcess::MergedChannels);
        dump.start(QStringLiteral(TC_GIFDUMP), {in, QStringLiteral("--png"), dir.filePath(QStringLiteral("out"))});
        ASSERT_TRUE(dump.waitForFinished(60000));
        const QString said = QString::fromUtf8(dump.readAll());
        EXPECT_EQ(dump.exitCode(), c.exit) << said.toStdString();
        EXPECT_TRUE(said.contains(QLatin1String(c.says))) << said.toStdString();
        const QStringList pngs = QDir(dir.filePath(QStringLiteral("out"))).entryList({QStringLiteral("*.png")});
        ASSERT_EQ(pngs.size(), c.pngs);
        // The size as the file says it: a picture this large is past what
        // QImage reads by default.
        const QSize first = QImageReader(dir.filePath(QStringLiteral("out/1.png"))).size();
        EXPECT_EQ(first, QSize(c.width(), c.height()));
    }
}
