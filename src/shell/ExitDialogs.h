#pragma once
// The two small leave dialogs as windows: frmExit (the player's own leave)
// and frmOtherExit (a table that ended). Each is created when first shown
// and destroyed when unloaded; the buttons call back into the shell.

#include "platform/Form.h"
#include "platform/Image.h"
#include "platform/Label.h"
#include "platform/PictureBox.h"

#include <functional>
#include <memory>

namespace shell {

class ExitWindow {
public:
    ExitWindow();
    platform::Form form;
    platform::PictureBox Pic1{form}, Pic2{form};
    platform::Image pbCloseMe{form}, pbCancel{form};
    // The background: Pic2 (leaving costs the hand) or Pic1.
    void setInHand(bool inHand);
    bool inHand() const { return inHand_; }

private:
    bool inHand_ = false;
};

class OtherExitWindow {
public:
    OtherExitWindow();
    // The message, whole: a long one takes the dialog's width and, past
    // that, more rows, the buttons and the dialog moving down for them.
    void setMessage(const QString& text);
    platform::Form form;
    platform::Label Label1{form};
    platform::Image imgOK{form}, imgCancel{form};
};

// The two dialogs: each window is created when first shown, holds its own
// state, and is destroyed when unloaded.
class OwnerWatch;

class ExitDialogs {
public:
    std::function<void()> onExitOK, onExitCancel, onOtherOK, onOtherCancel;
    // The window the departure dialog comes up over (a board on view), or null.
    std::function<platform::Form*()> standOver;

    // Shows frmExit centred in the rectangle (twips).
    void showExit(bool inHand, double left, double top, double width, double height);
    void hideExit();
    void unloadExit() { exit_.reset(); }
    bool exitShown() const;
    bool exitLoaded() const { return exit_ != nullptr; }

    // Shows frmOtherExit with its message, topmost, centred in the rectangle.
    void showOtherExit(const QString& message, double left, double top, double width, double height);
    void unloadOtherExit()
    {
        other_.reset();
        ownerWatch_ = nullptr;   // went with the window
    }
    bool otherExitShown() const;
    QString otherExitText() const;

    ExitWindow* exitWindow() const { return exit_.get(); }
    OtherExitWindow* otherExitWindow() const { return other_.get(); }

private:
    // Shows the departure dialog as the board's own, or the table's.
    void showOtherExitOver(platform::Form* board);

    std::unique_ptr<ExitWindow> exit_;
    std::unique_ptr<OtherExitWindow> other_;
    OwnerWatch* ownerWatch_ = nullptr;   // a child of the dialog's window
};

} // namespace shell
