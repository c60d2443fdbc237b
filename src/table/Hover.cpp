// Hover and pressed pictures of the toolbar, the action buttons and the
// phrase buttons, and their reset when the pointer crosses the bare table.

#include "table/TableView.h"

namespace table {

namespace {
enum class Face { Normal, Hover, Pressed };
} // namespace

// The Ready button shows its Start set at a new table until the first Ready
// click or deal, its Continue set afterwards.
bool TableView::readyShowsStart() const
{
    // An unset RoundsPlayed counts as 0 rounds, and an unset NotYetReady gives false, so without
    // links the button shows its Continue set.
    const int16_t rounds = links.RoundsPlayed ? links.RoundsPlayed() : 0;
    return rounds < 1 && links.NotYetReady && links.NotYetReady();
}

void TableView::toolbarFace(int i, int face)
{
    std::optional<int16_t> id;
    const bool start = i == 2 && readyShowsStart();
    // The table holds normal and hover pictures in pairs, and button 2 owns two pairs, 4/5 for
    // Start and 6/7 for Continue. Later buttons are therefore shifted by one pair: button 3 starts
    // at 8, and button 8 at 18 with its hover at 19, the last entry.
    const int normal = i < 2 ? 2 * i : i == 2 ? (start ? 4 : 6) : 2 * i + 2;
    switch (Face(face)) {
    case Face::Normal: id = PictureId(tables.ToolbarGifIds, normal); break;
    case Face::Hover: id = PictureId(tables.ToolbarGifIds, normal + 1); break;
    // The pressed table has one entry per button, 0 to 8, and entry 9 is the Ready button's Start
    // picture.
    case Face::Pressed: id = PictureId(tables.ToolbarPressedGifIds, start ? 9 : i); break;
    }
    if (id)
        LoadStill(AnNiu[i], *id);
}

void TableView::actionFace(int i, bool hover)
{
    // Buttons 0 to 2 start at 0, 3 and 6, three entries apart, of which the third stays empty.
    // Buttons 3 to 5 are plain pairs at 9, 11 and 13, so the last hover picture is entry 14.
    const int normal = i <= 2 ? 3 * i : 2 * i + 3;
    if (auto id = PictureId(tables.OperationGifIds, normal + (hover ? 1 : 0)))
        LoadStill(Operation[i], *id);
}

void TableView::wordFace(int which, int face)
{
    const NamedPictures n = NamedPicturesFor(tables.large);
    platform::Image& img = which == 1 ? imgword1 : imgword2;
    // The order must match Face, since face indexes this array directly and without a range check.
    const int16_t ids[3] = {which == 1 ? n.Word1 : n.Word2, which == 1 ? n.Word1Hover : n.Word2Hover,
                            which == 1 ? n.Word1Pressed : n.Word2Pressed};
    LoadStill(img, ids[face]);
}

void TableView::AnNiu_MouseMove(int i)
{
    // The flag lets a run of move events load the hover picture just once; Pic1_MouseMove clears
    // it again.
    if (i < 0 || i > 8 || ToolbarHover[size_t(i)])
        return;
    ToolbarHover[size_t(i)] = true;
    toolbarFace(i, int(Face::Hover));
}

void TableView::AnNiu_MouseDown(int i)
{
    if (i >= 0 && i <= 8 && ToolbarHover[size_t(i)])
        toolbarFace(i, int(Face::Pressed));
}

void TableView::AnNiu_MouseUp(int i)
{
    // The pointer is still over the button after a release, so it goes back to its hover picture,
    // not to the normal one.
    if (i >= 0 && i <= 8 && ToolbarHover[size_t(i)])
        toolbarFace(i, int(Face::Hover));
}

void TableView::Operation_MouseMove(int i)
{
    if (i < 0 || i > 5 || ActionHover[size_t(i)])
        return;
    ActionHover[size_t(i)] = true;
    actionFace(i, true);
}

void TableView::imgword_MouseMove(int which)
{
    bool& lit = which == 1 ? Word1Hover : Word2Hover;
    if (lit)
        return;
    lit = true;
    wordFace(which, int(Face::Hover));
}

void TableView::imgword_MouseDown(int which)
{
    if (which == 1 ? Word1Hover : Word2Hover)
        wordFace(which, int(Face::Pressed));
}

void TableView::imgword_MouseUp(int which)
{
    if (which == 1 ? Word1Hover : Word2Hover)
        wordFace(which, int(Face::Hover));
}

void TableView::resetPhraseButtons()
{
    for (int which : {1, 2}) {
        bool& lit = which == 1 ? Word1Hover : Word2Hover;
        if (lit) {
            lit = false;
            wordFace(which, int(Face::Normal));
        }
    }
}

void TableView::Pic1_MouseMove()
{
    for (int i = 0; i <= 8; ++i)
        if (ToolbarHover[size_t(i)]) {
            ToolbarHover[size_t(i)] = false;
            toolbarFace(i, int(Face::Normal));
        }
    for (int i = 0; i <= 5; ++i)
        if (ActionHover[size_t(i)]) {
            ActionHover[size_t(i)] = false;
            actionFace(i, false);
        }
    if (lblShow.Visible())
        lblShow.setVisible(false);
    if (shown(Popup::Information))
        hide(Popup::Information);
    DropHoverCard();
    resetPhraseButtons();
}

void TableView::imgLocation_MouseMove()
{
    // Unlike Pic1_MouseMove, this leaves lit toolbar and action buttons as they are.
    resetPhraseButtons();
    DropHoverCard();
}

} // namespace table
