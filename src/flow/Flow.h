#pragma once
// Game flow: the dispatcher of the server's commands and their handlers,
// the own move, the two countdowns, the settlement and the resets of the
// seat records. It owns the game state; the table, the sound and the
// boards show it through the ports.

#include "flow/GameState.h"
#include "flow/Hand.h"
#include "protocol/HandFrames.h"
#include "protocol/PlayerRecordFrame.h"
#include "protocol/SeatFrames.h"
#include "protocol/SettlementFrame.h"
#include "shell/Host.h"
#include "flow/Ports.h"
#include "protocol/Frame.h"

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace shell { class Shell; }
namespace sound { class Sound; }
namespace table { class Table; }

namespace flow {

class Chooser;
class IllegalPlayNotice;

class Flow : public GameState {
public:
    Flow(shell::Host& host, shell::Shell& shell, table::Table& table, sound::Sound& sound);
    ~Flow();

    // ---- wiring ----
    void setTablePort(TablePort* p) { table_ = p ? p : &nullTable_; }
    void setSoundPort(SoundPort* p) { sound_ = p ? p : &nullSound_; }
    void setBoardsPort(BoardsPort* p) { boards_ = p ? p : &nullBoards_; }
    TablePort& table() { return *table_; }
    SoundPort& sound() { return *sound_; }
    BoardsPort& boards() { return *boards_; }
    // Random draws of 0..n-1 (the voice sets, the even-chance choices).
    void setRandom(std::function<int(int)> draw) { draw_ = std::move(draw); }

    // One received frame, by its command code. A run-time failure inside
    // restores the hall window and ends the program.
    void DispatchServerCommand(const protocol::Frame& frame);

    // ---- resets ----
    void ResetPlayersForStart();
    void ResetPlayers();
    // The display reset with the flow's own part of it.
    void ResetTable();

    // The game state's own part of the start-up and of the resets.
    void startupStateCleared();
    void startupCounters();
    // The player's identity from the command line: it outlives every table.
    void startupOwnAccount(const QString& accountId)
    {
        OwnAccountId = accountId;
        Seats[0].AccountId = accountId;
    }
    void startupCaptionsFromHall() { TurnSeconds = 15; }
    void startupNoSeat() { Seats[0].SeatBit = 0; }
    // The session ends: the session moves on, so a handler waiting inside
    // an event loop stops when it resumes, and no move is made any more.
    void onSessionEnding();
    void onSessionCleared();
    // The hall asked for a new connection: after an ended table its first
    // player record seats the player afresh.
    void onConnectingAgain();
    void onTableRestored();
    void onLeaveAfterGame() { LeaveAfterGame = -1; }
    // The colour switch moved the bubble on view into the other colour's half.
    void onBubbleRecoloured(int16_t index) { BubbleIndex = index; }
    // A seat's dialect voice as its chat notice names it; seats 0..2 only.
    void SetVoiceCode(int seat, const QString& code)
    {
        if (seat >= 0 && seat <= 2)
            PlayerInfo[static_cast<size_t>(seat)].VoiceCode = code;
    }

    // ---- the tick's slots 6 and 7 ----
    void TurnCountdownStep();
    void ReadyCountdownStep();

    // ---- the own move, from the table's input handlers ----
    void PlaySelectedCards(bool viaRightClick = false);
    // The pass of the Pass button and of a hint that finds nothing.
    void PassTurn();
    // Any own card or button action: time-outs are counted afresh.
    void ClearTimeoutCount() { ConsecutiveTimeouts = 0; }
    // A move the player made: automatic play ends.
    void StopAutoPlay() { AutoPlayMode = 0; }
    // The table's layout at start-up: no seat's wealth multiplier yet.
    void ClearSeatWealth() { SeatWealthMult = {}; }

    // ---- the Ready button and the boss key, from the table's toolbar ----
    void onReadyClicked() { NotYetReady = 0; }
    // The table cleared for the next hand, unless that happened since the
    // last settlement; both rings emptied with it.
    void PrepareNextHand();
    // The Ready click after an ended table: back to the hall.
    void ReturnToHallFromReady();
    // The boss key: automatic play with one-second turns until the table
    // window is restored.
    void onBossKey();
    // The history board's double-click: hand n into the score board.
    void LoadRoundRecord(int32_t n);

    // ---- handlers, each with a frame that held its layout ----
    void LoginAnswer(const protocol::Frame& f);
    void ReconnectAnswer(const protocol::Frame& f);
    void OnPlayerInfo(const protocol::PlayerRecord& in);
    void OnPlayerReady(const protocol::PlayerReady& in);
    void OnDeal(const protocol::Deal& in);
    void OnPlayReport(const protocol::PlayReport& in);
    void OnSettlement(const protocol::Settlement& in);
    void OnSeatWealthUpdate(const protocol::SeatWealthUpdate& in);
    void OnSeatLeftInPlay(const protocol::SeatLeftInPlay& in);
    void OnSeatOutOfCoins(const protocol::SeatOutOfCoins& in);
    void OnPlayerLeft(const protocol::PlayerLeft& in);
    void OnServerNotice(const protocol::ServerNotice& in);
    void ReceiveChatMessage(const protocol::Frame& f) { boards_->ReceiveChatMessage(f); }

