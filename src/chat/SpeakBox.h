#pragma once
// Speech bubbles: one small window per seat, cut to the outline of a bubble
// picture, that fades in, holds and fades out on its own timer. The windows
// carry the caption "speakbox" and the tag "<seat>speak".

#include "chat/ChatLinks.h"
#include "platform/Clock.h"
#include "platform/Form.h"
#include "platform/Label.h"
#include "platform/PictureBox.h"

#include <QPixmap>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace chat {

// Layered alpha 0 (invisible) to 255 (opaque); any other value changes
// nothing.
void SetWindowAlpha(platform::Form& window, int16_t alpha);
// -1 puts the window into the topmost layer, any other value takes it out.
void SetTopMost(platform::Form& window, int16_t flag);

class frmSpeakBox {
public:
    frmSpeakBox(const ChatLinks& links);

    platform::Form form;
    platform::Timer tmrFadeIn;
    platform::PictureBox picSplash{form};
    platform::Label labPhrase{form};
    // The bubble pictures by seat: own seat tail down, the others tail up.
    std::array<QPixmap, 3> imgSpeakBox;

    // Places the window for the seat, stores the fade and starts it from 0.
    void showMe(int16_t seat, const QString& phrase, int16_t perc, int16_t fadeIn, int16_t fadeOut,
                int16_t showTime);
    void tmrFadeIn_Timer();

    // The fade state.
    int16_t FadeCounter = 0;
    int16_t Level = 0;
    int16_t FadeInStep = 0;
    int16_t FadeOutStep = 0;
    int16_t HoldAllowance = 0;

    // Where the window and its label go for a seat (twips); false for a
    // seat that is not 0, 1 or 2.
    struct Place {
        double showLeft, top, preparedLeft, labelLeft, labelTop;
    };
    bool placeFor(int16_t seat, Place& out) const;

private:
    const ChatLinks& links_;
};

// The bubble windows of the table (the procedures around them).
class SpeakBoxes {
public:
    explicit SpeakBoxes(const ChatLinks& links) : links_(links) {}

    // Makes sure the seat has a shaped window; a new one is shown, off the
    // screen for seats 0 and 1.
    void PrepareSpeakBox(int16_t seat);

    // Shapes a new window for the seat: -1 when shaped, 0 when a loaded
    // window already has the seat's tag (the new one is left untouched).
    // A key colour below 1 takes the colour of pixel (0, 0) and is written
    // back.
    int16_t ShapeSpeakBox(frmSpeakBox& window, int16_t seat, int32_t& keyColour);

    // The loaded window whose tag is the seat's, or nullptr.
    frmSpeakBox* find(int16_t seat) const;
    const std::vector<std::unique_ptr<frmSpeakBox>>& windows() const { return windows_; }

    // The table window was minimised: every bubble hidden, fades go on.
    void OnTableMinimised();
    // The table window was resized otherwise (restored): every fade stops,
    // alpha 0, hidden, topmost.
    void OnTableResized();
    // Every bubble window unloaded; the next phrase makes a new one.
    void UnloadAll();

private:
    const ChatLinks& links_;
    std::vector<std::unique_ptr<frmSpeakBox>> windows_;
};

} // namespace chat
