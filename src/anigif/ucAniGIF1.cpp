/*
 * Types a caption over the animated picture one character at a time. getCaptionString stores the
 * full text and chooses the font size and top, and each timer tick copies the next character into
 * the label. The label's own text is the progress counter, so whatever replaces that text also
 * moves the ticker. outCaption returns what has been typed so far.
 */
#include "anigif/ucAniGIF1.h"

#include <QLabel>

#include <cmath>

namespace anigif {

ucAniGIF1::ucAniGIF1(platform::Clock& clock, QWidget* parent)
    : AniGifControl(clock, true, parent), lblFont_(new QLabel(this)), timer1_(clock)
{
    QFont font(QString::fromUtf8("隶书"));
    font.setPointSizeF(15.75);
    font.setStyleHint(QFont::Serif);
    lblFont_->setFont(font);
    lblFont_->setTextFormat(Qt::PlainText);
    lblFont_->setWordWrap(true);
    lblFont_->setAttribute(Qt::WA_TranslucentBackground);
    lblFont_->setAutoFillBackground(false);
    lblFont_->setStyleSheet(QStringLiteral("color: black; background: transparent;"));
    lblFont_->setGeometry(40, 29, 299, 21);
    timer1_.TimerEvent = [this] { tick(); };
}

void ucAniGIF1::placeLabel()
{
    // The label keeps its width and grows to fit its wrapped text.
    int h = std::max(21, lblFont_->heightForWidth(299));
    // lblTop_ keeps its fraction and only the pixel position is rounded, so a top of 8.5 is placed
    // at 9.
    lblFont_->setGeometry(40, int(std::lround(lblTop_)), 299, h);
}

void ucAniGIF1::setTimerEnable(bool b)
{
    timer1_.setEnabled(b);
}

void ucAniGIF1::getCaptionString(const QString& st, float& show)
{
    // With show at 1, 25 characters give top 29 - 10 = 19 and size 15, while 35 characters give 17
    // and 12. With show at 0.5, 35 characters give 14.5 - 6 = 8.5 and size 8.
    lblTop_ = 29.0f * show;
    tickerText_ = st;
    const int n = int(st.size());
    float size = show >= 1.0f ? 15.0f : 11.0f;
    if (n > 30) {
        lblTop_ -= 12.0f * show;
        size = show >= 1.0f ? 12.0f : 8.0f;
    } else if (n > 20) {
        lblTop_ -= 10.0f * show;
    }
    QFont f = lblFont_->font();
    f.setPointSizeF(size);
    lblFont_->setFont(f);
    // A caption that the new text does not continue could never grow into
    // it, and whoever waits for the whole text would wait for ever.
    if (!st.startsWith(lblFont_->text()))
        lblFont_->setText(QString());
    placeLabel();
}

QString ucAniGIF1::outCaption() const
{
    return lblFont_->text();
}

void ucAniGIF1::setLblFontBlank(float& show)
{
    if (tickerText_.size() > 15)
        lblTop_ += 10.0f * show;
    // Only the label is emptied. tickerText_ stays, so a timer that is still running types the
    // caption again from its first character.
    lblFont_->setText(QString());
    placeLabel();
}

void ucAniGIF1::getTimerInv(int16_t num)
{
    timer1_.setInterval(num);
}

void ucAniGIF1::setName(const QString& c)
{
    lblFont_->setText(c);
    lblFont_->raise();
    placeLabel();
}

void ucAniGIF1::tick()
{
    const QString cur = lblFont_->text();
    // This check keeps at() within the text and covers an empty caption. The timer is not stopped
    // here, so later ticks simply return.
    if (cur.size() >= tickerText_.size())
        return;
    lblFont_->setText(cur + tickerText_.at(cur.size()));
    placeLabel();
}

} // namespace anigif
