#pragma once
// A text on a container. The caption is always plain text: names and chat
// come from other players.

#include "platform/Control.h"

class QLabel;

namespace platform {

class Label : public Control {
public:
    explicit Label(Container& parent);

    QString Caption() const { return caption_; }
    void setCaption(const QString& text);

    // 0 left, 1 right, 2 centre.
    int Alignment() const { return alignment_; }
    void setAlignment(int a);

    // 0 transparent, 1 opaque in BackColor.
    int BackStyle() const { return backStyle_; }
    void setBackStyle(int s);
    QColor BackColor() const { return backColor_; }
    void setBackColor(const QColor& c);

    // Auto-size: the label takes its text's size (with word wrap only the
    // height follows, the width stays).
    bool AutoSize() const { return autoSize_; }
    void setAutoSize(bool on);
    bool WordWrap() const { return wordWrap_; }
    void setWordWrap(bool on);
    // 0 none, 1 a single line around the label.
    int BorderStyle() const { return borderStyle_; }
    void setBorderStyle(int s);

    // A one-line caption wider than its box is shown in turns, drawn
    // ScrollPixels to the left of where it starts (see CaptionScroll).
    // OverflowPixels: how much wider than the box it is, 0 when it fits.
    int OverflowPixels() const;
    int ScrollPixels() const { return scroll_; }
    void setScrollPixels(int px);
    // Where the caption is laid out, in the label's own pixels.
    QRect CaptionRect() const;

    void copyDesignFrom(const Control& other) override;

protected:
    void appearanceChanged() override
    {
        fit();
        measure();
    }

private:
    void fit();
    void applyBack();
    void measure();
    void applyScroll();
    QLabel* label_;
    QString caption_;
    int alignment_ = 0;
    int backStyle_ = 1;
    QColor backColor_ = QColor(0xF0, 0xF0, 0xF0);
    bool autoSize_ = false;
    bool wordWrap_ = false;
    int borderStyle_ = 0;
    int scroll_ = 0;
    int captionPx_ = 0;   // the caption's width on one line
};

} // namespace platform
