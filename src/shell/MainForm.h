#pragma once
// The table window's state: geometry and scale, captions, its minimised
// state with the hall's turn-taking, the hall's messages, and the two exit
// dialogs.

#include "platform/InputHold.h"
#include "platform/WindowMessages.h"
#include "shell/ExitDialogs.h"
#include "shell/MainWindow.h"

#include <QObject>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <optional>

namespace shell {

class Host;
class Shell;
class ShellPeers;

class MainForm {
public:
    MainForm(Host& host, Shell& shell, ShellPeers& peers);
    ~MainForm();

    // The window's layout in twips as the start-up computes it; the window
    // takes its part in applyDesign, the table picture and its texts theirs.
    double Left = 0, Top = 0, Width = 0, Height = 0;
    struct { double Left = 0, Top = 0, Width = 0, Height = 0; } Pic1;
    bool Pic1SmallBackground = false;
    float ScaleX = 1.0f, ScaleY = 1.0f;

    MainWindow view;
    QString Caption = "torvn";
    double SysmsgFontSize = 9;
    QString LocationCaption;
    double LocationFontSize = 12;
    bool shown = false;

    // Hands the start-up's geometry to the window; a frame already drawn is
    // drawn again when the window's size has changed since.
    void applyDesign();


    bool minimized() const { return minimized_; }
    // Minimise (true) or restore (false), running the resize handling.
    void setMinimized(bool on);
    void Show();
    // When the player made the input being handled (held input comes late).
    int64_t inputMadeAtMs() const { return inputHold_.madeAtMs(); }

    // Paints the frame skin around the table for the current size.
    void DrawWindowFrame();

    // The window procedure is replaced: hall messages are answered from now.
    void InstallWindowProc();
    void RestoreWindowProc();
    bool answeringHall() const { return windowProc_; }

    // The departure dialog: message, topmost, centred on the table window.
    void ShowOtherExit(const QString& message);
    void UnloadOtherExit();
    // The toolbar's close button: opens or hides frmExit.
    void ToggleExit();
    void UnloadExit();
    ExitDialogs dialogs;

    // The form's own window for peers that look it up by caption.
    void setCaption(const QString& caption);

    // The hall's messages and the minimise button of the window's chrome.
    void ImgMin_Click();
    void Form_Unload();

private:
    void Form_Resize();
    void onHallMessage(uint32_t msg);

    Host& host_;
    Shell& shell_;
    ShellPeers& peers_;
    bool minimized_ = true;   // designed to open minimised
    std::optional<QSizeF> framedFor_;   // the size the frame was last drawn for
    bool windowProc_ = false;
    std::unique_ptr<platform::MessageWindow> window_;
    QObject context_;   // owns the queued handling of hall messages
    platform::InputHold inputHold_;   // the player's input during a restore
};

} // namespace shell
