#pragma once
// The table window's designed controls on the platform's forms: the table
// picture and its hidden backgrounds, the ticker lines, the location label,
// and the frame's skin, icon, title, buttons and drag strip.

#include "platform/Form.h"
#include "platform/Image.h"
#include "platform/Label.h"
#include "platform/ListBox.h"
#include "platform/PictureBox.h"
#include "platform/WebPane.h"

#include <QPixmap>

#include <array>
#include <functional>
#include <memory>

namespace shell {

class MainWindow {
public:
    MainWindow();

    platform::Form form;
    platform::PictureBox Pic1{form}, Pic2{form}, Pic3{form}, Pic4{form}, Pic5{form};
    std::array<std::unique_ptr<platform::ListBox>, 2> Sysmsg;
    platform::Label Location{Pic1};
    platform::Image Skin{form}, ImgIcon{form};
    platform::Label lcaption{form}, LbMove{form};
    std::array<std::unique_ptr<platform::Image>, 4> ImgClose, ImgMin;
    platform::WebPane WebBrowser1{Pic1}, WebBrowser2{Pic1};

    // Paints the eight skin pieces for the form's current size, then places
    // the icon, the buttons, the drag strip and the title.
    void DrawWindowFrame();

    // The chrome's state: -1 while both buttons show their normal pictures.
    int16_t ChromeNormal = -1;
    std::function<void()> onClose;      // the toolbar's close button (8)
    std::function<void()> onMinimise;   // minimise the table, hide pop-ups

private:
    void wireChrome();
    void backToNormal();
};

// A design picture shipped with the program, by file name.
QPixmap DesignPicture(const QString& name);

} // namespace shell
