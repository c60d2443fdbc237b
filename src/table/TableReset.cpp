// The empty table of a new hand. It only hides, places and clears: nothing
// is shown, and it is safe inside a running animation (the generation it
// moves ends every wait that started before it).

#include "table/TableView.h"

namespace table {

void TableView::ResetTable()
{
    ++resetGeneration_;
    const double s = ScaleX;
    const ResetLayout R = ResetRects(s);

    GifPlayer->setLblFontBlank(ScaleX);

    // A way back to the hall can come before the card area is laid out
    // (a proxy that fails during the start-up): nothing is on the table yet.
    if (!Operation.exists(0) || !Operation.exists(2))
        return;

    const auto row = OperationRowLefts(s, Operation[0].Width());
    for (int i = 0; i < 3; ++i)
        Operation[i].setLeft(row[size_t(i)]);

    bombPlayer.setVisible(false);
    bombPlayer.Move(R.bombPlayer.Left, R.bombPlayer.Top, R.bombPlayer.Width, R.bombPlayer.Height);
    bombPlayer.clearAnimation();

    imgFaPai.setVisible(false);

    UcDiZhu.setSize(R.UcDiZhu.Width, R.UcDiZhu.Height);
    UcDiZhu.clearAnimation();
    UcDiZhu.setVisible(false);

    for (size_t i = 0; i < 2; ++i) {
        const Rect& r = R.Waring[i];
        Waring[i]->Move(r.Left, r.Top, r.Width, r.Height);
        Waring[i]->clearAnimation();
        Waring[i]->setVisible(false);
    }

    for (int i = 0; i < 3; ++i)
        Speak[i].setVisible(false);

    if (links.HideWindow) {
        links.HideWindow(Popup::Talk);
        links.HideWindow(Popup::huifu);
    }

    const SeatAnchors a = AnchorsFor(s);
    for (size_t i = 0; i < 3; ++i) {
        Seats(i).PlayAnchorX = a.PlayAnchorX[i];
        Seats(i).PlayAnchorY = a.PlayAnchorY[i];
        if (i > 0) {
            Seats(i).RevealAnchorX = a.RevealAnchorX[i];
            Seats(i).RevealAnchorY = a.RevealAnchorY[i];
        }
    }
    HandTop = HandHoverTop = HandTopFor(s);

    for (int i = 0; i <= 19; ++i) {
        cardImage0[i].setVisible(false);
        cardImage0[i].setWidth(90 * s);
        cardImage0[i].setHeight(120 * s);
        cardImage1[i].setVisible(false);
        cardImage2[i].setVisible(false);
    }

    Chat.setText(QString());

    for (int i = 0; i < 2; ++i) {
        const Rect& r = R.shanImage[size_t(i)];
        shanImage[i].setVisible(false);
        shanImage[i].setStretch(false);
        shanImage[i].Move(r.Left, r.Top, r.Width, r.Height);
    }

    for (int i = 0; i <= 5; ++i)
        Operation[i].setVisible(false);

    Time_Img.setVisible(false);
    Number.setVisible(false);
    Timer1.setEnabled(false);

    ShownPrevTrick = {};
    HandRecentred = 0;
    HandRecentredCount = 0;

    imgFaPai.Move(R.imgFaPai.Left, R.imgFaPai.Top, R.imgFaPai.Width, R.imgFaPai.Height);
    if (R.imgFaPaiStretched)
        imgFaPai.setStretch(true);
    imgFaPai.setVisible(false);

    // A flight stops where it stands; its wait sees the new generation.
    trmMovePai.setEnabled(false);
    imgCardMove.setVisible(false);
    HoverRaisedCard = -1;
    CardMoveDown = CardMoveLeft = CardMoveRight = 0;

    if (links.ResetDialectState)
        links.ResetDialectState();
    SelectedCount = 0;
    LastClickedCard = -1;

    for (int i = 0; i <= 19; ++i)
        cardImage0[i].setEnabled(true);

    if (!links.WealthMultiplier || links.WealthMultiplier() == 0) {
        lbwealth.setCaption(QStringLiteral("1"));
        lbwealth.setVisible(false);
        Imgwealth.setVisible(false);
    }

    for (int i = 0; i < 3; ++i)
        lbfont[i].setVisible(false);
}

} // namespace table
