// The deal's intro in the second web pane's place: the bonus task's banner
// and a scroll on which its caption is typed out.

#include "table/TableView.h"

namespace table {

namespace {
constexpr int BannerGif = 803, ScrollGif = 800, UnrolledGif = 801;
constexpr int16_t TickerIntervalMs = 142;
} // namespace

void TableView::HideSecondPane()
{
    surface.WebBrowser2.setVisible(false);
    imgAd2.setVisible(false);
}

void TableView::BeginDealIntro(const QString& caption)
{
    LoadStill(ImgFont, BannerGif);
    ImgFont.setVisible(true);
    LoadAnimation(*GifPlayer, ScrollGif);
    GifPlayer.setVisible(true);
    GifPlayer.ZOrder(0);
    GifPlayer->getTimerInv(TickerIntervalMs);
    float show = ScaleX;
    GifPlayer->getCaptionString(caption, show);
}

void TableView::UnrollIntro()
{
    GifPlayer->setAction(2);
    LoadStill(ImgFont, UnrolledGif);
    LoadAnimation(*GifPlayer, UnrolledGif);
}

} // namespace table
