/*
 * Builds the table window's chrome on a borderless form and keeps its picture state. The
 * constructor loads the pictures and wires the mouse handlers; DrawWindowFrame then paints the
 * skin and lays out the controls from the form's current size, so it has to run again after a
 * resize. Slot 0 of each button array is the control on screen, while slots 1 to 3 stay hidden and
 * only store the normal, hover and pressed pictures copied into it. Clicks and drags leave through
 * callbacks that the owner sets after construction.
 */
#include "shell/MainWindow.h"

#include <QFile>

namespace shell {

QPixmap DesignPicture(const QString& name)
{
    QPixmap p;
    // A failed load leaves the pixmap null, which DrawWindowFrame tests before it paints the skin.
    p.load(":/design/" + name);
    return p;
}

MainWindow::MainWindow()
{
    form.setBorderless(true);
    form.setCaption("torvn");
    form.setBackColor(Qt::black);
    Skin.setVisible(false);
    Skin.setPicture(DesignPicture("frame_skin.png"));
    form.setIcon(DesignPicture("app_icon.png"));
    lcaption.setCaption("BrevinTorvane");
    lcaption.setFontName(QString::fromUtf8("宋体"));
    lcaption.setFontSize(10.5);
    lcaption.setFontBold(true);
    lcaption.setBackStyle(0);
    lcaption.setAutoSize(true);
    LbMove.setBackStyle(0);
    // The normal picture appears twice because slot 0 gets overwritten by hover and pressed, and
    // slot 1 keeps the copy to restore from.
    const char* closePics[] = {"close_normal.png", "close_normal.png", "close_hover.png", "close_pressed.png"};
    const char* minPics[] = {"min_normal.png", "min_normal.png", "min_hover.png", "min_pressed.png"};
    for (size_t i = 0; i < 4; ++i) {
        ImgClose[i] = std::make_unique<platform::Image>(form);
        ImgMin[i] = std::make_unique<platform::Image>(form);
        for (auto* img : {ImgClose[i].get(), ImgMin[i].get()}) {
            img->setStretch(true);
            img->Move(0, 0, 240, 240);
            img->setVisible(i == 0);
            img->setMousePointer(platform::Pointer::Custom);
        }
        ImgClose[i]->setPicture(DesignPicture(closePics[i]));
        ImgMin[i]->setPicture(DesignPicture(minPics[i]));
    }
    ImgClose[0]->setToolTipText(QString::fromUtf8("关闭"));
    ImgMin[0]->setToolTipText(QString::fromUtf8("最小化"));
    wireChrome();
}

void MainWindow::DrawWindowFrame()
{
    const double W = form.Width(), H = form.Height();
    const QPixmap skin = Skin.Picture();
    if (!skin.isNull()) {
        // Destination and source both in twips: the skin is 690 x 3300.
        auto piece = [&](auto... rect) { form.PaintPicture(skin, rect...); };
        // Corners keep their size and the edges stretch: the top strip's 120 source twips fill W -
        // 240. The side strips fill H - 420, which leaves out the 300 top and 120 bottom. The
        // middle is not painted.
        piece(0, 0, 120, 300, 0, 0, 120, 300);
        piece(120, 0, W - 240, 300, 120, 0, 120, 300);
        piece(W - 120, 0, 120, 300, 570, 0, 120, 300);
        piece(0, 300, 120, H - 420, 0, 300, 120, 2880);
        piece(W - 120, 300, 120, H - 420, 570, 300, 120, 2880);
        piece(0, H - 120, 120, 120, 0, 3180, 120, 120);
        piece(120, H - 120, W - 240, 120, 120, 3180, 120, 120);
        piece(W - 120, H - 120, 120, 120, 570, 3180, 120, 120);
    }
    if (!form.Icon().isNull()) {
        ImgIcon.setStretch(true);
        ImgIcon.setPicture(form.Icon());
        ImgIcon.Move(50, 50, 240, 240);
    }
    platform::Image& close = *ImgClose[0];
    // Laid out from the right edge: with a ScaleWidth of 6000 and 240-wide buttons, close lands at
    // 5690, minimise at 5420, and the drag strip spans 290 to 5420.
    close.Move(form.ScaleWidth() - close.Width() - 70, 25);
    close.setPicture(ImgClose[1]->Picture());
    close.ZOrder(0);
    platform::Image& min = *ImgMin[0];
    min.Move(close.Left() - min.Width() - 30, 25);
    min.setPicture(ImgMin[1]->Picture());
    min.ZOrder(0);
    LbMove.Move(290, 0, min.Left() - 290, close.Height() + 50);
    lcaption.Move(300, 25);
    lcaption.setForeColor(Qt::white);
}

void MainWindow::backToNormal()
{
    // Runs on each mouse move over the form or strip, so pictures are reset only after a hover.
    if (ChromeNormal != 0)
        return;
    ChromeNormal = -1;
    ImgClose[0]->setPicture(ImgClose[1]->Picture());
    ImgMin[0]->setPicture(ImgMin[1]->Picture());
}

void MainWindow::wireChrome()
{
    // The callback is passed as a member pointer and read at click time, since it is still empty
    // when the constructor wires the buttons.
    auto wire = [this](std::array<std::unique_ptr<platform::Image>, 4>& imgs, std::function<void()> MainWindow::*click) {
        platform::Image& b = *imgs[0];
        b.MouseMove = [this, &imgs](int, int, double, double) {
            if (ChromeNormal == -1) {
                imgs[0]->setPicture(imgs[2]->Picture());
                ChromeNormal = 0;
            }
        };
        b.MouseDown = [&imgs](int, int, double, double) { imgs[0]->setPicture(imgs[3]->Picture()); };
        b.MouseUp = [&imgs](int, int, double, double) { imgs[0]->setPicture(imgs[2]->Picture()); };
        b.Click = [this, click] {
            if (this->*click)
                (this->*click)();
        };
    };
    wire(ImgClose, &MainWindow::onClose);
    wire(ImgMin, &MainWindow::onMinimise);
    form.MouseMove = [this](int, int, double, double) { backToNormal(); };
    LbMove.MouseMove = [this](int, int, double, double) {
        backToNormal();
        LbMove.setMousePointer(platform::Pointer::Arrow);
    };
    LbMove.MouseDown = [this](int button, int, double, double) {
        if (button != 1)
            return;
        if (onDragStart)
            onDragStart();
        // The move pointer stays until the next mouse move over the strip sets the arrow again.
        LbMove.setMousePointer(platform::Pointer::SizeAll);
        form.StartSystemMove();
    };
}

} // namespace shell
