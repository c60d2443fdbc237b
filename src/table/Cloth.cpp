// The controls that carry the cloth colour: the opponents' warning lights
// and bubbles, and the location plate the colour switch moves.

#include "table/TableView.h"

namespace table {

bool TableView::WarningVisible(int light) const
{
    return light >= 0 && light <= 1 && Waring[size_t(light)] && Waring[size_t(light)]->Visible();
}

void TableView::RestartWarning(int light, const QByteArray& gif)
{
    if (light < 0 || light > 1 || !Waring[size_t(light)])
        return;
    AniBox<anigif::ucAniGIF>& w = *Waring[size_t(light)];
    w.setVisible(false);
    w.clearAnimation();
    w.setVisible(true);
    w.ZOrder(0);
    // Loading starts the animation from its first frame.
    w->LoadAnimatedGIF_Array(gif);
    w->setLoops(0);
}

bool TableView::BubbleVisible(int seat) const
{
    const platform::Image* b = seat == 1 || seat == 2 ? Speak.find(seat) : nullptr;
    return b && b->Visible();
}

void TableView::SetBubblePicture(int seat, const QPixmap& picture)
{
    if (platform::Image* b = seat == 1 || seat == 2 ? Speak.find(seat) : nullptr)
        b->setPicture(picture);
}

void TableView::SetLocationTop(double top)
{
    imgLocation.setTop(top);
}

} // namespace table
