/*
 * Holds the host and one instance of each subsystem, and gives the wiring code access to them by
 * reference. It is also the shell's peer: the shell calls the private overrides through
 * ShellPeers, and they pass the call on to the subsystems. Apart from the host, the parts are held
 * by pointer, so this header needs only their forward declarations.
 */
#pragma once
// The one client object: owns the program's services and one instance of
// each subsystem, and answers the shell's calls upwards by calling the
// subsystems' own operations. Tests build a fresh one each.

#include "shell/Host.h"
#include "shell/Peers.h"

#include <memory>

namespace shell { class Shell; class MainForm; }
namespace chat { class Chat; }
namespace flow { class Flow; }
namespace sound { class Sound; }
namespace table { class Table; }
namespace flow { class SoundPort; class TablePort; class BoardsPort; }

namespace app {

using ProgramEnded = shell::ProgramEnded;
using ClientOptions = shell::HostOptions;

class Client : public shell::ShellPeers {
public:
    explicit Client(platform::Clock& clock, ClientOptions options = {});
    ~Client() override;
    // Subsystems, ports and closures keep references to this object or its parts, so it has to
    // stay in one place. Deleting the copy operations also leaves it without a move.
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    shell::Host& host() { return host_; }
    platform::Clock& clock() const { return host_.clock(); }
    platform::WindowMessages& messages() { return host_.messages(); }
    const ClientOptions& options() const { return host_.options(); }
    QString programFolder() const { return host_.programFolder(); }

    shell::Shell& shell() { return *shell_; }
    // Defined in the source file, because Shell is only declared here and its form() cannot be
    // called yet.
    shell::MainForm& mainForm();
    // These accessors dereference without a test. During construction, each may be used only once
    // its own subsystem has been created.
    flow::Flow& flow() { return *flow_; }
    sound::Sound& sound() { return *sound_; }
    table::Table& table() { return *table_; }
    chat::Chat& chat() { return *chat_; }

    [[noreturn]] void End(shell::EndCode code, const std::string& why) { host_.End(code, why); }
    bool ended() const { return host_.ended(); }
    const std::string& endReason() const { return host_.endReason(); }
    void entry(const std::function<void()>& handler) { host_.entry(handler); }
    void MsgBox(const QString& text, const QString& title = QString()) { host_.MsgBox(text, title); }
    const QStringList& messageBoxes() const { return host_.messageBoxes(); }

private:
    // shell::ShellPeers
    void DispatchServerCommand(const protocol::Frame& frame) override;
    bool gameInProgress() const override;
    uint8_t ownSeatBit() const override;
    uint32_t dialectCode() override;
    bool packChatFrame(protocol::Frame& frame, int16_t dialectChanged) override;
    void startupStateCleared() override;
    void startupSound() override;
    void startupPictures() override;
    void startupDesign() override;
    void startupCaptionsFromHall() override;
    void startupCardArea() override;
    void sessionEnding() override;
    void sessionCleared() override;
    void playersAndTableReset() override;
    void connectingAgain() override;
    void leaveAfterGame() override;
    void tableMinimized() override;
    void tableRestored() override;
    void chromeMinimised() override;
    void dragStarting() override;
    void tableClosing() override;

    // Declared first, so it is constructed before the subsystems that take a reference to it and
    // destroyed after them.
    shell::Host host_;
    std::unique_ptr<shell::Shell> shell_;
    std::unique_ptr<sound::Sound> sound_;
    std::unique_ptr<table::Table> table_;
    // The declaration order from here on is not the build order, as the constructor makes the flow
    // before chat. The destructor's resets set the teardown order, so a new member needs a place
    // there too.
    std::unique_ptr<chat::Chat> chat_;
    std::unique_ptr<flow::Flow> flow_;
    std::unique_ptr<flow::SoundPort> flowSound_;
    std::unique_ptr<flow::TablePort> flowTable_;
    std::unique_ptr<flow::BoardsPort> flowBoards_;
};

} // namespace app