    // Table procedures of this subsystem that others call.
    void ShowWealthLabel(int64_t value);
    int RelativeSeat(unsigned bit) const;

    // The interpretation chooser and the illegal-play notice.
    // Opens the chooser over the current readings (the table window disabled).
    void OpenChooser();
    Chooser* chooserWindow() { return chooserLoaded_ ? chooser_.get() : nullptr; }
    bool ChooserVisible() const;
    void CloseChooser();
    // Plays reading k of the chooser.
    void ChooseReading(int k);
    IllegalPlayNotice& notice();
    void ShowNotice();
    void HideNotice();
    bool NoticeShown() const;

    // Counts of dispatched frames by command, for the tests of the road.
    std::array<int, 256> dispatched{};
    // Frames refused because a value in them could not be used safely.
    int droppedFrames = 0;

    // Which session and hand a handler started in.
    struct Token {
        uint32_t session = 0, hand = 0;
        bool operator==(const Token&) const = default;
    };
    Token token() const { return {session_, hand_}; }
    bool still(const Token& t) const;

private:
    friend class Chooser;
    // A frame the handler cannot use safely: counted and logged.
    void drop(uint8_t command, const char* why);
    int draw(int n) { return draw_ ? draw_(n) : 0; }
    QString effectsFile(const QString& name) const;
    QString cardSoundFile(const QString& name) const;
    QString voiceFile(const QString& name) const;
    QString musicFile() const;
    QString SeatVoiceLine(int seat, bool bomb);
    void playMain(const QString& path);

    // Player records.
    void decodePlayerInfo(PlayerInfoRecord& rec, int seat, const protocol::PlayerRecord& in);
    void clearTableForNextHand();
    bool seatTakenBy(int seat, const QString& id) const;
    void showReadySign(int seat);
    void hideReadySign(int seat);
    // Play reports.
    void hidePlayedCardsOfAllSeats();
    void showPass(int seat);
    void moveShownToPrevious(int seat, bool hidePrev, bool hideShown, bool clearShown);
    void startOwnTurn(bool leads);
    void startCountdown();
    void placeClock(int seat);
    // +1 moves the play and hint buttons to their places at an own lead, -1 back.
    void shiftLeadButtons(int direction);
    void showOtherPlay(int seat, const protocol::PlayReport& in);
    void showBombSequence(int seat, int type);
    // After a bomb or three aces: the own hand, then the plates, on top.
    void ownHandAndPlatesToFront();
    void showCardsLeft(int seat);
    // The own move.
    Selection collectSelection(bool markRaised);
    void makePlay(const Selection& sel, int type, std::span<const int16_t> ranks);
    // The first n of PlayedCardImages fly to the own played-cards row.
    void layOutOwnPlay(int n);
    // The server's move for the own seat, no own move before it.
    void showServersPlayForOwnSeat(const protocol::PlayReport& in);
    void ownPlaySound(int type, int n);
    void queueMove(const MovePlan& plan);
    void queuePass();
    // Every own move frame goes out here.
    void sendMove(const protocol::Move& m);
    void queueReady();
    void setHandEnabled(bool on);
    // The settlement.
    void revealSeat(int seat, const std::vector<int32_t>& cards);
    void showOwnResult(bool won);
    void pushSheet();
    // Seat states and the end of a table.
    void vacateSeat(int seat, const QString& line);
    // Empties a record from Nickname through Losses; AccountId, Tag,
    // VoiceCode, VoiceSet and Value226 stay.
    static void clearRecord(PlayerInfoRecord& p);
    void showDepartureDialog(const QString* text);
    void endTableSession();
    // The turn ends with its hand or its table: no clock, no buttons, no move.
    void endTurn();
    // Seats, bits and records of a seating gone; the own account id stays.
    void clearSeating();
    void spectatorEnds();
    bool tableMinimized() const;
    QString clockText() const;

    shell::Host& host_;
    shell::Shell& shell_;
    table::Table& tbl_;
    sound::Sound& snd_;
    // What the departure dialog shows when it comes up.
    QString DepartureText;
    TablePort nullTable_;
    SoundPort nullSound_;
    BoardsPort nullBoards_;
    TablePort* table_ = &nullTable_;
    SoundPort* sound_ = &nullSound_;
    BoardsPort* boards_ = &nullBoards_;
    std::function<int(int)> draw_;
    std::unique_ptr<Chooser> chooser_;
    std::unique_ptr<IllegalPlayNotice> notice_;
    bool chooserLoaded_ = false;
    QString OwnAccountId;
    // The last table ended: the next connection is a new seating.
    bool tableEnded_ = false;
    // Connected again after an ended table: its first record seats the player.
    bool seatingAfterEnd_ = false;
    uint32_t session_ = 0;
    uint32_t hand_ = 0;

    // The history board across the session's tables: each hand's results
    // with the players they were played with, and each player's total, so
    // that a column shows only the rows of the player seated there.
    struct HistoryHand {
        std::array<bool, 3> settled{};
        std::array<QString, 3> account;
        std::array<QString, 3> grade;
    };
    std::vector<HistoryHand> history_;
    std::map<QString, double> playerTotals_;
    std::array<QString, 3> historyColumn_;   // whose results each column shows
    void showHistoryOf(int seat, const QString& account);
};

} // namespace flow
