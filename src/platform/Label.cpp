#include "Label.h"

#include "ControlWidget.h"
#include "Layering.h"
#include "OverflowRows.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QStyle>

#include <algorithm>

namespace platform {

namespace {
// A label whose one-line caption may be drawn moved left, in a box as wide
// as the caption, so that a part past the label's right edge comes in view.
class CaptionLabel final : public Sealed<QLabel> {
public:
    QRect captionRect() const
    {
        const QRect cr = contentsRect();
        if (!moved())
            return cr;
        return {cr.left() - shift, cr.top(), std::max(width_, cr.width()), cr.height()};
    }
    int shift = 0;    // pixels the caption is moved left
    int width_ = 0;   // the caption's width, while it is wider than the box

protected:
    void paintEvent(QPaintEvent* e) override
    {
        if (!moved()) {
            QLabel::paintEvent(e);
            return;
        }
        QPainter p(this);
        drawFrame(&p);
        const int align = int(QStyle::visualAlignment(layoutDirection(), alignment()));
        style()->drawItemText(&p, captionRect(), align, palette(), isEnabled(), text(), foregroundRole());
    }

private:
    // A caption wider than the box is laid out from its start; at its start
    // a left-aligned one looks the same either way, and any other keeps the
    // label's own layout until it is moved.
    bool moved() const
    {
        return width_ > contentsRect().width() && (shift > 0 || (alignment() & Qt::AlignLeft));
    }
};
Qt::Alignment qtAlignment(int a)
{
    const Qt::Alignment h = a == 1 ? Qt::AlignRight : a == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
    return h | Qt::AlignTop;
}
} // namespace

Label::Label(Container& parent)
    : Control(&parent, new CaptionLabel()), label_(static_cast<QLabel*>(widget()))
{
    label_->setTextFormat(Qt::PlainText);
    label_->setAlignment(qtAlignment(alignment_));
    listenOn(label_, nullptr);
    makeWindowless(label_);
    applyBack();
}

QString Label::shownText(const QString& text) const
{
    if (overflow_ != LabelOverflow::Wrap)
        return text;
    return RowsAtWidth(label_->font(), text, std::max(1, label_->contentsRect().width())).join(QLatin1Char('\n'));
}

QSize Label::CaptionPixels(const QString& text) const
{
    const QRect inner = label_->contentsRect();
    const QFontMetrics m(label_->font());
    const bool qtWraps = label_->wordWrap();
    const int flags = int(label_->alignment()) | (qtWraps ? Qt::TextWordWrap : 0);
    const QRect need = m.boundingRect(QRect(0, 0, qtWraps ? inner.width() : 1 << 20, 1 << 20), flags, shownText(text));
    return {need.width() + label_->width() - inner.width(), need.height() + label_->height() - inner.height()};
}

void Label::setCaption(const QString& text)
{
    caption_ = text;
    label_->setText(shownText(text));
    scroll_ = 0;
    measure();
    fit();
    restartTurn();
}

void Label::measure()
{
    // Once per caption and font: a scrolling caption asks for it every step.
    captionPx_ = caption_.isEmpty() ? 0 : label_->fontMetrics().horizontalAdvance(caption_);
    applyScroll();
}

int Label::OverflowPixels() const
{
    if (wordWrap_ || overflow_ == LabelOverflow::Wrap)
        return 0;
    return std::max(0, captionPx_ - (label_->width() - 2 * label_->frameWidth()));
}

void Label::setOverflow(LabelOverflow o, Clock* clock)
{
    overflow_ = o;
    clock_ = clock;
    turn_.reset();
    // Wrapped rows are cut here, not again by the label.
    label_->setWordWrap(wordWrap_ && o != LabelOverflow::Wrap);
    label_->setText(shownText(caption_));
    if (o == LabelOverflow::InTurns && clock) {
        turn_ = std::make_unique<Timer>(*clock, TimerPace::Exact);
        turn_->setInterval(Turns::StepMs);
        turn_->TimerEvent = [this] { stepTurn(); };
    }
    scroll_ = 0;
    fit();
    restartTurn();
}

void Label::applyGeometry()
{
    Control::applyGeometry();
    if (overflow_ == LabelOverflow::Wrap) {
        label_->setText(shownText(caption_));
    } else if (overflow_ == LabelOverflow::GrowLeft) {
        // The shown box, not the placed one: a later move keeps the growth
        // on the left.
        const QSize need = CaptionPixels(caption_);
        QRect box = pixelRect();
        box.setLeft(std::min(box.left(), box.right() + 1 - need.width()));
        box.setHeight(std::max(box.height(), need.height()));
        widget()->setGeometry(box);
    }
    if (!turn_)
        return;
    applyScroll();
    if (OverflowPixels() > 0 && !turn_->Enabled()) {
        restMs_ = Turns::RestMs;
        turn_->setEnabled(true);
    }
}

void Label::restartTurn()
{
    restMs_ = Turns::RestMs;
    scroll_ = 0;
    applyScroll();
    if (turn_)
        turn_->setEnabled(OverflowPixels() > 0);
}

void Label::stepTurn()
{
    const int over = OverflowPixels();
    if (over == 0) {
        scroll_ = 0;
        applyScroll();
        turn_->setEnabled(false);
        return;
    }
    if (restMs_ > 0) {
        restMs_ -= Turns::StepMs;
        return;
    }
    if (scroll_ >= over) {
        scroll_ = 0;   // the end was read: back to the start
        restMs_ = Turns::RestMs;
    } else {
        scroll_ = std::min(over, scroll_ + Turns::StepPixels);
        if (scroll_ >= over)
            restMs_ = Turns::RestMs;
    }
    applyScroll();
}

void Label::applyScroll()
{
    const int over = OverflowPixels();
    scroll_ = std::clamp(scroll_, 0, over);
    const int width = over > 0 ? captionPx_ : 0;
    auto* l = static_cast<CaptionLabel*>(label_);
    if (l->shift != scroll_ || l->width_ != width) {
        l->shift = scroll_;
        l->width_ = width;
        l->update();
    }
}

QRect Label::CaptionRect() const
{
    return static_cast<const CaptionLabel*>(label_)->captionRect();
}

void Label::setAlignment(int a)
{
    alignment_ = (a >= 0 && a <= 2) ? a : 0;
    label_->setAlignment(qtAlignment(alignment_));
}

void Label::applyBack()
{
    const bool opaque = backStyle_ != 0;
    label_->setAutoFillBackground(opaque);
    QPalette pal = label_->palette();
    pal.setColor(QPalette::Window, backColor_);
    label_->setPalette(pal);
}

void Label::setBackStyle(int s)
{
    backStyle_ = s == 0 ? 0 : 1;
    applyBack();
}

void Label::setBackColor(const QColor& c)
{
    backColor_ = c;
    applyBack();
}

void Label::setAutoSize(bool on)
{
    autoSize_ = on;
    fit();
}

void Label::setWordWrap(bool on)
{
    wordWrap_ = on;
    label_->setWordWrap(on && overflow_ != LabelOverflow::Wrap);
    fit();
}

void Label::setBorderStyle(int s)
{
    borderStyle_ = s == 1 ? 1 : 0;
    label_->setFrameStyle(borderStyle_ ? (QFrame::Box | QFrame::Plain) : QFrame::NoFrame);
    label_->setLineWidth(1);
    fit();
}

void Label::fit()
{
    if (overflow_ == LabelOverflow::GrowLeft) {
        applyGeometry();
        return;
    }
    if (overflow_ == LabelOverflow::Wrap || overflow_ == LabelOverflow::InTurns) {
        // Never below the design: a short caption leaves the box as it is.
        label_->setText(shownText(caption_));
        const int height = std::max(pixelRect().height(), CaptionPixels(caption_).height());
        if (height != pixelRect().height())
            setHeightFromPixels(height);
        return;
    }
    if (!autoSize_)
        return;
    if (wordWrap_)
        setHeightFromPixels(std::max(0, label_->heightForWidth(pixelRect().width())));
    else
        setSizeFromPixels(label_->sizeHint().expandedTo(QSize(0, 0)));
}

void Label::copyDesignFrom(const Control& other)
{
    Control::copyDesignFrom(other);
    if (auto* o = dynamic_cast<const Label*>(&other)) {
        alignment_ = o->alignment_;
        label_->setAlignment(qtAlignment(alignment_));
        backStyle_ = o->backStyle_;
        backColor_ = o->backColor_;
        applyBack();
        wordWrap_ = o->wordWrap_;
        autoSize_ = o->autoSize_;
        setBorderStyle(o->borderStyle_);
        setOverflow(o->overflow_, o->clock_);
        setCaption(o->caption_);
    }
}

} // namespace platform
