#include "shell/MainForm.h"

#include "app/Client.h"
#include "flow/Flow.h"
#include "shell/Shell.h"
#include "sound/Sound.h"
#include "table/Table.h"

#include <QTimer>

namespace shell {

MainForm::MainForm(app::Client& client) : client_(client)
{
    view.onClose = [this] { client_.entry([this] { ToggleExit(); }); };
    view.onMinimise = [this] { client_.entry([this] { ImgMin_Click(); }); };
    view.form.Resize = [this] {
        // A change made by the window system (the taskbar) runs the same handling.
        const bool min = view.form.WindowState() == 1;
        if (shown && min != minimized_)
            client_.entry([this, min] { setMinimized(min); });
    };
    view.form.Unload = [this](int&) { client_.entry([this] { Form_Unload(); }); };
    auto& sh = client_.shell();
    dialogs.onExitOK = [this, &sh] { client_.entry([&sh] { sh.frmExit_OK(); }); };
    dialogs.onExitCancel = [this, &sh] { client_.entry([&sh] { sh.frmExit_Cancel(); }); };
    dialogs.onOtherOK = [this, &sh] { client_.entry([&sh] { sh.frmOtherExit_OK(); }); };
    dialogs.onOtherCancel = [this, &sh] { client_.entry([&sh] { sh.frmOtherExit_Cancel(); }); };
    bindPane(client_.table().WebBrowser1, view.WebBrowser1);
    bindPane(client_.table().WebBrowser2, view.WebBrowser2);
    window_ = std::make_unique<platform::MessageWindow>(client_.messages(), Caption);
    window_->OnMessage = [this](uint32_t msg, uint32_t, uint32_t) { onHallMessage(msg); };
    window_->OnShow = [this](platform::ShowCommand cmd) {
        client_.entry([this, cmd] { setMinimized(cmd == platform::SW_MINIMIZE); });
    };
}

MainForm::~MainForm()
{
    window_->OnMessage = nullptr;
    window_->OnShow = nullptr;
}

void MainForm::bindPane(table::WebPaneState& state, platform::WebPane& pane)
{
    state.OnNavigate = [&pane](const QString& url) { pane.Navigate(url); };
    state.OnChange = [&state, &pane] {
        pane.Move(state.Left, state.Top);
        pane.setVisible(state.Visible);
        pane.ZOrder(0);
    };
    pane.DocumentComplete = [&state](const QString&) { state.DocumentComplete(); };
    pane.NavigateError = [&state](const QString&, int) { state.NavigateError(); };
    // Bound documents open no context menu.
    pane.DownloadComplete = [&state, &pane] {
        if (auto* doc = pane.Document())
            doc->oncontextmenu = [] { return table::WebPaneState::oncontextmenu(); };
        state.DownloadComplete(pane.Document() != nullptr);
    };
}

void MainForm::setCaption(const QString& caption)
{
    Caption = caption;
    view.form.setCaption(caption);
    window_->setCaption(caption);
}

void MainForm::DrawWindowFrame()
{
    ++framesDrawn;
    view.form.Move(Left, Top, Width, Height);
    view.DrawWindowFrame();
}

void MainForm::applyDesign()
{
    view.form.Move(Left, Top, Width, Height);
    view.Pic1.Move(Pic1.Left, Pic1.Top, Pic1.Width, Pic1.Height);
    if (Pic1SmallBackground) {
        view.Pic1.setPicture(view.Pic2.Picture());
        view.Pic1.ZOrder(1);
    }
    for (auto& box : view.Sysmsg)
        box->setFontSize(SysmsgFontSize);
    view.Location.setFontSize(LocationFontSize);
    view.Location.setCaption(LocationCaption);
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
    sound::Sound& snd = client_.sound();
    if (minimized_) {
        snd.StopMainSound();
        return;
    }
    flow::Flow& fl = client_.flow();
    client_.shell().MinimizeHallWindow();
    if (fl.BossRestorePending) {
        fl.BossKeyActive = 0;
        fl.TurnSeconds = 15;
        fl.BossRestorePending = 0;
        fl.AutoPlayMode = 0;
    }
    fl.ConsecutiveTimeouts = 0;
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
        client_.entry([this, msg] {
            if (windowProc_)
                client_.shell().MainWindowProc(msg);
        });
    });
}

void MainForm::ShowOtherExit(const QString& message)
{
    frmOtherExit.loaded = true;
    frmOtherExit.Label1 = message;
    frmOtherExit.topmost = true;
    frmOtherExit.Top = Top + (Height - frmOtherExit.Height) / 2;
    frmOtherExit.Left = Left + (Width - frmOtherExit.Width) / 2;
    frmOtherExit.visible = true;
    dialogs.syncOtherExit(frmOtherExit);
}

void MainForm::UnloadOtherExit()
{
    frmOtherExit = DialogState{false, false, false, {}, {}, 0, 0, 4410, 2430};
    dialogs.syncOtherExit(frmOtherExit);
}

void MainForm::UnloadExit()
{
    frmExit = DialogState{false, false, false, {}, {}, 0, 0, 4410, 2445};
    dialogs.syncExit(frmExit);
}

void MainForm::ToggleExit()
{
    if (frmExit.visible) {
        frmExit.visible = false;
        dialogs.syncExit(frmExit);
        return;
    }
    const flow::Flow& fl = client_.flow();
    frmExit.loaded = true;
    frmExit.background = (fl.GameInProgress == 0 || client_.shell().SpectatorMode) ? "Pic1" : "Pic2";
    frmExit.Top = Top + (Height - frmExit.Height) / 2;
    frmExit.Left = Left + (Width - frmExit.Width) / 2;
    frmExit.visible = true;
    dialogs.syncExit(frmExit);
}

void MainForm::ImgMin_Click()
{
    setMinimized(true);
}

void MainForm::Form_Unload()
{
    RestoreWindowProc();
    sound::Sound& snd = client_.sound();
    if (snd.MusicOn)
        snd.StopMidi();
    if (snd.VoiceOn)
        snd.StopMainSound();
    client_.End("table window closed");
}

} // namespace shell
