#pragma once
// A text on a container. The caption is always plain text: names and chat
// come from other players.

#include "platform/Clock.h"
#include "platform/Control.h"
#include "platform/Overflow.h"

#include <memory>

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

    // What a caption wider than the box does (Overflow.h). GrowLeft: the
    // box shown grows to it towards the left, its right edge kept (the
    // label's own Left and Width stay as placed). Wrap: the caption is cut
    // into rows at the box's width (OverflowRows.h), inside a word too, and
    // the box grows to their height. InTurns: the box keeps its width and
    // grows to one line's height, and the caption is read in turns paced by
    // clock, which must outlive the label; no timer runs while it fits.
    // Elements made from this label take its way.
    LabelOverflow overflow() const { return overflow_; }
    void setOverflow(LabelOverflow o, Clock* clock = nullptr);
    bool TurnRunning() const { return turn_ && turn_->Enabled(); }

    // OverflowPixels: how much wider than the box the one-line caption is,
    // 0 when it fits. Read in turns, it is drawn ScrollPixels to the left
    // of where it starts.
    int OverflowPixels() const;
    int ScrollPixels() const { return scroll_; }
    // Where the caption is laid out, in the label's own pixels.
    QRect CaptionRect() const;
    // The pixels the label needs to show text whole: its font, its
    // alignment, its frame, and its wrapping at its present width.
    QSize CaptionPixels(const QString& text) const;

    void copyDesignFrom(const Control& other) override;

protected:
    void appearanceChanged() override
    {
        fit();
        measure();
    }
    void applyGeometry() override;

private:
    void fit();
    // The caption as the label shows it: cut into rows when it wraps.
    QString shownText(const QString& text) const;
    void applyBack();
    void measure();
    void applyScroll();
    // The turn: from its start after a change, its timer on while the
    // caption is wider than the box.
    void restartTurn();
    void stepTurn();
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
    LabelOverflow overflow_ = LabelOverflow::Cut;
    Clock* clock_ = nullptr;
    std::unique_ptr<Timer> turn_;
    int restMs_ = Turns::RestMs;
};

} // namespace platform
