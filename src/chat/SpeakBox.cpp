/*
 * Shows phrases in small bubble windows, one per seat, and fades them by timer. PrepareSpeakBox
 * creates and shapes a window, showMe stores the fade values and starts the timer, and
 * tmrFadeIn_Timer raises, holds and lowers the alpha until the window is hidden. SpeakBoxes owns
 * the windows and finds them by the tag that ShapeSpeakBox writes on the form. showMe does not
 * call Show itself, so a hidden window must be shown by its caller.
 */
#include "chat/SpeakBox.h"

#include "chat/Popups.h"

#include <QImage>
#include <QRegion>

#include <algorithm>
#include <cmath>

namespace chat {

namespace {

// Sums are formed in int and held at the int16_t limits, so 32760 + 20 gives 32767 instead of
// wrapping to a negative counter.
int16_t saturate16(int v)
{
    return static_cast<int16_t>(std::clamp(v, -32768, 32767));
}

QString tagFor(int16_t seat)
{
    return QString::number(seat) + "speak";
}

} // namespace

void SetWindowAlpha(platform::Form& window, int16_t alpha)
{
    window.setAlpha(alpha);   // the form refuses values outside 0..255
}

void SetTopMost(platform::Form& window, int16_t flag)
{
    window.setTopMost(flag == -1);
}

// The clock is dereferenced here, so links.clock must be set before a bubble is made.
frmSpeakBox::frmSpeakBox(const ChatLinks& links) : tmrFadeIn(*links.clock), links_(links)
{
    form.setCaption(QStringLiteral("speakbox"));
    form.setBorderless(true);
    form.setShowInTaskbar(false);
    picSplash.setVisible(false);
    imgSpeakBox[0] = DesignPicture("speakbox_own.png");
    imgSpeakBox[1] = imgSpeakBox[2] = DesignPicture("speakbox_seat.png");
    labPhrase.setBackStyle(0);
    labPhrase.setWordWrap(true);
    labPhrase.setFontName(QStringLiteral("宋体"));
    labPhrase.setFontSize(10.5);
    labPhrase.Move(0, 0, 2100, 750);
    tmrFadeIn.setInterval(1);
    tmrFadeIn.TimerEvent = [this] { tmrFadeIn_Timer(); };
}

// Uses the form's current width, so the window must already have its picture's size for the
// off-screen position to clear the screen edge.
bool frmSpeakBox::placeFor(int16_t seat, Place& out) const
{
    if (seat < 0 || seat > 2)
        return false;
    const TableGeometry g = links_.table ? links_.table() : TableGeometry{};
    const double sx = g.ScaleX, sy = g.ScaleY;
    const double bubbleTop = g.Top + g.PicTop + 0.11 * g.PicHeight + 80 * sy;
    const double w = form.Width();
    switch (seat) {
    case 0:
        out = {g.Left + 1500 * sx, g.Top + 8550 * sy, -w, 260 * sx, 190 * sy};
        break;
    case 1:
        out = {g.Left + 1050 * sx - 400 * sx, bubbleTop, -w - 400 * sy, 510 * sx, 665 * sy};
        break;
    default:
        out = {g.Left + 11175 * sx - 400 * sx, bubbleTop, g.Left + 11175 * sx - 400 * sy, 430 * sx,
               705 * sy};
        break;
    }
    return true;
}

// A call during a running fade starts over with the new phrase and values. For a seat outside 0 to
// 2 the window stays where it is, but the fade still runs.
void frmSpeakBox::showMe(int16_t seat, const QString& phrase, int16_t perc, int16_t fadeIn,
                         int16_t fadeOut, int16_t showTime)
{
    Place p;
    if (placeFor(seat, p))
        form.Move(p.showLeft, p.top);
    Level = perc;
    FadeInStep = fadeIn;
    FadeOutStep = fadeOut;
    HoldAllowance = showTime;
    labPhrase.setCaption(phrase);
    tmrFadeIn.setEnabled(true);
    FadeCounter = 0;
}

// One counter drives all three phases. With Level 200, FadeInStep 20, HoldAllowance 100 and
// FadeOutStep 10, the alpha climbs to 180 in nine ticks and stays there while the counter runs to
// 300. Tick 16 brings 320 and starts the fade out at 190; tick 35 reaches 0 and ends it.
void frmSpeakBox::tmrFadeIn_Timer()
{
    FadeCounter = saturate16(FadeCounter + FadeInStep);
    if (FadeCounter < Level)
        SetWindowAlpha(form, FadeCounter);
    if (FadeCounter <= Level + HoldAllowance)
        return;
    // Level falls while the counter keeps growing, so the hold test above cannot become true again
    // during the fade out.
    Level = saturate16(Level - FadeOutStep);
    // The last step may go below zero, such as 5 - 10 = -5. The form refuses that alpha, and the
    // test below hides the window in the same tick.
    SetWindowAlpha(form, Level);
    if (Level > 1)
        return;
    tmrFadeIn.setEnabled(false);
    labPhrase.setCaption(QString());
    form.setLeft(-2 * form.Width());
    // Out of sight is not enough: a window manager keeps part of a window on
    // the screen, and without a compositor the faint alpha is drawn opaque.
    // The next phrase shows the window again before it places it.
    form.Hide();
}

void SpeakBoxes::PrepareSpeakBox(int16_t seat)
{
    auto window = std::make_unique<frmSpeakBox>(links_);
    int32_t key = 0;
    // The seat already has a window; the new one is still owned by the local pointer and is
    // destroyed on return.
    if (ShapeSpeakBox(*window, seat, key) == 0)
        return;
    // The reference stays valid after the move, because the vector holds pointers and the window
    // itself does not change address.
    frmSpeakBox& w = *window;
    windows_.push_back(std::move(window));
    w.labPhrase.setCaption(QStringLiteral("  "));
    frmSpeakBox::Place p;
    if (w.placeFor(seat, p)) {
        w.form.Move(p.preparedLeft, p.top);
        w.labPhrase.Move(p.labelLeft, p.labelTop);
    }
    SetTopMost(w.form, -1);
    w.form.Show();
}

int16_t SpeakBoxes::ShapeSpeakBox(frmSpeakBox& window, int16_t seat, int32_t& keyColour)
{
    if (find(seat))
        return 0;
    window.form.setTag(tagFor(seat));
    const QPixmap picture = (seat >= 0 && seat <= 2) ? window.imgSpeakBox[static_cast<size_t>(seat)] : QPixmap();
    window.picSplash.setPicture(picture);
    window.form.setPicture(picture);
    window.form.Hide();
    window.form.setWidth(platform::fromPixels(picture.width(), platform::Scale::Twip));
    window.form.setHeight(platform::fromPixels(picture.height(), platform::Scale::Twip));
    window.picSplash.Move(0, 0, window.form.Width(), window.form.Height());

    // Sizes come back from twips to whole pixels; rounding keeps a fraction from dropping the last
    // row or column.
    const int lastRow = static_cast<int>(std::nearbyint(window.form.Height() / platform::TwipsPerPixel)) - 1;
    const int lastColumn = static_cast<int>(std::nearbyint(window.form.Width() / platform::TwipsPerPixel)) - 1;
    const QImage image = picture.toImage();
    auto colourAt = [&image](int x, int y) -> int32_t {
        if (!image.valid(x, y))
            return -1;
        return static_cast<int32_t>(platform::bgrFromColor(QColor(image.pixel(x, y))));
    };
    // Black is 0 in this encoding, so a caller cannot ask for black explicitly: it too is replaced
    // by the corner pixel's colour.
    if (keyColour < 1)
        keyColour = colourAt(0, 0);
    // Each row adds its runs of non-key pixels as rectangles one pixel high. With key colour at x
    // 0 to 2 and again at 7, the run starts at 3, ends at 6 and adds a width of 4.
    QRegion shape;
    for (int y = 0; y <= lastRow; ++y) {
        int runFrom = -1;
        for (int x = 0; x <= lastColumn; ++x) {
            const bool key = colourAt(x, y) == keyColour;
            if (!key && runFrom < 0)
                runFrom = x;
            // A run also ends at the last column, which then belongs to it; otherwise a bubble
            // touching the right edge would lose that run.
            if (runFrom >= 0 && (key || x == lastColumn)) {
                const int runTo = key ? x - 1 : x;
                shape += QRect(runFrom, y, runTo - runFrom + 1, 1);
                runFrom = -1;
            }
        }
    }
    window.form.setRegion(shape);
    window.picSplash.setPicture(QPixmap());
    return -1;
}

frmSpeakBox* SpeakBoxes::find(int16_t seat) const
{
    const QString tag = tagFor(seat);
    for (const auto& w : windows_)
        if (w->form.Tag() == tag)
            return w.get();
    return nullptr;
}

void SpeakBoxes::OnTableMinimised()
{
    for (const auto& w : windows_)
        w->form.Hide();
}

void SpeakBoxes::OnTableResized()
{
    for (const auto& w : windows_) {
        // The caption and fade values stay as they are; the next showMe overwrites them and
        // restarts the timer.
        w->tmrFadeIn.setEnabled(false);
        SetWindowAlpha(w->form, 0);
        w->form.Hide();
        SetTopMost(w->form, -1);
    }
}

void SpeakBoxes::UnloadAll()
{
    // Destroys the windows, so pointers obtained from find are invalid afterwards.
    windows_.clear();
}

} // namespace chat
