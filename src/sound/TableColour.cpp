// The table colour switch: the flag, the background, and what is on view of
// the warning lights and the opponents' bubbles during a hand.
#include "sound/Sound.h"

#include "platform/Pictures.h"
#include "platform/Resources.h"
#include "sound/VosSet.h"

namespace sound {

namespace {

constexpr int WarningGifs = 852;   // large green left; +1 right, +2 blue, +4 small
constexpr int BubbleGifs = 860;    // 16 bubbles: 4 per opponent, 8 more on blue

// The bubble index for the target colour: the same seat and kind in that
// colour's half, whatever the index held before.
int bubbleFor(int index, bool blue)
{
    return ((index % 8) + 8) % 8 + (blue ? 8 : 0);
}

} // namespace

void Sound::SwitchTableColour(ColourSwitch how)
{
    const TableWindowGeometry g = tableWindow();
    const bool large = g.ScaleX == 1.0f;
    if (how == ColourSwitch::Button && large && Table.SetLocationTop)
        Table.SetLocationTop(654 * g.ScaleY);
    const bool blue = TableTheme == 0;
    TableTheme = blue ? -1 : 0;
    if (Table.ShowBackground)
        Table.ShowBackground(large ? (blue ? TableBackground::LargeBlue : TableBackground::LargeGreen)
                                   : (blue ? TableBackground::SmallBlue : TableBackground::SmallGreen));

    const bool inHand = gameInProgress && gameInProgress();
    for (int light = 0; inHand && light < 2; ++light) {
        if (!Table.WarningVisible || !Table.WarningVisible(light) || !Table.RestartWarning)
            continue;
        const int id = WarningGifs + (large ? 0 : 4) + (blue ? 2 : 0) + light;
        const QByteArray WarningGifBytes = platform::ResourceData(id).value_or(QByteArray());
        Table.RestartWarning(light, WarningGifBytes);
    }
    for (int seat = 1; inHand && seat <= 2; ++seat) {
        if (!Table.BubbleVisible || !Table.BubbleVisible(seat) || !Table.SetBubblePicture)
            continue;
        Table.SetBubblePicture(seat, QPixmap());
        const int index = bubbleFor(Table.BubbleIndex ? Table.BubbleIndex() : 0, blue);
        if (Table.SetBubbleIndex)
            Table.SetBubbleIndex(index);
        Table.SetBubblePicture(seat, platform::LoadStillPicture(BubbleGifs + index).value_or(QPixmap()));
    }
    if (vosSet_)
        vosSet_->setPicture(VosSet::ColourRow, blue ? VosSet::PicMakeGreen : VosSet::PicMakeBlue);
}

} // namespace sound
