/*
 * Holds the core of chat: packing the outgoing line, making the pop-up windows on demand, toggling
 * the log and phrase windows, and the resets. Each window accessor builds its window at the first
 * call, hooks up any handlers once, and returns the same object afterwards. The log and the phrase
 * window give way to each other, since opening one by its button first hides the other.
 */
#include "chat/Chat.h"

#include "chat/ChatLog.h"
#include "chat/HeroBoard.h"
#include "chat/InfoCard.h"
#include "chat/Popups.h"
#include "chat/QuickPhrases.h"
#include "chat/ScoreBoard.h"
#include "chat/SpeakBox.h"
#include "platform/Form.h"
#include "platform/core/Gbk.h"
#include "protocol/ChatFrame.h"

#include <QtGlobal>

namespace chat {

// ChatKeyState and TimerChat are declared before links_, so they are initialised from the
// parameter before it is moved from. Reordering those members would make them read an emptied or
// unset source.
Chat::Chat(ChatLinks links)
    : ChatKeyState(links.chatKeyState ? *links.chatKeyState : ownKeyState_), TimerChat(*links.clock),
      links_(std::move(links))
{
    Q_ASSERT(links_.timedSlots && links_.chatBox);
    TimerChat.setInterval(800);
    TimerChat.TimerEvent = [this] { TimerChat_Timer(); };
}

Chat::~Chat() = default;

bool Chat::PackChatFrame(protocol::Frame& f, int16_t dialectChanged)
{
    // A pending voice-code notice goes out even without text: with dialectChanged 1 and an empty
    // line the frame is still packed, with zero text bytes.
    if (ChatOutText.isEmpty() && dialectChanged == 0)
        return false;
    const QByteArray gbk = platform::ToGbk(ChatOutText);
    // The length is counted after conversion, because a Chinese character is one QChar but two GBK
    // bytes.
    protocol::PackChatText(f, std::string_view(gbk.constData(), static_cast<size_t>(gbk.size())),
                           dialectChanged == 0);
    ChatOutText.clear();
    return true;
}

SeatView Chat::seat(int i) const
{
    return links_.seat ? links_.seat(i) : SeatView{};
}

int Chat::relative(uint8_t bit) const
{
    // Any result outside 0 to 2, or a lookup that was not set, becomes -1, so callers need only
    // one test for no seat.
    const int r = links_.relativeSeat ? links_.relativeSeat(bit) : -1;
    return (r >= 0 && r <= 2) ? r : -1;
}

// ---- windows ----

Talk& Chat::talk()
{
    if (!talk_) {
        talk_ = std::make_unique<Talk>(links_);
        talk_->Text1.KeyDown = [this](int key, int) { Text1_KeyDown(key); };
    }
    talk_->EnsureLoaded();
    return *talk_;
}

huifu& Chat::phrases()
{
    if (!phrases_) {
        phrases_ = std::make_unique<huifu>(links_);
        phrases_->List1.DblClick = [this] { SendPhrase(1); };
        phrases_->List2.DblClick = [this] { SendPhrase(2); };
    }
    phrases_->EnsureLoaded();
    return *phrases_;
}

SpeakBoxes& Chat::speakBoxes()
{
    if (!speakBoxes_)
        speakBoxes_ = std::make_unique<SpeakBoxes>(links_);
    return *speakBoxes_;
}

Score& Chat::score()
{
    if (!score_)
        score_ = std::make_unique<Score>(links_);
    score_->EnsureLoaded();
    return *score_;
}

Hero& Chat::hero()
{
    if (!hero_) {
        hero_ = std::make_unique<Hero>(links_);
        hero_->OpenHand = [this](int n) { OpenHand(n); };
    }
    hero_->EnsureLoaded();
    return *hero_;
}

Information& Chat::information()
{
    if (!information_)
        information_ = std::make_unique<Information>(links_);
    information_->EnsureLoaded();
    return *information_;
}

// ---- chat log and phrase window ----

void Chat::Lbchat_Click()
{
    if (phrases().Visible())
        phrases().Hide();
    if (talk().Visible()) {
        talk().Hide();
        return;
    }
    talk().Open();
}

void Chat::Text1_KeyDown(int KeyCode)
{
    // 18 is Alt and 67 is C. Either order completes the pair, but another key in between clears
    // both flags: Alt, A, C leaves the log open.
    if (KeyCode == 18)
        ChatKeyState[0] = 1;
    else if (KeyCode == 67)
        ChatKeyState[1] = 1;
    else
        ChatKeyState = {0, 0};
    if (ChatKeyState[0] == 1 && ChatKeyState[1] == 1) {
        ChatKeyState = {0, 0};
        talk().Hide();
    }
}

void Chat::imgword_Click(int list)
{
    if (list != 1 && list != 2)
        return;
    if (talk().Visible())
        talk().Hide();
    huifu& w = phrases();
    platform::ListBox& mine = *w.list(list);
    // 3 - list picks the other list: 1 gives 2 and 2 gives 1.
    platform::ListBox& other = *w.list(3 - list);
    // With the window already up, the button of the hidden list switches lists, and the button of
    // the list on show closes the window.
    if (w.Visible()) {
        if (!mine.Visible()) {
            mine.setVisible(true);
            other.setVisible(false);
        } else {
            w.Hide();
        }
        return;
    }
    w.form.setTopMost(true);
    const QPointF at = ChatLogPlace(links_.table ? links_.table() : TableGeometry{});
    w.form.setTop(at.y());
    w.form.setLeft(at.x());
    mine.setVisible(true);
    other.setVisible(false);
    w.form.Show();
}

void Chat::HidePopups(unsigned which)
{
    // The bits may be combined: 5 hides the log and the score board. The accessors make a window
    // that does not exist yet, so a caller wanting to avoid that checks first, for instance with
    // talkMade().
    if (which & PopupTalk)
        talk().Hide();
    if (which & PopupPhrases)
        phrases().Hide();
    if (which & PopupScore)
        score().Hide();
    if (which & PopupHero)
        hero().Hide();
    if (which & PopupInformation)
        information().Hide();
}

// ---- resets ----

void Chat::ResetSession()
{
    talk().Text1.Clear();
    speakBoxes().UnloadAll();
    score().Clear();
    score().Hide();
    hero().Clear();
    hero().Hide();
}

void Chat::ResetTable()
{
    talk().Hide();
    phrases().Hide();
}

} // namespace chat
