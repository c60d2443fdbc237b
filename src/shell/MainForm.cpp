#include "shell/MainForm.h"

#include "shell/Shell.h"

#include <QTimer>

namespace shell {

MainForm::MainForm(Host& host, Shell& shell, ShellPeers& peers)
    : host_(host), shell_(shell), peers_(peers), inputHold_(host.clock())
{
    view.onClose = [this] { host_.entry([this] { ToggleExit(); }); };
    view.onMinimise = [this] { host_.entry([this] { ImgMin_Click(); }); };
    view.onDragStart = [this] { host_.entry([this] { peers_.dragStarting(); }); };
    view.form.Resize = [this] {
        // A change made by the window system (the taskbar) runs the same handling.
        const bool min = view.form.WindowState() == 1;
        if (shown && min != minimized_)
            host_.entry([this, min] { setMinimized(min); });
    };
    // Dragged by its strip: the pop-ups are placed from where it stands now.
    view.form.Moved = [this] {
        Left = view.form.Left();
        Top = view.form.Top();
    };
    view.form.Unload = [this](int&) { host_.entry([this] { Form_Unload(); }); };
    auto& sh = shell_;
    dialogs.onExitOK = [this, &sh] { host_.entry([&sh] { sh.frmExit_OK(); }); };
    dialogs.onExitCancel = [this, &sh] { host_.entry([&sh] { sh.frmExit_Cancel(); }); };
    dialogs.onOtherOK = [this, &sh] { host_.entry([&sh] { sh.frmOtherExit_OK(); }); };
    dialogs.onOtherCancel = [this, &sh] { host_.entry([&sh] { sh.frmOtherExit_Cancel(); }); };
    window_ = std::make_unique<platform::MessageWindow>(host_.messages(), Caption);
    window_->OnMessage = [this](uint32_t msg, uint32_t, uint32_t) { onHallMessage(msg); };
    window_->OnShow = [this](platform::ShowCommand cmd) {
        host_.entry([this, cmd] { setMinimized(cmd == platform::SW_MINIMIZE); });
    };
}

MainForm::~MainForm()
{
    window_->OnMessage = nullptr;
    window_->OnShow = nullptr;
}

void MainForm::setCaption(const QString& caption)
{
    Caption = caption;
    view.form.setCaption(caption);
    window_->setCaption(caption);
}

void MainForm::DrawWindowFrame()
{
    view.form.Move(Left, Top, Width, Height);
    view.DrawWindowFrame();
    framedFor_ = QSizeF(Width, Height);
}

void MainForm::applyDesign()
{
    view.form.Move(Left, Top, Width, Height);
    // A frame drawn for the height alone was drawn before the width was
    // known (at 0): paint and place it again for the window's real size.
    if (framedFor_ && *framedFor_ != QSizeF(Width, Height))
        DrawWindowFrame();
}

void MainForm::Show()
{
    shown = true;
    view.form.setWindowState(1);
    view.form.Show();
    Form_Resize();
}

void MainForm::setMinimized(bool on)
{
    const bool changed = minimized_ != on;
    minimized_ = on;
    if (shown && view.form.WindowState() != (on ? 1 : 0))
        view.form.setWindowState(on ? 1 : 0);
    // Every restore runs the handling again (the hall is minimised each time).
    if (shown && (changed || !on))
        Form_Resize();
}

void MainForm::Form_Resize()
{
    if (minimized_) {
        peers_.tableMinimized();
        return;
    }
    // The hall's minimise is waited on with events running: a click or key
    // that comes meanwhile acts on the table once the restore is through.
    platform::InputHold::Scope hold(inputHold_);
    // To the front without moving or sizing it.
    view.form.ZOrder(0);
    shell_.MinimizeHallWindow();
    peers_.tableRestored();
}

void MainForm::InstallWindowProc()
{
    windowProc_ = true;
}

void MainForm::RestoreWindowProc()
{
    windowProc_ = false;
}

void MainForm::onHallMessage(uint32_t msg)
{
    // Handled from the event loop, not inside the delivery: a leave or a
    // connect waits with events running, and the delivering socket must not
    // be on the stack then.
    QTimer::singleShot(0, &context_, [this, msg] {
        host_.entry([this, msg] {
            if (windowProc_)
                shell_.MainWindowProc(msg);
        });
    });
}

void MainForm::ShowOtherExit(const QString& message)
{
    dialogs.showOtherExit(message, Left, Top, Width, Height);
}

void MainForm::UnloadOtherExit()
{
    dialogs.unloadOtherExit();
}

void MainForm::UnloadExit()
{
    dialogs.unloadExit();
}

void MainForm::ToggleExit()
{
    if (dialogs.exitShown()) {
        dialogs.hideExit();
        return;
    }
    dialogs.showExit(peers_.gameInProgress() && !shell_.SpectatorMode, Left, Top, Width, Height);
}

void MainForm::ImgMin_Click()
{
    setMinimized(true);
    peers_.chromeMinimised();
}

void MainForm::Form_Unload()
{
    RestoreWindowProc();
    peers_.tableClosing();
    host_.End(shell::EndCode::Normal, "table window closed");
}

} // namespace shell
