#include "app/Client.h"

#include "flow/Flow.h"
#include "platform/Browser.h"
#include "shell/MainForm.h"
#include "shell/Shell.h"
#include "sound/Sound.h"
#include "table/Table.h"
#include "table/TableLinks.h"

namespace app {

Client::Client(platform::Clock& clock, ClientOptions options) : host_(clock, std::move(options))
{
    shell_ = std::make_unique<shell::Shell>(host_, *this);
    sound_ = std::make_unique<sound::Sound>(host_, *shell_);
    table_ = std::make_unique<table::Table>(host_, *shell_);
    flow_ = std::make_unique<flow::Flow>(host_, *shell_, *table_, *sound_);
    sound_->ownAccountId = [this] { return flow_->Seats[0].AccountId; };
    table_->connect({&flow_->Seats[0], &flow_->Seats[1], &flow_->Seats[2]}, tableLinks());
}

table::TableLinks Client::tableLinks()
{
    table::TableLinks l;
    l.Entry = [this](const std::function<void()>& fn) { host_.entry(fn); };
    l.LoggedIn = [this] { return shell_->LoggedIn != 0; };
    l.OwnSeatBit = [this] { return flow_->Seats[0].SeatBit; };
    l.CanPlay = [this] { return flow_->CanPlay != 0; };
    l.MyTurn = [this] { return flow_->MyTurn != 0; };
    l.GameInProgress = [this] { return flow_->GameInProgress != 0; };
    l.PlayerCount = [this] { return int(flow_->PlayerCount); };
    l.ClearSeatWealth = [this] { flow_->SeatWealthMult = {}; };
    l.ClearConsecutiveTimeouts = [this] { flow_->ConsecutiveTimeouts = 0; };
    l.ClearAutoPlayMode = [this] { flow_->AutoPlayMode = 0; };
    l.ClearCanPlay = [this] { flow_->CanPlay = 0; };
    l.ResetHandState = [this] {
        flow_->AutoPlayMode = 0;
        flow_->LastBubbleSeat = 0;
    };
    l.StopTurnCountdown = [this] { shell_->TurnCountdownOn() = false; };
    l.SendCommand = [this](protocol::Frame& f) { shell_->SendCommand(f); };
    l.EffectsOn = [this] { return sound_->EffectsOn != 0; };
    l.PlayMainSound = [this](const QString& path, int16_t loop) { sound_->PlayMainSound(path, loop); };
    l.SetMainVolume = [this](int16_t level) { sound_->SetMainVolume(level); };
    l.MinimizeMainForm = [this] { shell_->form().setMinimized(true); };
    l.RestoreHallWindow = [this] { shell_->RestoreHallWindow(); };
    l.MinimizeHallWindow = [this] { shell_->MinimizeHallWindow(); };
    l.ToggleExitDialog = [this] { shell_->form().ToggleExit(); };
    l.OpenRulesPage = [this] {
        platform::OpenInBrowser(host_.options().platformWebSite + QStringLiteral("/gameinfo/zq/index.php"));
    };
    l.SetChatOutText = [this](const QString& text) { shell_->ChatOutText = text; };
    l.ClearNotYetReady = [this] { flow_->NotYetReady = 0; };
    l.NotYetReady = [this] { return flow_->NotYetReady != 0; };
    l.RoundsPlayed = [this] { return flow_->RoundsPlayed; };
    l.StopRestartCountdown = [this] { shell_->RestartCountdownOn() = false; };
    l.TableReset = [this] { return flow_->TableReset != 0; };
    l.SetTableReset = [this](bool on) { flow_->TableReset = on ? -1 : 0; };
    l.ResetPlayersForStart = [this] { flow_->ResetPlayersForStart(); };
    l.LeaveAfterGame = [this] { return flow_->LeaveAfterGame != 0; };
    l.ReturnToHallFromReady = [this] {
        shell_->form().setMinimized(true);
        shell_->TimerBong.setEnabled(false);
        if (shell_->form().frmOtherExit.visible)
            shell_->form().UnloadOtherExit();
        flow_->TableReset = 0;
        shell_->ResetSession();
        flow_->ResetPlayers();
    };
    l.PressBossKey = [this] {
        flow_->BossKeyActive = -1;
        flow_->TurnSeconds = 1;
        flow_->BossRestorePending = -1;
        flow_->AutoPlayMode = -1;
    };
    return l;
}

Client::~Client()
{
    // The layers above the shell go first: they hold references into it.
    flow_.reset();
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
    table_->ResetTable();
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
