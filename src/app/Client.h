#pragma once
// The one client object: owns the platform services it was built with and
// one instance of each subsystem's state. Tests build a fresh one each.

#include "platform/Clock.h"
#include "platform/EventGuard.h"
#include "platform/WindowMessages.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <string>

namespace shell { class Shell; class MainForm; }
namespace flow { class Flow; }
namespace sound { class Sound; }
namespace table { class Table; }

namespace app {

// Thrown by Client::End and caught where the platform runs an event: the
// program ends where it stands, nothing after the call runs.
using ProgramEnded = platform::ProgramEnded;

struct ClientOptions {
    QString programFolder;                 // empty: the executable's folder
    int screenWidthPx = 1280;
    int screenHeightPx = 1024;
    QString platformWebSite = "http://www.quillon.example";
    // Another copy of the program already runs.
    std::function<bool()> anotherInstanceRunning;
    // A modal message box (the clock is held while it is open).
    std::function<void(const QString& text, const QString& title)> messageBox;
    // Called once when the program ends, with the reason.
    std::function<void(const std::string& why)> onEnd;
};

class Client {
public:
    explicit Client(platform::Clock& clock, ClientOptions options = {});
    ~Client();
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    platform::Clock& clock() const { return clock_; }
    platform::WindowMessages& messages() { return *messages_; }
    const ClientOptions& options() const { return options_; }
    QString programFolder() const;

    shell::Shell& shell() { return *shell_; }
    shell::MainForm& mainForm() { return *mainForm_; }
    flow::Flow& flow() { return *flow_; }
    sound::Sound& sound() { return *sound_; }
    table::Table& table() { return *table_; }

    // Ends the program: every timer stops, the socket closes, onEnd runs and
    // ProgramEnded is thrown to the entry that is running.
    [[noreturn]] void End(const std::string& why);
    bool ended() const { return ended_; }
    const std::string& endReason() const { return endReason_; }

    // Runs an event handler unless the program has ended; an end inside it
    // stops the handler there.
    void entry(const std::function<void()>& handler);

    // A modal message box; recorded for tests as "title|text".
    void MsgBox(const QString& text, const QString& title = QString());
    const QStringList& messageBoxes() const { return messageBoxes_; }

private:
    // Every event source made for this client belongs to it; End closes it.
    platform::EventGate gate_ = platform::EventGate::make();
    platform::Clock& clock_;
    ClientOptions options_;
    std::unique_ptr<platform::WindowMessages> messages_;
    std::unique_ptr<sound::Sound> sound_;
    std::unique_ptr<table::Table> table_;
    std::unique_ptr<flow::Flow> flow_;
    std::unique_ptr<shell::Shell> shell_;
    std::unique_ptr<shell::MainForm> mainForm_;
    bool ended_ = false;
    std::string endReason_;
    QStringList messageBoxes_;
};

} // namespace app
