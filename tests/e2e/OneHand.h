#pragma once
// One client seated at a live table with two bots (no bot delay, seed 7),
// a hand played out on short turns, and what the client shows after it.
#include "ClientRig.h"
#include "ServerProcess.h"

#include "chat/Chat.h"
#include "chat/HeroBoard.h"
#include "flow/Flow.h"
#include "table/Table.h"
#include "table/TableView.h"

#include <QFile>
#include <QStringList>

namespace testsupport {

// Seated with every seat taken: ready, until the deal, on 1-second turns
// that the automatic move plays and no boss key, so the table stays up.
inline bool ReadyForAHand(ClientRig& rig)
{
    flow::Flow& fl = rig.fl();
    fl.TurnSeconds = 1;
    fl.TimeoutsBeforeAutoPlay = 0;
    rig.client->entry([&] { rig.client->table().view().AnNiu_Click(2); });   // Ready
    return rig.tickUntil([&] { return fl.GameInProgress == -1; }, 2000, 5);
}

// In a hand: on until the own turn with nothing left to read, when the
// server waits for this client and sends nothing.
inline bool AwaitTheOwnTurn(ClientRig& rig)
{
    return rig.tickUntil([&] { return rig.fl().MyTurn != 0 && rig.sh().RecvRing.waiting() == 0; }, 2000, 2);
}

// Drops the link as a network failure would, then waits in real time, with
// no tick, until the client has seen it go: a tick before that could write
// the own turn's automatic move into a link the server has already closed,
// and that move is lost with it (nothing in the frames tells either side).
inline bool DropTheLink(ServerProcess& server, ClientRig& rig)
{
    server.command("drop *");
    return pumpUntil([&] { return rig.sh().Winsock1.State() != platform::Socket::StateConnected; });
}

struct OneHand {
    ServerProcess server;
    ClientRig rig;

    // The server with these options more; the client logged in and seated
    // with every seat taken.
    bool seat(const QStringList& extra = {})
    {
        const int at = extra.indexOf("--seats");
        const int seats = at >= 0 ? extra.value(at + 1).toInt() : 3;
        return server.start(QStringList{"--account", "user01:key01", "--bot-delay", "0", "--seed", "7"} + extra)
               && rig.start(LaunchLine(server.port()))
               && rig.tickUntil([&] { return rig.fl().PlayersPresent == seats; }, 400, 5);
    }

    // Ready, then every own turn times out into the automatic move until the
    // settlement.
    bool play()
    {
        return ReadyForAHand(rig) && rig.tickUntil([&] { return rig.fl().RoundsPlayed == 1; }, 30000, 2);
    }

    table::TableView& view() { return rig.client->table().view(); }
    QString ticker(int line) { return rig.client->table().Sysmsg[static_cast<size_t>(line)]->List(0); }

    // The table seat that won the hand, from the server's line.
    int winnerSeat()
    {
        const QStringList w = server.lineStarting("game settle ").split(' ');
        return w.size() > 4 ? w[4].toInt() : -1;
    }

    // What the client made of the hand, as text lines to compare: the
    // sheet, the history board, the seats' records and labels, the cards
    // left, and the hand records file.
    QStringList shown()
    {
        flow::Flow& fl = rig.fl();
        QStringList out;
        for (int i : flow::ScoreSheet::Lists)
            out << QString("sheet %1: %2").arg(i).arg(fl.Sheet.State[static_cast<size_t>(i)].join('|'));
        chat::Hero& hero = rig.client->chat().hero();
        auto rows = [](platform::ListBox& l) {
            QStringList r;
            for (int i = 0; i < l.ListCount(); ++i)
                r << l.List(i);
            return r.join('|');
        };
        out << "hero: " + rows(*hero.Num);
        for (int s = 0; s < 3; ++s) {
            const flow::PlayerInfoRecord& p = fl.PlayerInfo[static_cast<size_t>(s)];
            out << QString("hero %1: %2 %3").arg(s).arg(rows(*hero.Grade[static_cast<size_t>(s)])).arg(
                hero.sunScore[static_cast<size_t>(s)]->Caption());
            out << QString("record %1: %2 %3 %4 %5 %6 %7 %8 %9 %10")
                       .arg(s)
                       .arg(fl.Seats[static_cast<size_t>(s)].AccountId, p.Nickname, p.PortraitCode, p.LevelTitle)
                       .arg(p.Sex)
                       .arg(p.Coins)
                       .arg(p.PlayerScore)
                       .arg(p.Wins)
                       .arg(p.Losses);
            out << QString("seat %1: %2 %3 %4 cards %5 voice %6")
                       .arg(s)
                       .arg(view().Nid[s].Caption(), view().Cash[s].Caption(), view().Level[s].Caption())
                       .arg(fl.Seats[static_cast<size_t>(s)].CardCount)
                       .arg(p.VoiceCode);
        }
        out << "wealth: " + QString::number(fl.WealthMultiplier) + " " + view().lbwealth.Caption();
        QFile records(rig.dir.filePath("info.qn"));
        out << "records: " + (records.open(QIODevice::ReadOnly) ? QString::fromLatin1(records.readAll().toHex()) : "none");
        return out;
    }

    // The server's account of the hand: the deal, every move, the settlement.
    QStringList gameLines()
    {
        QStringList out;
        for (const QString& l : server.lines())
            if (l.startsWith("game deal") || l.startsWith("game move") || l.startsWith("game settle"))
                out << l;
        return out;
    }

    // The move frames the client sent, as the server received them.
    QStringList movesSent()
    {
        QStringList out;
        for (const QString& l : server.lines())
            if (l.startsWith("recv ") && l.section(' ', 2, 2) == "7")
                out << l.section(' ', 2);
        return out;
    }
};

} // namespace testsupport
