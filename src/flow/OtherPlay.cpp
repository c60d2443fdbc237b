// Another seat's play: announcement, bomb, the cards laid out, the bubble,
// and the warnings when the seat runs short of cards.
#include "flow/Flow.h"

#include "flow/PictureIds.h"
#include "platform/Waits.h"
#include "rules/CardCode.h"
#include "shell/MainForm.h"
#include "shell/Shell.h"
#include "sound/SoundNames.h"

namespace flow {

void Flow::showOtherPlay(int s, const protocol::PlayReport& in)
{
    const int n = static_cast<int>(in.Cards.size());
    const int type = in.Type;
    const Token started = token();
    if (s != 0 && sound_->EffectsOn()) {
        const QString a = sound::CombinationAnnouncement(type, n);
        if (!a.isEmpty()) {
            SoundPath = cardSoundFile(a);
            sound_->PlayVoice(SoundPath, 3);
        }
        if (type == 1 || type == 2)
            playMain(effectsFile(QStringLiteral("sys070.wav")));
    }
    if (s != 0 && (type == 9 || type == 10) && sound_->VoiceOn()) {
        showBombSequence(s, type);
        if (!still(started))   // the waits handle events: a way back to the hall stops the play here
            return;
    }

    // The seat's play in this trick becomes its previous one.
    moveShownToPrevious(s, s != 0, s != 0, false);
    if (s == 0)
        return;   // the own move has shown and sounded it already

    Beat.LastPlayType = static_cast<int16_t>(type);
    Beat.LastPlayCount = static_cast<int16_t>(n);
    shell_.start(9);
    const auto& form = shell_.form();
    const double sx = form.ScaleX, sy = form.ScaleY;
    SeatRecord& seat = Seats[static_cast<size_t>(s)];
    const int first = PlayedCount[static_cast<size_t>(s - 1)];
    for (int k = 0; k < n; ++k) {
        const auto code = static_cast<rules::CardCode>(in.Cards[static_cast<size_t>(k)]);
        // A wild card counts as the rank it stands for, 0 when it names none
        // (an automatic lead sends it as held): any single beats that.
        Beat.LastPlayRanks[static_cast<size_t>(k)] =
            static_cast<int16_t>(rules::IsWildCard(code) ? rules::CardStandsFor(code) : rules::CardRank(code));
        const int m = seat.Slot[static_cast<size_t>(first + k)].Image;
        ShownPlay.at(s, k) = static_cast<int16_t>(m);
        if (m < 0 || m >= 20)
            continue;
        table_->ShowCardFace(s, m, FaceIndex(static_cast<uint32_t>(code)));
        const double w = table_->CardRect(s, 0).Width;
        const double spread = (0.11 * n + 0.39) * 80 * sx;
        const double left = s == 1 ? seat.PlayAnchorX + 40 * sx - spread + 0.22 * k * w - 24 * sx
                                   : seat.PlayAnchorX - 90 * sx - spread + 0.22 * k * w + 24 * sx;
        table_->MoveCard(s, m, left, seat.PlayAnchorY + 24 * sy);
        table_->SizeCard(s, m, 80 * sx, 108 * sy);
        table_->CardToFront(s, m);
    }
    table_->AnimatePlayedCards(n, s, PlayedCardImages, seat, first);
    if (!still(started))   // the flights handle events: the same as above
        return;

    const bool blue = sound_->BlueTable();
    int bubble = -1;
    if (Beat.LastPlayType == 12)
        bubble = JokersBubbleEntry(s, blue);
    else if (Beat.LastPlayType == 10 || Beat.LastPlayType == 11)
        bubble = AcesBubbleEntry(s, blue, draw(2));
    if (bubble >= 0) {
        BubbleIndex = static_cast<int16_t>(bubble);
        table_->ShowBubble(s, BubbleGif(bubble));
    }
    if (LastBubbleSeat > 0 && LastBubbleSeat != s)
        table_->HideBubble(LastBubbleSeat);
    LastBubbleSeat = static_cast<int16_t>(s);

    ShownPlay.setCount(s, static_cast<int16_t>(n));
    seat.CardCount = static_cast<int16_t>(seat.CardCount - n);
    PlayedCount[static_cast<size_t>(s - 1)] = static_cast<int16_t>(first + n);
    showCardsLeft(s);
}

void Flow::showBombSequence(int s, int type)
{
    const bool bomb = type == 9;
    const auto& form = shell_.form();
    const double sx = form.ScaleX, sy = form.ScaleY;
    const Token started = token();
    QString line;
    if (sound_->EffectsOn())
        line = SeatVoiceLine(s, true);
    Rect r{bomb ? (sx >= 1 ? 260 * sx : 130) : 420 * sx, (bomb ? 80 : 90) * sy, 225 * sx, 225 * sy};
    table_->LoadBombPlayer(bomb ? BombAnimationGif : RocketAnimationGif, r, 1);
    platform::WaitMilliseconds(host_.clock(), bomb ? 80 : 100);
    if (!still(started))   // events ran: a way back to the hall ends the sequence
        return;
    table_->ShowBombPlayer();
    table_->ActionButtonsToFront();
    if (!bomb) {
        platform::WaitMilliseconds(host_.clock(), 50);
        if (!still(started))   // the same
            return;
    }
    SoundPath = cardSoundFile(QStringLiteral("zhadan.wav"));
    sound_->PlayVoice(SoundPath, 3);
    ownHandAndPlatesToFront();
    if (!line.isEmpty())
        playMain(line);
}

void Flow::showCardsLeft(int seat)
{
    const int n = Seats[static_cast<size_t>(seat)].CardCount;
    const int i = seat - 1;
    table_->HideHandPicture(i);
    if (n <= 0)
        return;   // the last card: the picture goes, the light stays
    const auto& form = shell_.form();
    const bool large = form.ScaleX == 1.0f;
    auto speak = [&] {
        if (sound_->VoiceOn()) {
            SoundPath = SeatVoiceLine(seat, false);
            if (!SoundPath.isEmpty())
                sound_->PlayVoice(SoundPath, 3);
        }
    };
    auto light = [&] {
        WarningLit[static_cast<size_t>(i)] = true;
        table_->LightWarning(i, WarningLightGif(seat, large, sound_->BlueTable()));
    };
    if (n == 1)
        table_->SetHandPictureTop(i, 320 * form.ScaleY);
    table_->LoadHandPicture(i, HandPictureGif(seat, large, n));
    if ((n >= 2 && n <= 5) || (n == 1 && !WarningLit[static_cast<size_t>(i)])) {
        speak();
        light();
    }
    table_->ShowHandPicture(i);
    if (n <= 2 && sound_->EffectsOn())
        playMain(cardSoundFile(QStringLiteral("baojing.wav")));
}

} // namespace flow
