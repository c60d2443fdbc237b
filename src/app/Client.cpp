#include "app/Client.h"

#include "app/FlowPorts.h"
#include "app/SoundWiring.h"
#include "app/TableWiring.h"

#include "flow/Flow.h"
#include "shell/MainForm.h"
#include "shell/Shell.h"
#include "sound/Sound.h"
#include "table/Table.h"

namespace app {

Client::Client(platform::Clock& clock, ClientOptions options) : host_(clock, std::move(options))
{
    shell_ = std::make_unique<shell::Shell>(host_, *this);
    sound_ = std::make_unique<sound::Sound>(host_, *shell_);
    table_ = std::make_unique<table::Table>(host_, *shell_);
    flow_ = std::make_unique<flow::Flow>(host_, *shell_, *table_, *sound_);
    WireSound(*this);
    WireTable(*this);
    flowSound_ = std::make_unique<FlowSound>(*sound_);
    flowTable_ = std::make_unique<FlowTable>(*table_);
    flow_->setSoundPort(flowSound_.get());
    flow_->setTablePort(flowTable_.get());
}

Client::~Client()
{
    // The layers above the shell go first: they hold references into it.
    flow_.reset();
    flowTable_.reset();
    flowSound_.reset();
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

void Client::startupStateCleared()
{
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
}

void Client::playersAndTableReset()
{
    flow_->TableReset = 0;
    flow_->ResetPlayers();
    // The flow's part of the display reset runs with the table's.
    flow_->ResetTable();
}

void Client::connectingAgain()
{
    table_->onConnectingAgain();
}

void Client::leaveAfterGame()
{
    flow_->onLeaveAfterGame();
}

void Client::tableMinimized()
{
    sound_->onTableMinimized();
}

void Client::tableRestored()
{
    flow_->onTableRestored();
}

void Client::tableClosing()
{
    sound_->onTableClosing();
}

} // namespace app
