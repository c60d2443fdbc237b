/*
 * Builds the subsystems in order of dependence, wires them together and takes them down again in
 * an explicit order. Between those points it turns each call from the shell into calls on the
 * flow, table, sound and chat. The calls go straight through the owning pointers without a null
 * test, so they are valid only while all the subsystems exist.
 */
#include "app/Client.h"

#include "app/FlowPorts.h"
#include "app/SoundWiring.h"
#include "app/TableWiring.h"

#include "app/ChatWiring.h"
#include "chat/Chat.h"
#include "chat/SpeakBox.h"
#include "flow/Flow.h"
#include "shell/MainForm.h"
#include "shell/Shell.h"
#include "sound/Sound.h"
#include "table/Table.h"

namespace app {

Client::Client(platform::Clock& clock, ClientOptions options) : host_(clock, std::move(options))
{
    // Everything built here takes its events through the host's gate.
    const platform::OwnerScope owned(host_.eventGate());
    // The shell receives this object as its peers while the other pointers are still null, so it
    // must not call upwards before the constructor is done.
    shell_ = std::make_unique<shell::Shell>(host_, *this);
    // The pop-ups stand over the table, in its layer, also when the window
    // manager holds a frameless screen-sized table as full screen.
    platform::Form::setPopupOwner(&shell_->form().view.form);
    sound_ = std::make_unique<sound::Sound>(host_, *shell_);
    table_ = std::make_unique<table::Table>(host_, *shell_);
    // The flow takes references to the shell, table and sound, so it can only be built after all
    // three.
    flow_ = std::make_unique<flow::Flow>(host_, *shell_, *table_, *sound_);
    WireSound(*this);
    WireTable(*this);
    flowSound_ = std::make_unique<FlowSound>(*sound_);
    flowTable_ = std::make_unique<FlowTable>(*table_);
    // The flow gets plain pointers. Ownership stays with this class, which must keep the ports
    // alive as long as the flow.
    flow_->setSoundPort(flowSound_.get());
    flow_->setTablePort(flowTable_.get());
    chat_ = MakeChat(*this);
    flowBoards_ = std::make_unique<FlowBoards>(*chat_);
    flow_->setBoardsPort(flowBoards_.get());
    // The null test matters during teardown: once chat_ has been reset, the dialogs get no window
    // to stand over instead of a dangling one.
    shell_->form().dialogs.standOver = [this] { return chat_ ? chat_->BoardOnView() : nullptr; };
    // Slot 9: a seat's speech bubble and the words box go after their time.
    shell_->registerStep(9, "bubble expiry", [this] {
        const int16_t seat = flow_->LastBubbleSeat;
        // Only seats 1 and 2 have their bubble hidden here. The words box is hidden on every run,
        // whatever the seat.
        if (seat == 1 || seat == 2)
            table_->HideBubble(seat);
        table_->HideWords();
    });
}

Client::~Client()
{
    // The layers above the shell go first: they hold references into it.
    flow_.reset();
    flowTable_.reset();
    flowSound_.reset();
    // This port refers to the chat object, so it goes before chat_. The flow that used it is
    // already gone.
    flowBoards_.reset();
    chat_.reset();
    table_.reset();
    sound_.reset();
    shell_.reset();
}

shell::MainForm& Client::mainForm()
{
    return shell_->form();
}

void Client::DispatchServerCommand(const protocol::Frame& frame)
{
    flow_->DispatchServerCommand(frame);
}

bool Client::gameInProgress() const
{
    return flow_->GameInProgress != 0;
}

uint8_t Client::ownSeatBit() const
{
    return flow_->Seats[0].SeatBit;
}

uint32_t Client::dialectCode()
{
    return sound_->GetDialectCode();
}

bool Client::packChatFrame(protocol::Frame& frame, int16_t dialectChanged)
{
    return chat_->PackChatFrame(frame, dialectChanged);
}

void Client::startupStateCleared()
{
    chat_->onStartup();
    flow_->startupStateCleared();
    table_->startupStateCleared();
    sound_->startupStateCleared();
}

void Client::startupSound()
{
    sound_->startup();
}

void Client::startupPictures()
{
    flow_->startupCounters();
    table_->InitImageResourceIds();
    table_->LayoutSeatPanels();
    // The path is emptied after the pictures are set up, so a value from before this stage does
    // not survive it.
    sound_->DialectIniPath.clear();
}

void Client::startupDesign()
{
    flow_->startupOwnAccount(QString::fromStdString(shell_->launch.AccountId));
    table_->applyDesign();
}

void Client::startupCaptionsFromHall()
{
    flow_->startupCaptionsFromHall();
}

void Client::startupCardArea()
{
    table_->LayoutCardArea();
    flow_->startupNoSeat();
}

void Client::sessionEnding()
{
    flow_->onSessionEnding();
    table_->onSessionEnding();
}

void Client::sessionCleared()
{
    flow_->onSessionCleared();
    chat_->ResetSession();
}

void Client::playersAndTableReset()
{
    // The flag is cleared before the players and the table are reset, so both resets already run
    // with it at 0.
    flow_->TableReset = 0;
    flow_->ResetPlayers();
    // The flow's part of the display reset runs with the table's.
    flow_->ResetTable();
    chat_->ResetTable();
}

void Client::connectingAgain()
{
    table_->onConnectingAgain();
    flow_->onConnectingAgain();
}

void Client::leaveAfterGame()
{
    flow_->onLeaveAfterGame();
}

void Client::tableMinimized()
{
    chat_->speakBoxes().OnTableMinimised();
    table_->onTableMinimized();
    sound_->onTableMinimized();
}

void Client::tableRestored()
{
    flow_->onTableRestored();
    chat_->speakBoxes().OnTableResized();
}

void Client::chromeMinimised()
{
    // A drag hides the same two chat windows but leaves the sound settings open, unlike this call.
    chat_->HidePopups(chat::Chat::PopupTalk | chat::Chat::PopupPhrases);
    sound_->HideSettings();
}

void Client::dragStarting()
{
    chat_->HidePopups(chat::Chat::PopupTalk | chat::Chat::PopupPhrases);
}

void Client::tableClosing()
{
    sound_->onTableClosing();
}

} // namespace app
