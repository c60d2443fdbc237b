// Sending: the chat line with its flood guard, the send button, the private
// target chosen by a portrait, and the quick phrases.
#include "chat/Chat.h"

#include "chat/ChatLog.h"
#include "chat/QuickPhrases.h"
#include "platform/TextBox.h"
#include "protocol/ChatFrame.h"

#include <QListWidget>

#include <algorithm>

namespace chat {

namespace {

// The row a double click landed on: the current row only while it is
// selected, since a press beside the rows clears the selection but leaves
// the current row.
int clickedRow(platform::ListBox& rows)
{
    const auto* view = qobject_cast<const QListWidget*>(rows.widget());
    const int row = rows.ListIndex();
    if (!view || row < 0 || !view->item(row) || !view->item(row)->isSelected())
        return -1;
    return row;
}

QString trimBlanks(const QString& s)
{
    qsizetype from = 0, to = s.size();
    while (from < to && s[from] == QLatin1Char(' '))
        ++from;
    while (to > from && s[to - 1] == QLatin1Char(' '))
        --to;
    return s.mid(from, to - from);
}

} // namespace

// What the player may type into the chat line.
constexpr int ChatLineLimit = 100;

void DesignChatLine(platform::TextBox& box)
{
    box.setBackColor(platform::colorFromBgr(0x00000000));
    box.setForeColor(platform::colorFromBgr(0x00FFFF80));
    box.setMaxLength(ChatLineLimit);
    box.setFontName(QStringLiteral("宋体"));
    box.setFontSize(15.75);
    box.setVisible(false);
}

namespace {
void clearChatLine(platform::TextBox& box)
{
    box.setText(QString());
    box.setMaxLength(ChatLineLimit);   // a prefix may have widened it
}
} // namespace

void Chat::Chat_KeyPress(int& KeyAscii)
{
    Talk& log = talk();
    if (LogRows(log.Text1) > 100)
        log.Text1.Clear();
    if (KeyAscii != 13 || (links_.spectator && links_.spectator()))
        return;
    platform::TextBox& box = *links_.chatBox;
    // The guard counts from when the lines were typed: input held back
    // meanwhile reaches this handler in one burst, maybe after the guard's
    // timer has run out, which then says nothing of the lines' spacing.
    const int64_t madeAt = links_.inputMadeAt ? links_.inputMadeAt() : links_.clock->nowMs();
    if (madeAt - LastLineMadeAt < TimerChat.Interval()) {
        if (!box.Text().isEmpty()) {
            log.Text1.AddItem(TooFastNotice);
            clearChatLine(box);
            ScrollToLastRow(log.Text1);
        }
        return;
    }
    ChatAllowed = 0;
    LastLineMadeAt = madeAt;
    TimerChat.setEnabled(false);   // a line let through early starts the guard afresh
    TimerChat.setEnabled(true);
    protocol::Frame f = protocol::EncodeChat({ownSeatBit()});
    sendSteps(f);
}

void Chat::TimerChat_Timer()
{
    TimerChat.setEnabled(false);
    ChatAllowed = -1;
}

void Chat::SendButton_Click()
{
    protocol::Frame f = protocol::EncodeChat({ownSeatBit()});
    sendSteps(f);
}

void Chat::sendSteps(protocol::Frame& f)
{
    platform::TextBox& box = *links_.chatBox;
    QString text = box.Text();
    clearChatLine(box);
    if (text.isEmpty() || trimBlanks(text) == ChatTargetPrefix) {
        ChatOutText.clear();
        return;
    }
    const QString own = seat(0).Nickname;
    if (!ChatTargetPrefix.isEmpty() && text.contains(ChatTargetPrefix)) {
        text = text.mid(ChatTargetPrefix.size());
        f[protocol::ChatTargetAt] = static_cast<uint8_t>(ChatTargetSeat);
        if (ChatTargetSeat == 0)
            text = own + ChatTargetPrefix.mid(1) + text;
    } else {
        text = own + SaidMark + text;
    }
    ChatTargetPrefix.clear();
    ChatOutText = text;
    if (links_.sendCommand)
        links_.sendCommand(f);
}

void Chat::Tou_Click(int index)
{
    if (!links_.loggedIn || !links_.loggedIn())
        return;
    if (index < 1 || index > 2)
        return;
    const SeatView target = seat(index);
    if (target.Nickname.isEmpty())
        return;
    platform::TextBox& box = *links_.chatBox;
    const QString prefix = QStringLiteral("你对") + target.Nickname + QStringLiteral("说 ：");
    ChatDraft = box.Text();
    ChatTargetSeat = target.SeatBit;
    if (!box.Text().isEmpty() && ChatDraft.contains(ChatTargetPrefix))
        ChatDraft = ChatDraft.mid(ChatTargetPrefix.size());
    ChatTargetPrefix = prefix;
    // The limit is for typing: the prefix put in front of a full line must
    // not cut what the player typed.
    const QString line = prefix + ChatDraft;
    box.setMaxLength(std::max<int>(ChatLineLimit, static_cast<int>(line.size())));
    box.setText(line);
    box.setSelStart(static_cast<int>(box.Text().size()));
    box.SetFocus();
}

void Chat::SendPhrase(int list)
{
    if (list != 1 && list != 2)
        return;
    huifu& w = phrases();
    platform::ListBox& rows = *w.list(list);
    if (rows.ListCount() == 0)
        return;
    const int index = clickedRow(rows);
    // A double click beside the rows selects nothing; a number must fit its byte.
    if (index < 0 || index >= MaxPhrases)
        return;
    const QString phrase = rows.List(index);
    protocol::Frame f = protocol::EncodeChat(
        {ownSeatBit(), static_cast<uint8_t>(list), static_cast<uint8_t>(index + 1), 0});
    platform::TextBox& box = *links_.chatBox;
    const QString own = seat(0).Nickname;
    if (!ChatTargetPrefix.isEmpty() && box.Text().contains(ChatTargetPrefix)) {
        f[protocol::ChatTargetAt] = static_cast<uint8_t>(ChatTargetSeat);
        ChatOutText = ChatTargetSeat == 0 ? own + ChatTargetPrefix.mid(1) + phrase : phrase;
    } else {
        ChatOutText = own + SaidMark + phrase;
    }
    box.setText(QString());
    ChatTargetPrefix.clear();
    if (links_.sendCommand)
        links_.sendCommand(f);
    w.Hide();
}

} // namespace chat
