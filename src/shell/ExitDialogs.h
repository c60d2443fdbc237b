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

struct DialogState;

class ExitWindow {
public:
    ExitWindow();
    platform::Form form;
    platform::PictureBox Pic1{form}, Pic2{form};
    platform::Image pbCloseMe{form}, pbCancel{form};
    void show(const DialogState& s);
};

class OtherExitWindow {
public:
    OtherExitWindow();
    platform::Form form;
    platform::Label Label1{form};
    platform::Image imgOK{form}, imgCancel{form};
    void show(const DialogState& s);
};

// Keeps the windows in step with the dialogs' state.
class ExitDialogs {
public:
    std::function<void()> onExitOK, onExitCancel, onOtherOK, onOtherCancel;

    void syncExit(const DialogState& s);
    void syncOtherExit(const DialogState& s);

    ExitWindow* exitWindow() const { return exit_.get(); }
    OtherExitWindow* otherExitWindow() const { return other_.get(); }

private:
    std::unique_ptr<ExitWindow> exit_;
    std::unique_ptr<OtherExitWindow> other_;
};

} // namespace shell
