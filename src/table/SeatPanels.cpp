// The first layout pass: portraits, names, coins, levels, ready signs,
// bubbles, the toolbar, the location plate, the phrase buttons and the
// turn-clock digits.

#include "table/TableView.h"

namespace table {

// Places come from ScaleX but pictures from tables, so the tables must already be filled for the
// same scale. Controls above index 0 are loaded before they are first touched, while element 0 is
// used as it is.
void TableView::LayoutSeatPanels()
{
    const double s = ScaleX;
    const SeatPanelLayout L = SeatPanels(s);
    const NamedPictures named = NamedPicturesFor(tables.large);

    lblShow.setVisible(false);
    Waring[1]->setVisible(false);

    Tou[0].Move(L.Tou[0].Left, L.Tou[0].Top, L.Tou[0].Width, L.Tou[0].Height);
    Tou[0].ZOrder(0);
    for (int i = 1; i <= 2; ++i) {
        Tou.Load(i);
        const Rect& r = L.Tou[size_t(i)];
        Tou[i].Move(r.Left, r.Top, r.Width, r.Height);
        Tou[i].setVisible(true);
        Tou[i].ZOrder(0);
    }

    for (int b = 1; b <= 8; ++b) {
        AnNiu.Load(b);
        AnNiu[b].setVisible(true);
        AnNiu[b].ZOrder(0);
    }
    for (int b = 0; b <= 8; ++b) {
        platform::Image& btn = AnNiu[b];
        btn.setStretch(false);
        ToolbarLatched[size_t(b)] = 0;
        // The normal picture is loaded below, so the flag has to go too; a flag left set would
        // make AnNiu_MouseMove ignore the button.
        ToolbarHover[size_t(b)] = false;
        btn.setWidth((b == 0 ? 50 : 60) * s);
        btn.setHeight(30 * s);
        // Ready begins with entry 4, its Start picture, without asking readyShowsStart; button 3
        // follows at 8, past the Continue pair.
        if (auto id = PictureId(tables.ToolbarGifIds, b < 3 ? 2 * b : 2 * b + 2))
            LoadStill(btn, *id);
    }
    // This must come after the loop, which clears every latch.
    ToolbarLatched[2] = -1;   // the Ready button starts latched
    for (int b = 0; b <= 8; ++b)
        AnNiu[b].Move(L.AnNiu[size_t(b)].Left, L.AnNiu[size_t(b)].Top);

    for (auto* a : {&Nid, &Cash, &Level}) {
        a->Load(1);
        a->Load(2);
        (*a)[1].setVisible(true);
        (*a)[2].setVisible(true);
    }
    // Cash(0) is not in the list and keeps its designed font size.
    if (L.smallLabelFonts) {
        for (platform::Label* l : {&Cash[1], &Cash[2], &Level[0], &Level[1], &Level[2]})
            l->setFontSize(8);
    }
    for (int i = 0; i < 3; ++i) {
        Nid[i].Move(L.Nid[size_t(i)].Left, L.Nid[size_t(i)].Top);
        Cash[i].Move(L.Cash[size_t(i)].Left, L.Cash[size_t(i)].Top);
        Level[i].Move(L.Level[size_t(i)].Left, L.Level[size_t(i)].Top);
    }

    // The room left for the text is 938 - 4 - 760 = 174 at scale 1 and 135.0625 at the small
    // scale. The width is only ever cut down, so a further pass cannot widen it again.
    surface.Location.Move(L.Location.Left, L.Location.Top);
    // Its room ends short of the advert frame on its right (at the small
    // scale the designed width would reach under it); a longer text grows
    // to the left.
    surface.Location.setWidth(std::min(surface.Location.Width(), CardArea(s).Bird.Left - LocationGap - L.Location.Left));
    surface.Location.ZOrder(0);

    imgword1.Move(L.imgword1.Left, L.imgword1.Top, L.imgword1.Width, L.imgword1.Height);
    imgword2.Move(L.imgword2.Left, L.imgword2.Top, L.imgword2.Width, L.imgword2.Height);

    imgLocation.Move(L.imgLocation.Left, L.imgLocation.Top);
    // The large set names no plate (0), so only the small set replaces the designed picture.
    if (named.LocationPlate)
        LoadStill(imgLocation, named.LocationPlate);

    OK.Load(1);
    OK.Load(2);
    for (int i = 0; i < 3; ++i)
        OK[i].Move(L.OK[size_t(i)].Left, L.OK[size_t(i)].Top);

    Time_Img.clearAnimation();
    Time_Img.ZOrder(0);
    // The digits are placed from where the clock stands now, so Time_Img must have its position
    // before this line, and moving the clock later does not carry them along.
    Number.Move(Time_Img.Left() + L.NumberOffset.Left, Time_Img.Top() + L.NumberOffset.Top);
    Number.ZOrder(0);
    Time_Img.setVisible(false);

    Speak.Load(1);
    Speak.Load(2);
    for (int i = 1; i <= 2; ++i) {
        // Only the large scale switches stretching off; at the small scale the bubbles keep the
        // stretch setting they have.
        if (!L.SpeakStretched)
            Speak[i].setStretch(false);
        Speak[i].Move(L.Speak[size_t(i)].Left, L.Speak[size_t(i)].Top);
        Speak[i].setVisible(false);
    }

    LoadStill(imgword1, named.Word1);
    LoadStill(imgword2, named.Word2);
    imgword1.ZOrder(0);
    imgword2.ZOrder(0);

    if (links.ResetDialectPath)
        links.ResetDialectPath();
}

} // namespace table
