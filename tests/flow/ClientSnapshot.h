#pragma once
// An assembled client (its own table, boards and chat, the sound heard
// through a tap) and a snapshot of everything a frame can change: the game
// state, the connection's state and the frames it queued, what the hall was
// told, every sound asked for, the chat log, and the picture of every window
// on the screen.

#include "ClientRig.h"

#include "chat/Chat.h"
#include "chat/ChatLog.h"
#include "flow/Ports.h"
#include "platform/WebPane.h"
#include "protocol/Frame.h"
#include "table/Table.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace testsupport {

// The flow's sound port as the client wires it, with a log of each request.
struct SoundTap : flow::SoundPort {
    flow::SoundPort* real = nullptr;
    std::vector<std::string> heard;
    bool EffectsOn() override { return real->EffectsOn(); }
    bool VoiceOn() override { return real->VoiceOn(); }
    bool BlueTable() override { return real->BlueTable(); }
    void PlayMainSound(const QString& p) override
    {
        heard.push_back("main " + p.toStdString());
        real->PlayMainSound(p);
    }
    void PlayVoice(const QString& p, int ch) override
    {
        heard.push_back("voice" + std::to_string(ch) + " " + p.toStdString());
        real->PlayVoice(p, ch);
    }
};

struct Snapshot {
    std::string text;             // state, connection, hall, sound, chat
    std::vector<QImage> screens;  // every visible window, in a fixed order
    std::vector<std::string> windows;

    // The first line where two snapshots part, or empty when they agree.
    static std::string FirstDifference(const Snapshot& a, const Snapshot& b)
    {
        if (a.text != b.text) {
            std::istringstream x(a.text), y(b.text);
            std::string l, m;
            int n = 0;
            while (true) {
                const bool gx = static_cast<bool>(std::getline(x, l));
                const bool gy = static_cast<bool>(std::getline(y, m));
                ++n;
                if (!gx && !gy)
                    break;
                if (!gx || !gy || l != m)
                    return "line " + std::to_string(n) + ": \"" + (gx ? l : "(none)") + "\" vs \"" + (gy ? m : "(none)") + "\"";
            }
        }
        if (a.windows != b.windows)
            return "other windows on the screen";
        for (size_t i = 0; i < a.screens.size(); ++i)
            if (a.screens[i] != b.screens[i]) {
                // Both pictures for a look, when asked for.
                if (const char* dir = std::getenv("SNAPSHOT_DIFF_DIR")) {
                    a.screens[i].save(QString::fromUtf8(dir) + "/a.png");
                    b.screens[i].save(QString::fromUtf8(dir) + "/b.png");
                }
                return "the picture of window " + a.windows[i];
            }
        return {};
    }
};

struct AssembledTable {
    // Windows of clients before this one are none of its business.
    QWidgetList before = QApplication::topLevelWidgets();
    ClientRig rig;
    SoundTap sound;

    AssembledTable()
    {
        if (!rig.start(NoServerLine()))
            return;
        rig.fl().setRandom([](int) { return 0; });
        sound.real = &rig.fl().sound();
        rig.fl().setSoundPort(&sound);
        rig.sh().LoggedIn = -1;
        rig.sh().allOff();
        rig.sh().TimerBong.setEnabled(false);
    }
    ~AssembledTable() { rig.fl().setSoundPort(sound.real); }

    void dispatch(const protocol::Frame& f)
    {
        rig.client->entry([&] { rig.fl().DispatchServerCommand(f); });
    }
    // The tick runs for `ms` of virtual time, countdowns and sends included.
    void run(int ms)
    {
        rig.sh().TimerBong.setEnabled(true);
        rig.ticks(ms / 50);
    }

