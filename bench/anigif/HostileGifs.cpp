// Tiny GIFs that ask for huge bitmaps, and a shown control that plays one:
// run each under /usr/bin/time -v (see docs/performance.md) to read its peak memory.
//
//   anigif_hostile --write DIR      writes the files below into DIR
//   anigif_hostile FILE [--stretch 0-4] [--variant]
//                                   plays FILE for a second in a control on an
//                                   800 x 600 window and prints what it shows
#include "anigif/ucAniGIF.h"
#include "anigif/ucAniGIF1.h"
#include "platform/Clock.h"

#include "ProcStatus.h"

#include <QApplication>
#include <QFile>
#include <QWidget>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

void put16(Bytes& b, int v)
{
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}

// A GIF of w x h with a two-colour table and the given frames; each frame
// holds only a clear and an end code, so no pixel is decoded.
struct Frame {
    int left, top, width, height, disposal;
};
Bytes hostile(int w, int h, const std::vector<Frame>& frames)
{
    Bytes b = {'G', 'I', 'F', '8', '9', 'a'};
    put16(b, w);
    put16(b, h);
    b.insert(b.end(), {0x80, 0, 0, 0, 0, 0, 255, 255, 255});
    for (const Frame& f : frames) {
        b.insert(b.end(), {0x21, 0xF9, 4, uint8_t(f.disposal << 2), 10, 0, 0, 0});
        b.push_back(0x2C);
        for (int v : {f.left, f.top, f.width, f.height})
            put16(b, v);
        b.insert(b.end(), {0, 0x02, 0x01, 0x2C, 0x00});
    }
    b.push_back(0x3B);
    return b;
}

struct Named {
    const char* name;
    Bytes bytes;
};

std::vector<Named> files()
{
    return {
        // 256 MB of strip and as much again to decode it.
        {"one_16384.gif", hostile(16384, 16384, {{0, 0, 16384, 16384, 1}})},
        // A strip, a canvas and a picture of 9000 x 9000 each.
        {"two_9000.gif", hostile(9000, 9000, {{0, 0, 9000, 9000, 1}, {0, 0, 9000, 9000, 1}})},
        // Two pixels on an extent whose canvas alone is over the cap.
        {"canvas_12000x8000.gif", hostile(12000, 8000, {{0, 0, 1, 1, 3}, {11999, 7999, 1, 1, 3}})},
    };
}

int writeAll(const std::string& dir)
{
    for (const Named& n : files()) {
        QFile f(QString::fromStdString(dir + "/" + n.name));
        if (!f.open(QIODevice::WriteOnly) ||
            f.write(reinterpret_cast<const char*>(n.bytes.data()), qint64(n.bytes.size())) != qint64(n.bytes.size())) {
            std::fprintf(stderr, "anigif_hostile: cannot write %s\n", n.name);
            return 1;
        }
        std::printf("%s: %zu bytes\n", n.name, n.bytes.size());
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--write") == 0)
        return writeAll(argv[2]);
    std::string file;
    int stretch = 4;
    bool variant = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--stretch") == 0 && i + 1 < argc)
            stretch = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--variant") == 0)
            variant = true;
        else if (file.empty() && argv[i][0] != '-')
            file = argv[i];
        else
            file.clear(), i = argc;
    }
    if (file.empty()) {
        std::fprintf(stderr, "usage: anigif_hostile --write DIR | FILE [--stretch 0-4] [--variant]\n");
        return 2;
    }
    QApplication app(argc, argv);
    platform::TestClock clock;
    QWidget window;
    window.resize(800, 600);
    std::unique_ptr<anigif::AniGifControl> c;
    if (variant)
        c = std::make_unique<anigif::ucAniGIF1>(clock, &window);
    else
        c = std::make_unique<anigif::ucAniGIF>(clock, &window);
    c->setGeometry(10, 10, 300, 200);
    c->setStretch(stretch);
    window.show();
    QApplication::processEvents();
    const bool loaded = c->LoadAnimatedGIF_File(QString::fromStdString(file));
    QApplication::processEvents();
    clock.advance(1000);
    const QRect area = c->shownArea();
    std::printf("%s: loaded %d, %d frames, control %d x %d, picture %d x %d at %d,%d, canvas %s\n", file.c_str(),
                loaded, c->FrameCount(), c->width(), c->height(), c->shownPicture().width(),
                c->shownPicture().height(), area.x(), area.y(), c->engine().Canvas() ? "yes" : "no");
    std::printf("VmHWM %ld kB\n", bench::StatusNumber(QStringLiteral("self"), "VmHWM:"));
    return 0;
}
