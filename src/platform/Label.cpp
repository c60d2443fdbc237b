#include "Label.h"

#include "ControlWidget.h"
#include "Layering.h"

#include <QLabel>

#include <algorithm>

namespace platform {

namespace {
Qt::Alignment qtAlignment(int a)
{
    const Qt::Alignment h = a == 1 ? Qt::AlignRight : a == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
    return h | Qt::AlignTop;
}
} // namespace

Label::Label(Container& parent)
    : Control(&parent, new Sealed<QLabel>()), label_(static_cast<QLabel*>(widget()))
{
    label_->setTextFormat(Qt::PlainText);
    label_->setAlignment(qtAlignment(alignment_));
    listenOn(label_, nullptr);
    makeWindowless(label_);
    applyBack();
}

void Label::setCaption(const QString& text)
{
    caption_ = text;
    label_->setText(text);
    fit();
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
    label_->setWordWrap(on);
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
        label_->setWordWrap(wordWrap_);
        autoSize_ = o->autoSize_;
        setBorderStyle(o->borderStyle_);
        setCaption(o->caption_);
    }
}

} // namespace platform
