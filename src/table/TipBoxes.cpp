// The bonus-task tip, the wealth tooltips and the turn clock's load.

#include "table/TableView.h"


namespace table {

void TableView::GifPlayer_MouseMove(int, int, double X, double Y)
{
    const QString tip = QString::fromUtf8("飞鸽传书任务");
    lblShow.setFontSize(ScaleX == 1.0f ? 15 : 11);
    // The box takes the room its text needs at the desktop's font size; the
    // pointer keeps its side of the box.
    const QSize need = lblShow.TextPixels(tip);
    const Rect r = BonusTipRect(GifPlayer.Left(), GifPlayer.Top(), GifPlayer.Width(), X, Y, ScaleX,
                                need.width(), need.height());
    lblShow.Move(r.Left, r.Top, r.Width, r.Height);
    lblShow.setText(tip);
    lblShow.setVisible(true);
    lblShow.ZOrder(0);
}

void TableView::Wealth_MouseMove()
{
    if (!links.WealthMultiplier || links.WealthMultiplier() == 0)
        return;
    const QString tip = QString::fromUtf8("财富加倍 ×") + lbwealth.Caption();
    Imgwealth.setToolTipText(tip);
    lbwealth.setToolTipText(tip);
}

void TableView::Timer1_Timer()
{
    Timer1.setEnabled(false);
    LoadAnimation(*Time_Img, NamedPictures::TurnClock);
    Time_Img->setLoops(0);
    Time_Img.ZOrder(0);
    Number.ZOrder(0);
}

} // namespace table
