#pragma once
// The variant that plays a GIF once and then clears itself, with a caption
// ticker over it: a label that a timer fills one character per tick.

#include "anigif/AniGifControl.h"

#include <QString>

class QLabel;

namespace anigif {

class ucAniGIF1 : public AniGifControl {
    Q_OBJECT
public:
    explicit ucAniGIF1(platform::Clock& clock, QWidget* parent = nullptr);

    void setTimerEnable(bool b);
    void getCaptionString(const QString& st, float& show);
    QString outCaption() const;
    void setLblFontBlank(float& show);
    void getTimerInv(int16_t num);
    void setName(const QString& c);

    // For tests: the label, its fractional top and the ticker's state.
    QLabel* lblFont() const { return lblFont_; }
    float LabelTop() const { return lblTop_; }
    const QString& TickerText() const { return tickerText_; }
    bool TickerRunning() const { return timer1_.Enabled(); }

private:
    void tick();
    void placeLabel();

    QLabel* lblFont_;
    platform::Timer timer1_;
    QString tickerText_;
    float lblTop_ = 29.0f;
};

} // namespace anigif
