#pragma once
// The look the two boards share: nickname labels, list fonts and colours,
// stretched portraits and the close button.

#include "chat/Popups.h"
#include "platform/Form.h"
#include "platform/Image.h"
#include "platform/Label.h"
#include "platform/ListBox.h"

#include <QPixmap>
#include <QString>

#include <algorithm>
#include <array>
#include <memory>

namespace chat {

inline std::unique_ptr<platform::Image> MakePortrait(platform::Form& form, double left, double top,
                                                     double width, double height)
{
    auto img = std::make_unique<platform::Image>(form);
    img->setStretch(true);
    img->Move(left, top, width, height);
    return img;
}

// Pixels a nickname keeps clear of the portraits beside it and of the
// window's frame, and the frame drawn along a board picture's edge.
inline constexpr double NameGap = 6;
inline constexpr double BoardFrame = 5;

// Where the three nicknames lie beside their portraits: from the designed
// left, at least NameGap past the own portrait, to NameGap short of the
// next portrait or, for the last, of the frame of a window `width` wide.
struct NameRoom {
    double left, right;
};
inline std::array<NameRoom, 3> NameRooms(const std::array<double, 3>& touLeft, double touWidth,
                                         const std::array<double, 3>& designLeft, double width)
{
    std::array<NameRoom, 3> out;
    for (size_t i = 0; i < 3; ++i) {
        out[i].left = std::max(designLeft[i], touLeft[i] + touWidth + NameGap);
        out[i].right = (i + 1 < 3 ? touLeft[i + 1] : width - BoardFrame) - NameGap;
    }
    return out;
}

// A nickname from its left to `right` (short of the next portrait or the
// window's frame): a longer one is read in turns, paced by clock.
inline std::unique_ptr<platform::Label> MakeNameLabel(platform::Form& form, double left, double top, double right,
                                                      platform::Clock* clock)
{
    auto label = std::make_unique<platform::Label>(form);
    label->setFontName(QStringLiteral("宋体"));
    label->setFontSize(10.5);
    label->setFontBold(true);
    label->setForeColor(QColor(255, 255, 128));
    label->setBackStyle(0);
    label->Move(left, top, right - left, 0);
    label->setOverflow(platform::LabelOverflow::InTurns, clock);
    return label;
}

// A board's list: its rows in pixels of the design's size (points at 96
// dpi, as the board's picture is), a row wider than the list wrapping
// inside it. It takes the focus only from a click, so no row is current
// (selected) before the player picks one.
inline std::unique_ptr<platform::ListBox> MakeBoardList(platform::Form& form, double left, double top,
                                                        double width, double height, double points)
{
    auto list = std::make_unique<platform::ListBox>(form);
    list->setFontName(ColumnFont);
    list->setFontSize(points);
    list->setFontBold(true);
    list->setBackColor(QColor(255, 192, 128));
    list->Move(left, top, width, height);
    list->setFontPixelSize(static_cast<int>(points * 96 / 72 + 0.5));
    list->setOverflow(platform::ListOverflow::Wrap);
    list->widget()->setFocusPolicy(Qt::ClickFocus);
    return list;
}

inline void SetUpCloseButton(platform::Image& button, const QPixmap& picture, double left)
{
    button.setPicture(picture);
    button.Move(left, 0);
    button.setMousePointer(platform::Pointer::Custom);
}

} // namespace chat
