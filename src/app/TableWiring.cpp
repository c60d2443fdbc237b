/*
 * Builds the set of callbacks through which the table reads game state and triggers actions, then
 * hands it over together with the three seat records. Queries run when the table asks, so they
 * give current values, and numeric flags are compared with 0, so -1 counts as true as much as 1
 * does. Actions are forwarded to the flow, the shell, the sound or the host.
 */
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
    // Lambdas capturing fl stay bound to this one Flow object, while those capturing client fetch
    // the shell, sound or host anew on each call. Both objects must outlive the table's use of the
    // links.
    flow::Flow& fl = client.flow();
    table::TableLinks l;
    l.Entry = [&client](const std::function<void()>& fn) { client.host().entry(fn); };
    l.LoggedIn = [&client] { return client.shell().LoggedIn != 0; };
    l.OwnSeatBit = [&fl] { return fl.Seats[0].SeatBit; };
    l.CanPlay = [&fl] { return fl.CanPlay != 0; };
    l.MyTurn = [&fl] { return fl.MyTurn != 0; };
    l.GameInProgress = [&fl] { return fl.GameInProgress != 0; };
    l.PlayerCount = [&fl] { return int(fl.PlayerCount); };
    l.PlayToBeat = [&fl] { return fl.Beat; };
    l.WealthMultiplier = [&fl] { return fl.WealthMultiplier; };
    l.Tricks = [&fl] { return table::TrickRows{fl.ShownPlay.cell, fl.PrevPlay.cell}; };
    l.ClearSeatWealth = [&fl] { fl.ClearSeatWealth(); };
    l.ClearConsecutiveTimeouts = [&fl] { fl.ClearTimeoutCount(); };
    l.ClearAutoPlayMode = [&fl] { fl.StopAutoPlay(); };
    l.PlaySelectedCards = [&fl](bool viaRightClick) { fl.PlaySelectedCards(viaRightClick); };
    l.PassTurn = [&fl] { fl.PassTurn(); };
    l.SendCommand = [&client](protocol::Frame& f) { client.shell().SendCommand(f); };
    l.EffectsOn = [&client] { return client.sound().EffectsOn != 0; };
    l.PlayMainSound = [&client](const QString& path, int16_t loop) { client.sound().PlayMainSound(path, loop); };
    l.SetMainVolume = [&client](int16_t level) { client.sound().SetMainVolume(level); };
    l.ResetDialectState = [&client] { client.sound().ResetTable(); };
    l.ResetDialectPath = [&client] { client.sound().ForgetDialectFile(); };
    l.MinimizeMainForm = [&client] { client.shell().form().setMinimized(true); };
    l.RestoreHallWindow = [&client] { client.shell().RestoreHallWindow(); };
    l.MinimizeHallWindow = [&client] { client.shell().MinimizeHallWindow(); };
    l.ToggleExitDialog = [&client] { client.shell().form().ToggleExit(); };
    l.OpenRulesPage = [&client] {
        platform::OpenInBrowser(client.host().options().platformWebSite + QStringLiteral("/gameinfo/zq/index.php"));
    };
    l.ClearNotYetReady = [&fl] { fl.onReadyClicked(); };
    l.NotYetReady = [&fl] { return fl.NotYetReady != 0; };
    l.RoundsPlayed = [&fl] { return int16_t(fl.RoundsPlayed); };
    l.StopRestartCountdown = [&client] { client.shell().RestartCountdownOn() = false; };
    l.PrepareNextHand = [&fl] { fl.PrepareNextHand(); };
    l.LeaveAfterGame = [&fl] { return fl.LeaveAfterGame != 0; };
    l.ReturnToHallFromReady = [&fl] { fl.ReturnToHallFromReady(); };
    l.PressBossKey = [&fl] { fl.onBossKey(); };
    l.EffectsDir = [&client] { return client.sound().folders().EffectsDir; };
    // The table gets the addresses of the seat records, not copies, so the elements of Seats must
    // stay where they are while it uses them. The order is by index: 0 is the own seat, the one
    // OwnSeatBit reads. l is moved from here, so every link has to be set above this call.
    client.table().connect({&fl.Seats[0], &fl.Seats[1], &fl.Seats[2]}, std::move(l));
}

} // namespace app
