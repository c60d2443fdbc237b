#include "flow/Flow.h"

#include "flow/Windows.h"
#include "flow/PlayerRecord.h"
#include "platform/core/Files.h"
#include "protocol/ChatFrame.h"
#include "shell/MainForm.h"
#include "shell/Shell.h"
#include "sound/SoundChannels.h"
#include "sound/SoundNames.h"
#include "table/Table.h"

#include <QDebug>

#include <chrono>
#include <cmath>
#include <exception>
#include <random>

namespace flow {

namespace {
bool isSystemText(const protocol::Frame& f)
{
    const auto m = protocol::DecodeChatMessage(f);
    return m && m->Kind == protocol::ChatKind::SystemText;
}
} // namespace

Flow::Flow(shell::Host& host, shell::Shell& shell, table::Table& table, sound::Sound& sound)
    : host_(host), shell_(shell), tbl_(table), snd_(sound)
{
    shell_.registerStep(6, "turn countdown", [this] { TurnCountdownStep(); });
    shell_.registerStep(7, "ready countdown", [this] { ReadyCountdownStep(); });
    // Each even-chance choice draws from a generator seeded by the clock.
    draw_ = [](int n) {
        if (n <= 1)
            return 0;
        std::mt19937 gen(static_cast<uint32_t>(std::chrono::system_clock::now().time_since_epoch().count()));
        return std::uniform_int_distribution<int>(0, n - 1)(gen);
    };
}

Flow::~Flow() = default;

bool Flow::still(const Token& t) const
{
    return !host_.ended() && t == token();
}

void Flow::drop(uint8_t command, const char* why)
{
    ++droppedFrames;
    qWarning("game flow: command %d refused: %s", int(command), why);
}

int Flow::RelativeSeat(unsigned bit) const
{
    return RelativeSeatOf(bit & 0x0F, Seats[0].SeatBit, PlayerCount);
}

void Flow::DispatchServerCommand(const protocol::Frame& f)
{
    shell::Shell& sh = shell_;
    try {
        const uint8_t code = f.command();
        if (code != protocol::CmdReconnectResult)
            sh.storeSessionBytes(f);
        ++dispatched[code];
        // Seat-addressed frames mean nothing before the first player record.
        const bool seatAddressed = code == protocol::CmdPlayReport || code == protocol::CmdSettlement
            || code == protocol::CmdSeatState || code == protocol::CmdChat;
        // A system text names no seat: it is shown from the first frame on.
        if (seatAddressed && PlayerCount == 0 && !(code == protocol::CmdChat && isSystemText(f))) {
            drop(code, "it names a seat before the first player record gave the table its size");
            return;
        }
        // The decoders refuse nothing of their own command.
        auto run = [this](const auto& decoded, auto handler) {
            if (decoded)
                (this->*handler)(*decoded);
        };
        switch (code) {
        case protocol::CmdDeal: run(protocol::DecodeDeal(f), &Flow::OnDeal); break;
        case protocol::CmdPlayReport: run(protocol::DecodePlayReport(f), &Flow::OnPlayReport); break;
        case protocol::CmdSettlement: run(protocol::DecodeSettlement(f, PlayerCount), &Flow::OnSettlement); break;
        case protocol::CmdSeatState:
            switch (protocol::SeatStateKindOf(f.subCode())) {
            case protocol::SeatStateKind::WealthUpdate:
                run(protocol::DecodeSeatWealthUpdate(f), &Flow::OnSeatWealthUpdate);
                break;
            case protocol::SeatStateKind::LeftInPlay:
                run(protocol::DecodeSeatLeftInPlay(f), &Flow::OnSeatLeftInPlay);
                break;
            case protocol::SeatStateKind::OutOfCoins:
                run(protocol::DecodeSeatOutOfCoins(f), &Flow::OnSeatOutOfCoins);
                break;
            case protocol::SeatStateKind::Ignored: break;
            }
            break;
        case protocol::CmdLogin: LoginAnswer(f); break;
        case protocol::CmdChat: ReceiveChatMessage(f); break;
        case protocol::CmdPlayerInfo: run(protocol::DecodePlayerRecord(f), &Flow::OnPlayerInfo); break;
        case protocol::CmdPlayerLeft: run(protocol::DecodePlayerLeft(f), &Flow::OnPlayerLeft); break;
        case protocol::CmdServerNotice: run(protocol::DecodeServerNotice(f), &Flow::OnServerNotice); break;
        case protocol::CmdPlayerReady: run(protocol::DecodePlayerReady(f), &Flow::OnPlayerReady); break;
        case protocol::CmdReconnectResult: ReconnectAnswer(f); break;
        default: break;
        }
    } catch (const shell::ProgramEnded&) {
        throw;
    } catch (const std::exception& e) {
        // The catch-all: restore the hall and end.
        sh.RestoreHallWindow();
        host_.End(shell::EndCode::Failure, std::string("failure in dispatch: ") + e.what());
    }
}

void Flow::ResetPlayers()
{
    for (size_t s = 0; s < 3; ++s) {
        Seats[s].RoundScore = 0;
        for (auto& slot : Seats[s].Slot)
            slot.Image = -1;
        Seats[s].CardCount = 0;
        RoundCoinDelta[s] = 0;
    }
    GameInProgress = 0;
    ++hand_;   // a deal or a play still waiting inside an animation stops
}

void Flow::ResetPlayersForStart()
{
    ResetPlayers();
    shell_.clearRings();
}

void Flow::ResetTable()
{
    table_->ResetTable();
    ShownPlay.clear();
    PrevPlay.clear();
    PlayedCount = {0, 0};
    RaisedFlags.fill(0);
    HandStartPending = -1;
    LastBubbleSeat = 0;
    BubbleIndex = 0;
    AutoPlayMode = 0;
    WarningLit = {false, false};
    if (WealthMultiplier == 0)
        WealthCaption = QStringLiteral("1");
    // The seats' anchors are set by the table's reset, on these records.
    ++hand_;
}

void Flow::startupStateCleared()
{
    BossKeyActive = 0;
    TurnSeconds = 1;
    BossRestorePending = 0;
    NotYetReady = -1;
    MyTurn = 0;
    AutoPlayMode = 0;
}

void Flow::startupCounters()
{
    TableReset = 0;
    PlayersPresent = 0;
    RoundsPlayed = 0;
    SessionHands = 0;
}

void Flow::onSessionEnding()
{
    ++session_;
    ++hand_;
    GameInProgress = 0;
    MyTurn = 0;
    CanPlay = 0;
    AutoPlayMode = 0;
    ConsecutiveTimeouts = 0;
    CloseChooser();
}

void Flow::clearSeating()
{
    for (size_t i = 0; i < 3; ++i) {
        Seats[i].AccountId.clear();
        Seats[i].SeatBit = 0;
        clearRecord(PlayerInfo[i]);
    }
    // Who the player is does not depend on where the server seats him: the
    // dialect file and the own-account checks need the id at every login.
    Seats[0].AccountId = OwnAccountId;
    VoiceSetUsed.fill(0);
    PlayersPresent = 0;
    RoundsPlayed = 0;
    SeatWealthMult.fill(0);
    NameCaption = {};
    CashCaption = {};
    ReadySignShown = {};
}

void Flow::onSessionCleared()
{
    clearSeating();
    // The history board is emptied with the session: its totals go with it.
    SessionTotals.fill(0);
    SessionHands = 0;
    history_.clear();
    playerTotals_.clear();
    historyColumn_ = {};
    tableEnded_ = false;
    NotYetReady = -1;
    Sheet = {};
    DepartureText.clear();
}

void Flow::onConnectingAgain()
{
    // A new connection has no own turn until its server opens one: a turn
    // of the old one left running would move for a hand the new server
    // never dealt.
    endTurn();
    if (!tableEnded_)
        return;
    tableEnded_ = false;
    seatingAfterEnd_ = true;
    // The server may seat the player at another bit: the ended table's own
    // bit and records must not place the new one's players.
    clearSeating();
    for (int s = 0; s < 3; ++s)
        hideReadySign(s);
    // The new table's time-outs count from none.
    ConsecutiveTimeouts = 0;
}

void Flow::onTableRestored()
{
    if (BossRestorePending) {
        BossKeyActive = 0;
        TurnSeconds = 15;
        BossRestorePending = 0;
        AutoPlayMode = 0;
    }
    ConsecutiveTimeouts = 0;
}

QString Flow::effectsFile(const QString& name) const
{
    return sound::SoundFolders::For(host_.programFolder()).EffectsDir + name;
}
QString Flow::cardSoundFile(const QString& name) const
{
    return sound::SoundFolders::For(host_.programFolder()).CardSoundDir + name;
}
QString Flow::voiceFile(const QString& name) const
{
    return sound::SoundFolders::For(host_.programFolder()).VoiceDir + name;
}
QString Flow::musicFile() const
{
    return sound::SoundFolders::For(host_.programFolder()).SoundFiles[6];
}

void Flow::playMain(const QString& path)
{
    SoundPath = path;
    sound_->PlayMainSound(path);
}

// The seat's spoken line, "01" or "02" at even chance; empty when its
// record holds no voice set.
QString Flow::SeatVoiceLine(int seat, bool bomb)
{
    const PlayerInfoRecord& p = PlayerInfo.at(static_cast<size_t>(seat));
    const QString name = sound::SeatVoiceLine(p.VoiceSet, p.Sex,
                                              bomb ? sound::SeatLineKind::Bomb : sound::SeatLineKind::CardWarning, 1 + draw(2));
    return name.isEmpty() ? QString() : voiceFile(name);
}

bool Flow::tableMinimized() const
{
    return shell_.form().minimized();
}

} // namespace flow
