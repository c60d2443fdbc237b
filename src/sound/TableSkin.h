#pragma once
// What the table colour switch changes on the table. The table owns these
// controls and the flow owns the bubble index; the app wires each function
// to them. A function left empty is a control that is not there.

#include <QByteArray>
#include <QPixmap>

#include <functional>

namespace sound {

// The four designed backgrounds, by display size and cloth colour.
enum class TableBackground { LargeGreen, LargeBlue, SmallGreen, SmallBlue };

struct TableSkin {
    // Pic1's picture becomes a copy of the background; Pic1 goes to the back.
    std::function<void(TableBackground)> ShowBackground;
    // The location plate's top, in Pic1's pixels.
    std::function<void(double top)> SetLocationTop;
    // The warning lights Waring(0) (left opponent) and Waring(1) (right).
    std::function<bool(int light)> WarningVisible;
    // Hidden, cleared, shown at the front, loaded with the GIF, looping for ever.
    std::function<void(int light, const QByteArray& gif)> RestartWarning;
    // The opponents' bubbles Speak(1) and Speak(2).
    std::function<bool(int seat)> BubbleVisible;
    // A null picture empties the bubble.
    std::function<void(int seat, const QPixmap& picture)> SetBubblePicture;
    // The picture index of the bubble shown last (0 to 15).
    std::function<int()> BubbleIndex;
    std::function<void(int index)> SetBubbleIndex;
};

} // namespace sound
