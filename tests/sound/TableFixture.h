/*
 * Stands in for the table when a colour switch is tested. The constructor lays out the controls
 * and loads the four backgrounds; wire() then fills a TableSkin's callbacks, so that the skin's
 * reads and changes land on these controls. What a test cannot easily read back from a control is
 * kept beside it, in shown and loaded. The callbacks capture this, so the fixture must outlive any
 * use of the skin it wired.
 */
#pragma once
// A table surface of real controls for the colour switch: the table picture
// with its four backgrounds, the two warning lights, the opponents' bubbles
// and the location plate, wired to the sound subsystem as the app wires the
// table's own.

#include "anigif/ucAniGIF.h"
#include "platform/Form.h"
#include "platform/Image.h"
#include "platform/PictureBox.h"
#include "sound/TableSkin.h"

#include <QImage>

#include <array>
#include <map>
#include <memory>

namespace testsupport {

struct TableFixture {
    explicit TableFixture(platform::Clock& clock)
    {
        Pic1.setScaleMode(platform::Scale::Pixel);
        Pic1.Move(0, 0, 1024 * 15, 768 * 15);
        for (auto& w : Waring) {
            w = std::make_unique<anigif::ucAniGIF>(clock, Pic1.widget());
            w->hide();
        }
        Speak1.setVisible(false);
        Speak2.setVisible(false);
        imgLocation.setTop(653);
        backgrounds[sound::TableBackground::LargeGreen] = design("table_large_green.png");
        backgrounds[sound::TableBackground::LargeBlue] = design("table_large_blue.png");
        backgrounds[sound::TableBackground::SmallGreen] = design("table_small_green.png");
        backgrounds[sound::TableBackground::SmallBlue] = design("table_small_blue.png");
        Pic1.setPicture(backgrounds[sound::TableBackground::LargeGreen]);
    }

    static QPixmap design(const char* name) { return QPixmap(QStringLiteral(":/design/") + name); }

    void wire(sound::TableSkin& t)
    {
        t.ShowBackground = [this](sound::TableBackground b) {
            Pic1.setPicture(QPixmap());
            // The constructor fills all four keys; operator[] would add a null picture for any
            // other.
            Pic1.setPicture(backgrounds[b]);
            Pic1.ZOrder(1);
            shown = b;
        };
        t.SetLocationTop = [this](double top) { imgLocation.setTop(top); };
        // isHidden() tells whether the light itself was hidden; isVisible() would also be false
        // while the window is not shown, and nothing here shows it.
        t.WarningVisible = [this](int light) { return !Waring[static_cast<size_t>(light)]->isHidden(); };
        t.RestartWarning = [this](int light, const QByteArray& gif) {
            anigif::ucAniGIF& w = *Waring[static_cast<size_t>(light)];
            w.hide();
            w.setAnimatedGIF(nullptr);
            w.show();
            w.raise();
            w.LoadAnimatedGIF_Array(gif);
            w.setLoops(0);
            loaded[static_cast<size_t>(light)] = gif;
        };
        t.BubbleVisible = [this](int seat) { return bubble(seat).Visible(); };
        t.SetBubblePicture = [this](int seat, const QPixmap& p) { bubble(seat).setPicture(p); };
        t.BubbleIndex = [this] { return BubbleIndex; };
        t.SetBubbleIndex = [this](int i) { BubbleIndex = i; };
    }

    // Seat 1 gives Speak1 and any other number Speak2, so a wrong seat goes unnoticed.
    platform::Image& bubble(int seat) { return seat == 1 ? Speak1 : Speak2; }
    // A warning light on view with the given GIF, as the flow shows one.
    void showWarning(int light, const QByteArray& gif)
    {
        auto& w = *Waring[static_cast<size_t>(light)];
        w.LoadAnimatedGIF_Array(gif);
        w.setLoops(0);
        w.show();
        loaded[static_cast<size_t>(light)] = gif;
    }
    // QPixmap has no comparison of its own, so the pixels are compared as images; two null pixmaps
    // count as the same.
    static bool same(const QPixmap& a, const QPixmap& b) { return a.toImage() == b.toImage(); }

    platform::Form window;
    platform::PictureBox Pic1{window};
    // Declared after Pic1, so the lights are destroyed before the surface they were created on.
    std::array<std::unique_ptr<anigif::ucAniGIF>, 2> Waring;
    // The bytes last given to each light, by index 0 or 1; hiding a light does not clear them.
    std::array<QByteArray, 2> loaded;
    platform::Image Speak1{Pic1}, Speak2{Pic1}, imgLocation{Pic1};
    int BubbleIndex = 0;
    std::map<sound::TableBackground, QPixmap> backgrounds;
    sound::TableBackground shown = sound::TableBackground::LargeGreen;
};

} // namespace testsupport