    Snapshot take()
    {
        Snapshot s;
        std::ostringstream o;
        const flow::Flow& fl = rig.fl();
        auto q = [](const QString& t) { return t.toStdString(); };
        for (int i = 0; i < 3; ++i) {
            const flow::SeatRecord& r = fl.Seats[static_cast<size_t>(i)];
            o << "seat " << i << " " << q(r.AccountId) << " bit " << int(r.SeatBit) << " score " << r.RoundScore
              << " cards " << r.CardCount << " anchors " << r.PlayAnchorX << "," << r.PlayAnchorY << ","
              << r.RevealAnchorX << "," << r.RevealAnchorY << "\n  slots";
            for (const auto& slot : r.Slot)
                o << " " << slot.Card << "/" << slot.Image;
            const flow::PlayerInfoRecord& p = fl.PlayerInfo[static_cast<size_t>(i)];
            o << "\ninfo " << i << " " << q(p.Nickname) << "|" << q(p.PortraitCode) << "|" << q(p.Location) << "|"
              << q(p.LevelTitle) << "|" << p.Sex << "|" << p.PlayerScore << "|" << p.Credit << "|" << p.Coins;
            for (double v : p.Unshown)
                o << "|" << v;
            o << "|" << p.Logins << "|" << p.Drops << "|" << p.Wins << "|" << p.Losses << "|" << q(p.AccountId) << "|"
              << q(p.Tag) << "|" << q(p.VoiceCode) << "|" << q(p.VoiceSet) << "|" << p.Value226 << "\n";
            o << "panel " << i << " " << q(fl.NameCaption[static_cast<size_t>(i)]) << "|"
              << q(fl.CashCaption[static_cast<size_t>(i)]) << "|" << fl.ReadySignShown[static_cast<size_t>(i)]
              << " totals " << fl.SessionTotals[static_cast<size_t>(i)] << " delta "
              << fl.RoundCoinDelta[static_cast<size_t>(i)] << " voiceset " << fl.VoiceSetUsed[static_cast<size_t>(i)]
              << "\n";
        }
        o << "wealth " << fl.WealthMultiplier << " " << q(fl.WealthCaption);
        for (int32_t v : fl.SeatWealthMult)
            o << " " << v;
        o << "\nbeat " << fl.Beat.LastPlayType << " " << fl.Beat.LastPlayCount;
        for (int16_t r : fl.Beat.LastPlayRanks)
            o << " " << r;
        o << "\ntricks";
        for (const auto& t : {fl.ShownPlay, fl.PrevPlay})
            for (const auto& seat : t.cell)
                for (int16_t v : seat)
                    o << " " << v;
        o << "\nplayed " << fl.PlayedCount[0] << " " << fl.PlayedCount[1] << " raised";
        for (int16_t v : fl.RaisedFlags)
            o << " " << v;
        o << "\nown played";
        for (const auto& p : fl.PlayedCardImages)
            o << " " << p.Card << "/" << p.Image;
        o << "\nflags " << fl.GameInProgress << fl.MyTurn << fl.CanPlay << fl.CountdownIsOwnTurn << fl.TableReset
          << fl.LeaveAfterGame << fl.AutoPlayMode << fl.BossKeyActive << fl.BossRestorePending << " turn "
          << fl.TurnSeconds << " countdown " << fl.CountdownSeconds << " timeouts " << fl.ConsecutiveTimeouts << "/"
          << fl.TimeoutsBeforeAutoPlay << " ready " << fl.NotYetReady << " start " << fl.HandStartPending
          << " rounds " << fl.RoundsPlayed << " present " << fl.PlayersPresent << " count " << fl.PlayerCount
          << " bubble " << fl.LastBubbleSeat << "/" << fl.BubbleIndex << " centre " << fl.HandCentreX
          << " lights " << fl.WarningLit[0] << fl.WarningLit[1] << "\n";
        o << "texts " << q(fl.BonusTaskCaption) << "|" << q(fl.SoundPath) << "|" << q(fl.BombSoundPath) << "|"
          << q(fl.AdUrl) << " room " << fl.RoomMultiplier << " pigeon " << fl.PigeonTaskMult << " tax "
          << fl.TaxPercent << " refused " << fl.droppedFrames << "\n";
        for (int list : flow::ScoreSheet::Lists)
            o << "sheet " << list << " " << q(fl.Sheet.State[static_cast<size_t>(list)].join("/")) << "\n";

        shell::Shell& sh = rig.sh();
        o << "ticker " << q(sh.Sysmsg[0].lines().join("/")) << " | " << q(sh.Sysmsg[1].lines().join("/")) << "\n";
        o << "session " << int(sh.SessionBytes[0]) << " " << int(sh.SessionBytes[1]) << " login " << sh.LoggedIn
          << sh.LoginInProgress << sh.ReconnectAccepted << " keepalive " << sh.TimerKeepAlive.Enabled() << " slots";
        for (bool b : sh.TimedFlag)
            o << b;
        o << " socket " << sh.Winsock1.State() << "\n";
        protocol::FrameRing ring = sh.SendRing;
        while (ring.hasFrame()) {
            const protocol::Frame f = ring.takeFrame();
            o << "sent";
            for (uint8_t b : f.bytes)
                o << " " << int(b);
            o << "\n";
        }
        o << "received " << sh.RecvRing.framesWaiting() << "\n";
        o << "hall";
        for (uint32_t m : rig.hall->posts)
            o << " " << m;
        o << " shows";
        for (auto c : rig.hall->shows)
            o << " " << int(c);
        o << "\nended " << rig.client->ended() << " " << rig.client->endReason() << "\n";
        for (const auto& h : sound.heard)
            o << "heard " << h << "\n";
        chat::Chat& chat = rig.client->chat();
        o << "chat blink " << chat.TalkBlinkCount << "\n";
        if (chat.talkMade())
            for (int i = 0; i < chat.talk().Text1.ListCount(); ++i)
                o << "log " << q(chat.talk().Text1.List(i)) << "\n";
        // Each client has a folder of its own.
        s.text = QString::fromStdString(o.str()).replace(rig.dir.path(), QStringLiteral("<folder>")).toStdString();

        std::vector<QWidget*> tops;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && !before.contains(w))
                tops.push_back(w);
        std::sort(tops.begin(), tops.end(), [](QWidget* a, QWidget* b) {
            return std::make_tuple(a->windowTitle(), a->geometry().x(), a->geometry().y(), a->width())
                 < std::make_tuple(b->windowTitle(), b->geometry().x(), b->geometry().y(), b->width());
        });
        // The web panes show pages fetched over the network, and their places
        // the placeholder when a fetch fails, whenever the network says so:
        // their addresses count, their places' pictures do not.
        table::Table& table = rig.client->table();
        std::vector<QWidget*> panes;
        for (table::TablePane* pane : {&table.WebBrowser1, &table.WebBrowser2}) {
            s.text += "pane " + pane->LocationURL().toStdString() + "\n";
            panes.push_back(pane->pane.widget());
        }
        // Item views lay their rows out on a later event: lay them out now,
        // so that the picture follows the state and not the timing.
        QCoreApplication::sendPostedEvents();
        for (QWidget* w : tops)
            for (QAbstractItemView* v : w->findChildren<QAbstractItemView*>())
                v->doItemsLayout();
        for (QWidget* w : tops) {
            const QRect g = w->geometry();
            s.windows.push_back(w->windowTitle().toStdString() + " " + std::to_string(g.x()) + "," + std::to_string(g.y())
                                + " " + std::to_string(g.width()) + "x" + std::to_string(g.height())
                                + (w->isMinimized() ? " minimised" : ""));
            // A minimised window shows nothing on the screen.
            QImage shot = w->isMinimized() ? QImage() : w->grab().toImage();
            for (QWidget* pane : panes)
                if (!shot.isNull() && pane && pane->window() == w) {
                    QPainter p(&shot);
                    p.fillRect(QRect(pane->mapTo(w, QPoint(0, 0)), pane->size()), Qt::magenta);
                }
            s.screens.push_back(shot);
        }
        return s;
    }
};

} // namespace testsupport
