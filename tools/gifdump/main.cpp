// gifdump: shows what the animated picture control makes of a GIF file:
// the frame records, the loop count and the extent, and with --png DIR every
// composited frame as DIR/<n>.png (1-based). It exits nonzero when it cannot
// write every frame the file holds as the control composes it.
#include "anigif/core/Composite.h"
#include "anigif/core/GifReader.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

namespace {

int usage()
{
    std::fprintf(stderr, "usage: gifdump FILE.gif [--png DIR] [--mirror 0-3]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    std::string file, pngDir;
    int mirror = 0;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--png" && i + 1 < argc)
            pngDir = argv[++i];
        else if (a == "--mirror" && i + 1 < argc)
            mirror = std::atoi(argv[++i]) & 3;
        else if (!a.empty() && a[0] != '-' && file.empty())
            file = a;
        else
            return usage();
    }
    if (file.empty())
        return usage();
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "gifdump: cannot read %s\n", file.c_str());
        return 1;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

    anigif::GifIndex idx;
    int n = anigif::ParseGIFBlocks(bytes, idx);
    std::printf("frames %d\nloops %d\nextent %d x %d\n", n, idx.loops, idx.GifWidth, idx.GifHeight);
    for (int i = 0; i < n; ++i) {
        const auto& f = idx.Frames[size_t(i)];
        std::printf("frame %d: left %d top %d width %d height %d delay %d disposal %d transparent %d index %d palette %d\n",
                    i + 1, f.Left, f.Top, f.Width, f.Height, f.Delay, f.Disposal, f.TransparentFlag,
                    f.TransparentIndex, f.PaletteSlot);
    }
    if (pngDir.empty())
        return n > 0 ? 0 : 1;

    // Writing PNG files needs no window system.
    QCoreApplication app(argc, argv);
    QDir().mkpath(QString::fromStdString(pngDir));
    // One frame in memory at a time: each is written as soon as it is painted.
    size_t written = 0;
    bool failed = false;
    std::string report;
    const bool loaded = anigif::ComposeEachFrame(bytes, anigif::ComposeOptions{mirror}, [&](const anigif::ComposedFrame& f) {
        if (failed)
            return;
        QImage img(reinterpret_cast<const uchar*>(f.argb.data()), f.width, f.height, f.width * 4,
                   QImage::Format_ARGB32_Premultiplied);
        QString path = QDir(QString::fromStdString(pngDir)).filePath(QString::number(written + 1) + ".png");
        if (!img.convertToFormat(QImage::Format_ARGB32).save(path, "PNG")) {
            std::fprintf(stderr, "gifdump: cannot write %s\n", path.toLocal8Bit().constData());
            failed = true;
            return;
        }
        ++written;
    }, &report);
    if (failed)
        return 1;
    if (!loaded) {
        std::fprintf(stderr, "gifdump: the control does not load %s: %s\n", file.c_str(), report.c_str());
        return 1;
    }
    std::printf("wrote %zu frames to %s\n", written, pngDir.c_str());
    if (!report.empty() || written != size_t(n)) {
        std::fprintf(stderr, "gifdump: %s: %s\n", file.c_str(), report.empty() ? "not every frame written" : report.c_str());
        return 1;
    }
    return 0;
}
