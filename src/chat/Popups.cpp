/*
 * Gives the chat pop-ups their shared look: resource pictures, a borderless frame, the chat log's
 * position and its chrome. SetUpLogChrome has to run before UseSmallLogFrame, because the small
 * frame takes its background from the picture stored in the hidden box.
 */
#include "chat/Popups.h"

#include "platform/Fonts.h"
#include "platform/Form.h"
#include "platform/Label.h"
#include "platform/ListBox.h"
#include "platform/PictureBox.h"
#include "platform/System.h"

#include <QFontMetrics>
#include <QListWidget>
#include <QStyle>

#include <algorithm>

namespace chat {

QPixmap DesignPicture(const QString& name)
{
    QPixmap p;
    p.load(":/chat/" + name);
    return p;
}

QPointF ChatLogPlace(const TableGeometry& g)
{
    return QPointF(g.Left + g.PicLeft + 0.3 * g.PicWidth, g.Top + g.PicTop + 0.685 * g.PicHeight);
}

void SetUpPopup(platform::Form& form, const QString& caption, const QPixmap& background)
{
    form.setCaption(caption);
    form.setBorderless(true);
    form.setShowInTaskbar(false);
    form.setPicture(background);
}

void SetUpLogChrome(platform::Form& form, platform::PictureBox& small, platform::Label& strip)
{
    // u is the number of twips in one unit of the form: 1 on a twip form, TwipsPerPixel on a pixel
    // form. Dividing by it lets the design sizes stay in twips.
    const double u = platform::TwipsPerPixel / platform::unitsPerPixel(form.ScaleMode());
    small.setVisible(false);
    small.Move(0, 0, 3735 / u, 2115 / u);
    small.setPicture(DesignPicture("chatlog_small.png"));
    strip.setBackStyle(0);
    strip.Move(120 / u, 0, 4575 / u, 255 / u);
    strip.setMousePointer(platform::Pointer::Custom);
    strip.Click = [&form] { form.Hide(); };
}

void UseSmallLogFrame(platform::Form& form, const platform::PictureBox& small)
{
    form.setHeight(2040);
    form.setWidth(3765);
    form.setPicture(QPixmap());
    form.setPicture(small.Picture());
}

void ApplyPopupAlpha(platform::Form& form, const platform::System* system)
{
    // With no system object the form keeps the alpha it has.
    if (system && system->TranslucentPopups())
        form.setAlpha(200);
}

} // namespace chat
