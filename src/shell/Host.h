#pragma once
// The program's shared services: the clock, the window-message hub, modal
// message boxes, the options it was started with, and its end. Every
// subsystem holds one reference to it; a test builds a fresh one each time.

#include "platform/Clock.h"
#include "platform/EventGuard.h"
#include "platform/MessageBox.h"
#include "platform/WindowMessages.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace shell {

// How the program ended: its exit status, for the hall that launched it.
enum class EndCode : int {
    Normal = 0,          // the player closed the table window
    StartupFailed = 2,   // a second copy, no or a faulty launch line
    LoginRefused = 3,    // the server refused the login or the reconnect
    LinkLost = 4,        // the link could not be kept (reconnects failed, a burst overran)
    HallGone = 5,        // the hall's window could not be found any more
    Failure = 6,         // a frame or a step failed unexpectedly
};

// Thrown by Host::End and caught where the platform runs an event: the
// program ends where it stands, nothing after the call runs.
using ProgramEnded = platform::ProgramEnded;

struct HostOptions {
    QString programFolder;                 // empty: the executable's folder
    // The screen the table is put on (the primary monitor), in pixels of
    // the desktop: its top-left corner is the window's place.
    int screenLeftPx = 0, screenTopPx = 0;
    int screenWidthPx = 1280;
    int screenHeightPx = 1024;
    QString platformWebSite = "http://www.quillon.example";
    // Another copy of the program already runs.
    std::function<bool()> anotherInstanceRunning;
    // The modal message boxes, which hold the clock while one is open;
    // none: a box is only recorded (see Host::MsgBox).
    platform::MessageBoxes* messageBoxes = nullptr;
    // Called once when the program ends, with the reason.
    std::function<void(EndCode code, const std::string& why)> onEnd;
};

class Host {
public:
    Host(platform::Clock& clock, HostOptions options);
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    platform::Clock& clock() const { return clock_; }
    platform::WindowMessages& messages() { return *messages_; }
    const HostOptions& options() const { return options_; }
    QString programFolder() const;

    // Ends the program: the stoppers run (timers, socket), onEnd runs and
    // ProgramEnded is thrown to the entry that is running.
    [[noreturn]] void End(EndCode code, const std::string& why);
    bool ended() const { return ended_; }
    EndCode endCode() const { return endCode_; }
    const std::string& endReason() const { return endReason_; }
    // The program's events: every source made for it belongs to this gate,
    // which End closes (see platform/EventGuard.h).
    const platform::EventGate& eventGate() const { return gate_; }
    // Run once at the end, in the order they were added.
    void addStopper(std::function<void()> stop) { stoppers_.push_back(std::move(stop)); }

    // Runs an event handler unless the program has ended; an end inside it
    // stops the handler there.
    void entry(const std::function<void()>& handler);

    // A modal message box; recorded for tests as "title|text".
    void MsgBox(const QString& text, const QString& title = QString());
    const QStringList& messageBoxes() const { return messageBoxes_; }

private:
    platform::EventGate gate_ = platform::EventGate::make();
    platform::Clock& clock_;
    HostOptions options_;
    std::unique_ptr<platform::WindowMessages> messages_;
    std::vector<std::function<void()>> stoppers_;
    bool ended_ = false;
    EndCode endCode_ = EndCode::Normal;
    std::string endReason_;
    QStringList messageBoxes_;
};

} // namespace shell
