// Receiving: voice-code notices, system texts and chat lines from the
// server, the ticker, the speech bubble and voice of a quick phrase, and
// the blinking of the chat-log button.
#include "chat/Chat.h"

#include "chat/ChatLog.h"
#include "chat/ChatText.h"
#include "chat/QuickPhrases.h"
#include "chat/SpeakBox.h"
#include "platform/Image.h"
#include "platform/Pictures.h"
#include "platform/core/Files.h"
#include "platform/core/Gbk.h"
#include "protocol/ChatFrame.h"

#include <QDebug>

namespace chat {

namespace {

// Counted in UTF-16 units, since the ticker text is cut with QString::left.
constexpr int TickerChars = 45;
// An even count makes the countdown start on picture 3 and end on picture 2, the one the button
// rests on.
constexpr int BlinkSteps = 8;
// ChatBlinkStep changes the picture once BlinkTicks has reached this value, then sets the ticks
// back to 0.
constexpr int BlinkEveryTicks = 8;

// FilterChat works on std::u16string and QString holds UTF-16 as well, so the round trip changes
// nothing but the removed words.
QString filtered(const QString& line)
{
    return QString::fromStdU16String(FilterChat(line.toStdU16String()));
}

// Only a code of four ASCII digits names a dialect folder.
bool isVoiceFolderCode(const QString& code)
{
    // The code becomes part of a file path in voicePath, so a wrong length or one other character,
    // a letter or a separator for instance, rules it out.
    if (code.size() != 4)
        return false;
    for (QChar c : code)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

} // namespace

// One line may become several rows, or none when it is empty; the scroll follows once all of them
// are in.
void Chat::appendLog(const QString& line)
{
    Talk& log = talk();
    AddRowsAtListWidth(log.Text1, line);
    ScrollToLastRow(log.Text1);
}

// Two lines fill from the top: the first text goes to the upper line, the second to the lower.
// From then on the lower line's first text moves up before the new one takes its place, so
// upper.show must run before lower.show.
void Chat::tickerAdd(const QString& text)
{
    if (!links_.ticker)
        return;
    shell::TickerLine& upper = (*links_.ticker)[0];
    shell::TickerLine& lower = (*links_.ticker)[1];
    if (!lower.isEmpty()) {
        upper.show(lower.first());
        lower.show(text);
    } else if (!upper.isEmpty()) {
        lower.show(text);
    } else {
        upper.show(text);
    }
}

// Decodes one chat frame and hands it on by kind. The seat checks come before any output, so a
// refused frame leaves no log row, bubble, sound or blinking.
void Chat::ReceiveChatMessage(const protocol::Frame& f)
{
    const std::optional<protocol::ChatMessage> m = protocol::DecodeChatMessage(f);
    if (!m)
        return;
    // Handled before the seat check, because a system text is shown without a sender; it also
    // skips the word filter and the blinking.
    if (m->Kind == protocol::ChatKind::SystemText) {
        const QString text = platform::FromGbk(m->Text.data(), m->Text.size());
        appendLog(text);
        tickerAdd(text);
        return;
    }
    // Seats are counted from the player's own, which is 0; a negative result means the byte names
    // no seat.
    const int sender = relative(m->Seat);
    if (sender < 0) {
        qWarning("chat: command 19 refused: the sender's seat byte names no seat from the own one");
        return;
    }
    if (m->Kind == protocol::ChatKind::VoiceNotice) {
        // A notice only sets the sender's voice code and never reaches the log; one whose code
        // does not decode is dropped silently.
        if (const auto code = protocol::VoiceCodeFromDialect(m->DialectCode); code && links_.setVoiceCode)
            links_.setVoiceCode(sender, QString::fromStdString(*code));
        return;
    }
    const QString text = platform::FromGbk(m->Text.data(), m->Text.size());
    int target = 0;
    if (m->IsPrivate()) {
        target = relative(m->Target);
        if (target < 0) {
            qWarning("chat: command 19 refused: the private target's byte names no seat from the own one");
            return;
        }
    }
    // A quick phrase also carries text, so after the bubble and voice it goes on to the log like a
    // typed line.
    if (m->Kind == protocol::ChatKind::QuickPhrase)
        quickPhrase(sender, m->PhraseList, m->PhraseNumber);

    const QString own = seat(0).Nickname;
    QString line;
    if (m->IsPrivate()) {
        // A private line is put together here from both nicknames, while a public one is logged as
        // its text arrived, with only the own nickname replaced.
        line = seat(sender).Nickname + QStringLiteral("对") + seat(target).Nickname + SaidMark + text;
        // An empty nickname would match between every two characters.
        if (!own.isEmpty()) {
            if (sender == 0)
                line.replace(own, OwnName);
            if (target == 0)
                line.replace(own, OwnName);
        }
    } else {
        line = text;
        if (sender == 0 && !own.isEmpty())
            line.replace(own, OwnName);
    }
    // Filtering precedes the cut for the ticker; the other way round, a banned word lying across
    // the 45th character would be cut in two and its first part would stay.
    line = filtered(line);
    appendLog(line);
    tickerAdd(line.left(TickerChars));
    // The player's own lines do not blink the button. A new line during blinking sets the
    // countdown back to its full 8 steps.
    if (sender != 0) {
        TalkBlinkCount = BlinkSteps;
        links_.timedSlots->start(3);
    }
}

// Builds the wave file's path. With VoiceSet "1", Sex 1, list 2 and number 7 the name is
// v1010207.wav. The dialect folder is used only if it holds that file; otherwise the standard one
// in the effects folder is returned, whether it exists or not.
QString Chat::voicePath(const SeatView& s, int list, int number) const
{
    const QString nn = number < 10 ? QStringLiteral("0") + QString::number(number) : QString::number(number);
    const QString ll = list == 1 ? QStringLiteral("01") : QStringLiteral("02");
    const QString file = QStringLiteral("v") + s.VoiceSet + QStringLiteral("0") + QString::number(s.Sex) + ll + nn
                         + QStringLiteral(".wav");
    const QString standard = (links_.effectsDir ? links_.effectsDir() : QString()) + file;
    // Code "0010" stands for the standard voice, so no dialect folder is looked up for it.
    if (s.VoiceCode == QStringLiteral("0010") || !isVoiceFolderCode(s.VoiceCode))
        return platform::NativePath(standard);
    const QString dialect = (links_.commonSoundDir ? links_.commonSoundDir() : QString()) + s.VoiceCode
                            + QStringLiteral("\\") + file;
    return platform::NativePath(platform::FileExists(dialect) ? dialect : standard);
}

// Shows the bubble first, then plays the voice. An empty phrase or a table whose WindowState is
// not 0 gives neither.
void Chat::quickPhrase(int sender, int list, int number)
{
    // Phrase numbers count from 1 in the frame, list rows from 0.
    const QString phrase = phrases().phrase(list, number - 1);
    const TableGeometry g = links_.table ? links_.table() : TableGeometry{};
    if (phrase.isEmpty() || g.WindowState != 0)
        return;
    const int16_t seatNo = static_cast<int16_t>(sender);
    SpeakBoxes& boxes = speakBoxes();
    boxes.PrepareSpeakBox(seatNo);
    if (frmSpeakBox* box = boxes.find(seatNo)) {
        box->form.Show();
        box->showMe(seatNo, phrase, 210, 8, 4, 2000);
    }
    // This switch counts as on only at -1, whereas effectsOn below accepts any value but 0.
    if (!links_.voiceOn || links_.voiceOn() != -1)
        return;
    const QString path = voicePath(seat(sender), list, number);
    if (links_.effectsOn && links_.effectsOn() != 0 && links_.playVoice)
        links_.playVoice(path, sender);
}

void Chat::setChatButtonPicture(int entry)
{
    platform::Image* button = links_.chatButton ? links_.chatButton() : nullptr;
    if (!button || !links_.toolbarGifId)
        return;
    // A picture that fails to load leaves the button with the one it has.
    if (const auto picture = platform::LoadStillPicture(links_.toolbarGifId(entry)))
        button->setPicture(*picture);
}

// Runs one blink step per 8 ticks. From a count of 8 the pictures go 3, 2, 3, 2 and so on down to
// count 1; the step after that sets picture 2 again and turns the blinking off.
void Chat::ChatBlinkStep()
{
    protocol::TimedSlots& ts = *links_.timedSlots;
    if (ts.BlinkTicks() >= BlinkEveryTicks && ts.TalkBlink()) {
        if (TalkBlinkCount > 0) {
            setChatButtonPicture(TalkBlinkCount % 2 == 1 ? 2 : 3);
            --TalkBlinkCount;
        } else {
            setChatButtonPicture(2);
            ts.TalkBlink() = false;
            ts.BlinkTicks() = 0;
        }
    }
    // Also resets the ticks when no blinking is on, so they do not pile up.
    if (ts.BlinkTicks() >= BlinkEveryTicks)
        ts.BlinkTicks() = 0;
}

} // namespace chat
