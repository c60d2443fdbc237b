#pragma once
// The table window's frame on the platform's forms: the skin, icon, title,
// buttons and drag strip. The table picture inside it belongs to the table.

#include "platform/Form.h"
#include "platform/Image.h"
#include "platform/Label.h"

#include <QPixmap>

#include <array>
#include <functional>
#include <memory>

namespace shell {

class MainWindow {
public:
    MainWindow();

    platform::Form form;
    platform::Image Skin{form}, ImgIcon{form};
    platform::Label lcaption{form}, LbMove{form};
    std::array<std::unique_ptr<platform::Image>, 4> ImgClose, ImgMin;

    // Paints the eight skin pieces for the form's current size, then places
    // the icon, the buttons, the drag strip and the title.
    void DrawWindowFrame();

    // The chrome's state: -1 while both buttons show their normal pictures.
    int16_t ChromeNormal = -1;
    std::function<void()> onClose;      // the toolbar's close button (8)
    std::function<void()> onMinimise;   // minimise the table, hide pop-ups
    std::function<void()> onDragStart;  // before the window system moves it

private:
    void wireChrome();
    void backToNormal();
};

// A design picture shipped with the program, by file name.
QPixmap DesignPicture(const QString& name);

} // namespace shell
