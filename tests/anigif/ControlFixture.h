#pragma once
// The two controls as widgets on the virtual clock: small GIFs and a
// fixture shared by the control tests.
#include "GifTestUtil.h"

#include "anigif/ucAniGIF.h"
#include "anigif/ucAniGIF1.h"
#include "platform/Clock.h"

#include <QColor>
#include <QCoreApplication>
#include <QPalette>
#include <QString>
#include <QWidget>

#include <vector>

namespace giftest {


// Three 4x4 frames of colours 1, 2, 3 with the given delays (ms).
inline Bytes threeFrames(std::vector<int> delaysMs, int loopCount = -1)
{
    Bytes b = header(4, 4, 2);
    if (loopCount >= 0)
        netscape(b, loopCount);
    for (int i = 0; i < 3; ++i) {
        gce(b, 1, delaysMs[size_t(i)] / 10);
        image(b, 0, 0, 4, 4, solid(4, 4, uint8_t(i + 1)));
    }
    trailer(b);
    return b;
}

inline Bytes oneFrame()
{
    Bytes b = header(4, 4, 2);
    image(b, 0, 0, 4, 4, solid(4, 4, 1));
    trailer(b);
    return b;
}

template <class C>
struct Fixture {
    platform::TestClock clock;
    C c{clock};
    int loopsEnded = 0;
    std::vector<int> over;
    std::vector<QString> changes;
    Fixture()
    {
        c.resize(4, 4);
        c.setStretch(4);
        c.LoopsEnded = [this] { ++loopsEnded; };
        c.reportOver = [this](int32_t f) { over.push_back(f); };
        c.PropertyChanged = [this](const QString& n) { changes.push_back(n); };
        c.show();
    }
    // Frame shown after each step of `ms`.
    std::vector<int> run(int steps, int ms)
    {
        std::vector<int> seen;
        for (int i = 0; i < steps; ++i) {
            clock.advance(ms);
            seen.push_back(c.CurrentFrame());
        }
        return seen;
    }
};

// A control placed on a window of its own, shown by show(): for what the
// control paints. With red, the window's background shows red wherever
// the control lets it through.
template <class C>
struct OnWindow {
    platform::TestClock clock;
    QWidget window;
    C c{clock, &window};
    OnWindow(QSize windowSize, QRect place, int stretch, bool red = false)
    {
        window.resize(windowSize);
        if (red) {
            window.setAutoFillBackground(true);
            QPalette pal = window.palette();
            pal.setColor(QPalette::Window, QColor(200, 0, 0));
            window.setPalette(pal);
        }
        c.setGeometry(place);
        c.setStretch(stretch);
    }
    // Shown, and the events handled that many times (exposed, repaints
    // reach the screen).
    void show(int rounds = 1)
    {
        window.show();
        for (int i = 0; i < rounds; ++i)
            QCoreApplication::processEvents();
    }
};

} // namespace giftest
