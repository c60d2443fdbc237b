#pragma once
// Chat and the information panels: the chat line's state with its flood
// guard and private target, incoming chat with the word filter, the ticker
// and the blinking chat-log button, and the pop-up windows of chat (chat
// log, quick phrases, speech bubbles, score and history boards, player
// card), each made on first use.

#include "chat/ChatLinks.h"
#include "platform/Clock.h"
#include "protocol/Frame.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <limits>
#include <memory>

namespace platform {
class Form;
class TextBox;
} // namespace platform

namespace chat {

class Talk;
class huifu;
class SpeakBoxes;
class Score;
class Hero;
class Information;

// Texts of the chat line.
inline const QString SaidMark = QStringLiteral("说道： ");
inline const QString TooFastNotice = QStringLiteral("（发送消息太快！）");
inline const QString OwnName = QStringLiteral("你");

// The chat line as it is designed: black, light cyan text, at most 100
// characters, hidden until the table's layout shows it.
void DesignChatLine(platform::TextBox& box);

class Chat {
public:
    // links.clock, links.timedSlots and links.chatBox must be set.
    explicit Chat(ChatLinks links);
    ~Chat();
    Chat(const Chat&) = delete;
    Chat& operator=(const Chat&) = delete;

    // ---- state of the chat line ----
    QString ChatOutText;         // packed into the next chat frame, then emptied
    int16_t ChatAllowed = -1;    // the flood guard: -1 the chat line may send
    // When the last line let through was typed; at first, long enough ago.
    static constexpr int64_t NoLineYet = std::numeric_limits<int64_t>::min() / 2;
    int64_t LastLineMadeAt = NoLineYet;
    int16_t ChatTargetSeat = 0;  // seat bit of the last private target chosen
    QString ChatTargetPrefix;    // "你对" + nickname + "说 ："; empty: no target
    QString ChatDraft;
    int16_t TalkBlinkCount = 0;  // blink steps still to come

private:
    std::array<int16_t, 2> ownKeyState_{};   // when no table shares its flags

public:
    // Alt seen, C seen: the flags of the table's key handler, which the
    // log's list keeps by the same rule.
    std::array<int16_t, 2>& ChatKeyState;
    platform::Timer TimerChat;

    // The chat branch of SendCommand, for a frame of command 19: packs
    // ChatOutText from offset 16 and empties it. False when the frame is to
    // be dropped (no text and no voice-code notice pending).
    bool PackChatFrame(protocol::Frame& f, int16_t dialectChanged);

    // ---- sending ----
    void Chat_KeyPress(int& KeyAscii);   // the chat line's key handler
    void TimerChat_Timer();              // ends the flood guard
    void SendButton_Click();             // the toolbar's send button
    void Tou_Click(int index);           // a portrait chooses the private target

    // ---- receiving ----
    void ReceiveChatMessage(const protocol::Frame& f);
    void ChatBlinkStep();                // the step of the tick's slot 3

    // ---- chat log ----
    void Lbchat_Click();                 // toggles the log (also toolbar button 1)
    void Text1_KeyDown(int KeyCode);     // Alt then C in the log closes it

    // ---- quick phrases ----
    void imgword_Click(int list);        // the two phrase buttons, list 1 or 2
    void SendPhrase(int list);           // a double click in list 1 or 2

    // ---- boards and card ----
    // What the settlement and the player records write.
    void SetSeatIdentity(int seat, const QString& nickname, int portraitGifId);
    void SetScoreList(int list, const QStringList& lines);   // 0..2 and 4..6
    void AddHeroNum(const QString& line);
    void AddHeroGrade(int seat, const QString& line);
    void SetHeroGrades(int seat, const QStringList& lines);
    void SetHeroTotal(int seat, const QString& text);
    void HideBoards();
    void ToggleScore();
    void ToggleHero();
    void ShowScoreCentred();
    void ShowHeroCentred();
    // The board on view the table brought forward last, else the other one
    // on view, else null.
    platform::Form* BoardOnView() const;
    void OpenHand(int hand);             // a double click on the history board
    void Tou_MouseMove(int index);
    void HideInformation();              // the pointer is over the table

    // ---- hiding from the table (boss key, a press on the table, the
    // toolbar's hide-all button, the minimise button, the drag strip) ----
    enum Popup : unsigned {
        PopupTalk = 1,
        PopupPhrases = 2,
        PopupScore = 4,
        PopupHero = 8,
        PopupInformation = 16,
    };
    void HidePopups(unsigned which);

    // ---- windows, each made and loaded on first use ----
    Talk& talk();
    huifu& phrases();
    SpeakBoxes& speakBoxes();
    Score& score();
    Hero& hero();
    Information& information();
    bool talkMade() const { return talk_ != nullptr; }
    bool phrasesMade() const { return phrases_ != nullptr; }
    bool informationMade() const { return information_ != nullptr; }
    // What the client handed in.
    const ChatLinks& links() const { return links_; }

    // ---- resets ----
    // At start-up: the chat line may send, no blink pending.
    void onStartup()
    {
        ChatAllowed = -1;
        LastLineMadeAt = NoLineYet;
        TalkBlinkCount = 0;
    }
    // Back to the hall: the log emptied, the bubbles unloaded, the boards
    // emptied and hidden.
    void ResetSession();
    // Between hands: the log and the phrase window hidden.
    void ResetTable();

private:
    void sendSteps(protocol::Frame& f);
    void appendLog(const QString& line);
    void tickerAdd(const QString& text);
    void quickPhrase(int seat, int list, int number);
    QString voicePath(const SeatView& s, int list, int number) const;
    void showCentred(platform::Form& board);
    void setChatButtonPicture(int entry);
    SeatView seat(int i) const;
    uint8_t ownSeatBit() const { return seat(0).SeatBit; }
    // RelativeSeat of a bit, or -1 when the lookup gives no seat.
    int relative(uint8_t bit) const;

    ChatLinks links_;
    std::unique_ptr<Talk> talk_;
    std::unique_ptr<huifu> phrases_;
    std::unique_ptr<SpeakBoxes> speakBoxes_;
    std::unique_ptr<Score> score_;
    platform::Form* shownLast_ = nullptr;   // the board showCentred brought forward last
    std::unique_ptr<Hero> hero_;
    std::unique_ptr<Information> information_;
};

} // namespace chat
