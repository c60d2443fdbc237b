// The second layout pass: action buttons, card images, the turn clock's
// size, the bottom strip, the web panes, the wealth display and the
// room-rule labels.

#include "table/TableView.h"


#include <QFontMetrics>

#include <algorithm>

namespace table {

namespace {
// The frame of the left seat's panel in the table picture, design grid.
constexpr double LeftPanelEdge = 328;
} // namespace

double RowHeight(const platform::Control& c)
{
    const QWidget* w = c.widget();
    return w ? QFontMetrics(w->font()).height() : 0.0;
}

void TableView::PlaceNumber(double left, double top)
{
    const Size design = CardArea(ScaleX).Number;
    Number.Move(left - (Number.Width() - design.Width) / 2, top - (Number.Height() - design.Height) / 2);
}

void TableView::ShowWealth(const QString& caption, double fontSize, double left, double top)
{
    lbwealth.setCaption(caption);
    lbwealth.setFontSize(fontSize);
    lbwealth.Move(std::max(left, Imgwealth.Left() + Imgwealth.Width()), top);
    Imgwealth.setVisible(true);
    lbwealth.setVisible(true);
}

void TableView::LayoutCardArea()
{
    const double s = ScaleX;
    const CardAreaLayout L = CardArea(s);
    const NamedPictures named = NamedPicturesFor(tables.large);

    imgCardMove.setStretch(L.imgCardMoveStretched);
    imgCardMove.setWidth(L.imgCardMove.Width);
    imgCardMove.setHeight(L.imgCardMove.Height);
    imgCardMove.setVisible(false);

    Time_Img.setSize(L.TimeImg.Width, L.TimeImg.Height);
    Time_Img.setVisible(false);
    // The clock's two digits show whole at the desktop's font size: the box
    // grows around the designed one's centre.
    const QSize digits = Number.CaptionPixels(QStringLiteral("88"));
    Number.setWidth(std::max(L.Number.Width, double(digits.width())));
    Number.setHeight(std::max(L.Number.Height, double(digits.height())));
    PlaceNumber(Time_Img.Left() + L.NumberOffset.Left, Time_Img.Top() + L.NumberOffset.Top);

    platform::Image& play = Operation[0];
    play.Move(L.Operation0.Left, L.Operation0.Top);
    if (auto id = PictureId(tables.OperationGifIds, 0))
        LoadStill(play, *id);
    for (int i = 1; i <= 5; ++i)
        Operation.Load(i);
    for (int i = 0; i <= 5; ++i) {
        ActionHover[size_t(i)] = false;
        platform::Image& b = Operation[i];
        if (i == 1 || i == 2) {
            if (auto id = PictureId(tables.OperationGifIds, 3 * i))
                LoadStill(b, *id);
            b.Move(Operation[i - 1].Left() + 1.3 * play.Width(), play.Top());
        } else if (i >= 3) {
            if (auto id = PictureId(tables.OperationGifIds, 3 + 2 * i))
                LoadStill(b, *id);
            b.Move(OperationColumnLeft(s), 650 * s - (i - 2) * b.Height());
        }
        b.setEnabled(false);
        b.setVisible(false);
    }

    for (int i = 1; i <= 19; ++i) {
        cardImage0.Load(i);
        cardImage1.Load(i);
        cardImage2.Load(i);
    }
    for (int i = 0; i <= 19; ++i) {
        cardImage0[i].setWidth(L.cardImage0.Width);
        cardImage0[i].setHeight(L.cardImage0.Height);
        cardImage0[i].setVisible(false);
        for (auto* a : {&cardImage1, &cardImage2}) {
            (*a)[i].setWidth(L.cardImage12.Width);
            (*a)[i].setHeight(L.cardImage12.Height);
            (*a)[i].setVisible(false);
        }
    }

    platform::ListBox* line0 = surface.Sysmsg[0];
    platform::ListBox* line1 = surface.Sysmsg[1];
    if (line0 && line1) {
        // A list box is never lower than one row of its font: the row then
        // shows whole, and the second line is placed from the height it took.
        line0->setHeight(std::max(L.Sysmsg0.Height, RowHeight(*line0)));
        line0->setTop(L.Sysmsg0.Top);
        line1->setHeight(line0->Height());
        line1->setTop(line0->Top() + line0->Height() - L.Sysmsg1Overlap);
    }
    Lbchat.Move(L.Lbchat.Left, L.Lbchat.Top, L.Lbchat.Width, L.Lbchat.Height);
    sc_chat[0].Move(L.sc_chat0.Left, L.sc_chat0.Top);
    LoadStill(sc_chat[0], named.ArrowUp);
    sc_chat[1].Move(L.sc_chat1.Left, L.sc_chat1.Top);
    LoadStill(sc_chat[1], named.ArrowDown);

    sc_chat[0].ZOrder(0);
    sc_chat[1].ZOrder(0);
    Lbchat.ZOrder(0);
    if (line0 && line1) {
        line0->setWidth(L.Sysmsg0.Width);
        line0->setLeft(L.Sysmsg0.Left);
        line1->setWidth(line0->Width());
        line1->setLeft(line0->Left());
        line0->setVisible(true);
        line1->setVisible(true);
        // The log and the chat box, windowed controls, lie over the end of
        // the own plates: each plate ends where they begin, so that a long
        // name, the coins and the title are read in view.
        const double covered = std::min(line0->Left(), L.Chat.Left);
        for (auto* a : {&Nid, &Cash, &Level})
            if (platform::Label* own = a->find(0); own && own->Left() < covered)
                own->setWidth(std::min(NamePlateWidth, covered - own->Left()));
    }
    // The left seat's plates end inside its panel (at the small scale the
    // designed 161 pixels run past its frame).
    for (auto* a : {&Nid, &Cash, &Level})
        if (platform::Label* left = a->find(1))
            left->setWidth(std::min(NamePlateWidth, LeftPanelEdge * s - 1 - left->Left()));
    surface.form.setFontSize(10);
    Chat.setVisible(true);
    // Like the ticker, the chat box keeps one line of its text in view.
    Chat.Move(L.Chat.Left, L.Chat.Top, L.Chat.Width, std::max(L.Chat.Height, RowHeight(Chat) + 2));

    Bird.Move(L.Bird.Left, L.Bird.Top, L.Bird.Width, L.Bird.Height);
    Bird.ZOrder(0);
    surface.WebBrowser1.Move(L.WebBrowser1.Left, L.WebBrowser1.Top, L.WebBrowser1.Width, L.WebBrowser1.Height);
    imgAd2.Move(L.imgAd2.Left, L.imgAd2.Top, L.imgAd2.Width, L.imgAd2.Height);
    imgAd2.ZOrder(0);
    platform::WebPane& pane2 = surface.WebBrowser2;
    pane2.Move(imgAd2.Left(), imgAd2.Top(), L.imgAd2.Width, L.imgAd2.Height);

    Imgwealth.Move(L.Imgwealth.Left, L.Imgwealth.Top);
    lbwealth.Move(Imgwealth.Left() + L.lbwealthOffset.Left, Imgwealth.Top() + L.lbwealthOffset.Top);
    lbwealth.ZOrder(0);

    // Both take the pane's rectangle as read back from it.
    GifPlayer.Move(pane2.Left(), pane2.Top(), pane2.Width(), pane2.Height());
    if (IsSmall(s))
        ImgFont.setStretch(true);
    ImgFont.Move(pane2.Left(), pane2.Top(), pane2.Width(), pane2.Height());

    for (int i = 0; i < 3; ++i) {
        lbfont[i].setVisible(false);
        lbfont[i].Move(L.lbfont[size_t(i)].Left, L.lbfont[size_t(i)].Top);
    }
    if (links.ClearSeatWealth)
        links.ClearSeatWealth();
}

} // namespace table
