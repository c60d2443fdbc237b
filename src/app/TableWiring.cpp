#include "app/TableWiring.h"

#include "app/Client.h"
#include "flow/Flow.h"
#include "platform/Browser.h"
#include "shell/MainForm.h"
#include "shell/Shell.h"
#include "sound/Sound.h"
#include "table/Table.h"

namespace app {

void WireTable(Client& client)
{
    flow::Flow& fl = client.flow();
    table::TableLinks l;
    l.Entry = [&client](const std::function<void()>& fn) { client.host().entry(fn); };
    l.LoggedIn = [&client] { return client.shell().LoggedIn != 0; };
    l.OwnSeatBit = [&client] { return client.flow().Seats[0].SeatBit; };
    l.CanPlay = [&client] { return client.flow().CanPlay != 0; };
    l.MyTurn = [&client] { return client.flow().MyTurn != 0; };
    l.GameInProgress = [&client] { return client.flow().GameInProgress != 0; };
    l.PlayerCount = [&client] { return int(client.flow().PlayerCount); };
    l.ClearSeatWealth = [&client] { client.flow().SeatWealthMult = {}; };
    l.ClearConsecutiveTimeouts = [&client] { client.flow().ConsecutiveTimeouts = 0; };
    l.ClearAutoPlayMode = [&client] { client.flow().AutoPlayMode = 0; };
    l.ClearCanPlay = [&client] { client.flow().CanPlay = 0; };
    l.ResetHandState = [&client] {
        client.flow().AutoPlayMode = 0;
        client.flow().LastBubbleSeat = 0;
    };
    l.StopTurnCountdown = [&client] { client.shell().TurnCountdownOn() = false; };
    l.SendCommand = [&client](protocol::Frame& f) { client.shell().SendCommand(f); };
    l.EffectsOn = [&client] { return client.sound().EffectsOn != 0; };
    l.PlayMainSound = [&client](const QString& path, int16_t loop) { client.sound().PlayMainSound(path, loop); };
    l.SetMainVolume = [&client](int16_t level) { client.sound().SetMainVolume(level); };
    l.MinimizeMainForm = [&client] { client.shell().form().setMinimized(true); };
    l.RestoreHallWindow = [&client] { client.shell().RestoreHallWindow(); };
    l.MinimizeHallWindow = [&client] { client.shell().MinimizeHallWindow(); };
    l.ToggleExitDialog = [&client] { client.shell().form().ToggleExit(); };
    l.OpenRulesPage = [&client] {
        platform::OpenInBrowser(client.host().options().platformWebSite + QStringLiteral("/gameinfo/zq/index.php"));
    };
    l.ClearNotYetReady = [&client] { client.flow().NotYetReady = 0; };
    l.NotYetReady = [&client] { return client.flow().NotYetReady != 0; };
    l.RoundsPlayed = [&client] { return client.flow().RoundsPlayed; };
    l.StopRestartCountdown = [&client] { client.shell().RestartCountdownOn() = false; };
    l.TableReset = [&client] { return client.flow().TableReset != 0; };
    l.SetTableReset = [&client](bool on) { client.flow().TableReset = on ? -1 : 0; };
    l.ResetPlayersForStart = [&client] { client.flow().ResetPlayersForStart(); };
    l.LeaveAfterGame = [&client] { return client.flow().LeaveAfterGame != 0; };
    l.ReturnToHallFromReady = [&client] {
        client.shell().form().setMinimized(true);
        client.shell().TimerBong.setEnabled(false);
        if (client.shell().form().dialogs.otherExitShown())
            client.shell().form().UnloadOtherExit();
        client.flow().TableReset = 0;
        client.shell().ResetSession();
        client.flow().ResetPlayers();
    };
    l.PressBossKey = [&client] {
        client.flow().BossKeyActive = -1;
        client.flow().TurnSeconds = 1;
        client.flow().BossRestorePending = -1;
        client.flow().AutoPlayMode = -1;
    };
    l.EffectsDir = [&client] { return client.sound().folders().EffectsDir; };
    client.table().connect({&fl.Seats[0], &fl.Seats[1], &fl.Seats[2]}, std::move(l));
}

} // namespace app
