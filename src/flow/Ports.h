#pragma once
// What the game flow asks of the table, the sound and the boards. The flow
// owns the game state; these only show it. App wires each port to its
// subsystem; the defaults do nothing, so the flow runs headless.

#include "flow/GameState.h"
#include "protocol/Frame.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

namespace flow {

struct Rect {
    double Left = 0, Top = 0, Width = 0, Height = 0;
};

// The table surface, in pixels of the table picture. Seats are relative
// (0 own, 1 left, 2 right); card images index cardImage0/1/2 (0..19).
class TablePort {
public:
    virtual ~TablePort() = default;

    // ---- the display reset (the table's own part of it) ----
    virtual void ResetTable() {}
    // The top of a resting own card (HandTop).
    virtual double HandTop() { return 565; }

    // ---- seat panels ----
    virtual void SetReadySignPicture(int /*seat*/, int /*gifId*/) {}
    virtual void ShowReadySign(int /*seat*/) {}   // visible, in front
    virtual void HideReadySign(int /*seat*/) {}
    virtual void SetPortrait(int /*seat*/, int /*gifId*/) {}
    virtual void ClearPortrait(int /*seat*/) {}
    virtual Rect PortraitRect(int /*seat*/) { return {}; }
    // Name, coins and level captions, brought to the front in that order.
    virtual void SetSeatLabels(int /*seat*/, const QString& /*name*/, const QString& /*cash*/,
                               const QString& /*level*/) {}
    virtual void ClearSeatLabels(int /*seat*/) {}
    virtual void SetCashLabel(int /*seat*/, const QString& /*text*/) {}
    virtual void SetLevelLabel(int /*seat*/, const QString& /*text*/) {}   // and to the front
    virtual void SetRoomRuleLabelsVisible(bool /*on*/) {}                 // lbfont(0..2)
    // lbwealth with its picture: caption, font size and place, both shown.
    virtual void ShowWealthLabel(const QString& /*caption*/, double /*fontSize*/, double /*left*/, double /*top*/) {}
    virtual void HideWealthLabel() {}

    // ---- the deal ----
    virtual void ShowContinuePicture() {}   // AnNiu(2): the Continue picture
    virtual void HideSecondPane() {}        // WebBrowser2 and imgAd2
    // ImgFont with the banner, GifPlayer with the scroll and the caption ready.
    virtual void BeginDealIntro(const QString& /*caption*/) {}
    virtual void StartIntroTicker() {}
    virtual void UnrollIntro() {}           // scroll paused, the unrolled pictures
    // What the ticker shows so far; a table without one shows it all.
    virtual QString IntroTickerText(const QString& caption) { return caption; }
    virtual void StopIntroTicker() {}
    // One batch of deal flights (0 first, 2 middle, 1 last). Handles events.
    virtual void AnimateDeal(int /*mode*/) {}
    virtual void StartClockLoad() {}        // Timer1: the turn clock's animation
    virtual void ShowHandTools() {}         // Operation(3..5) shown and enabled
    // A hand is dealt: the hand shows in value order, the previous trick may be viewed.
    virtual void OnHandDealt() {}
    virtual void BringPhraseButtonsToFront() {}   // imgword1, imgword2
    // imgLocation, Location, imgword1, imgword2, in front in that order.
    virtual void BringPlatesToFront() {}

    // ---- cards ----
    virtual void ShowCardFace(int /*seat*/, int /*image*/, int /*face*/) {}
    virtual void MoveCard(int /*seat*/, int /*image*/, double /*left*/, double /*top*/) {}
    virtual void SizeCard(int /*seat*/, int /*image*/, double /*width*/, double /*height*/) {}
    virtual void SetCardVisible(int /*seat*/, int /*image*/, bool /*on*/) {}
    virtual void SetCardEnabled(int /*seat*/, int /*image*/, bool /*on*/) {}
    virtual void CardToFront(int /*seat*/, int /*image*/) {}
    virtual Rect CardRect(int /*seat*/, int /*image*/) { return {0, 565, 90, 120}; }
    // Sorts a seat's slots first.. first + count - 1 by value, highest first
    // (wild cards ahead when wildApart), and redraws them. The default only
    // sorts, so a table without pictures keeps the same hand order.
    virtual void SortAndShowCards(SeatRecord& seat, int seatIndex, int count, bool wildApart, int first);
    // Re-sorts the own hand by group size and redraws it.
    virtual void SortHandByGroups(SeatRecord& /*own*/, int /*count*/, bool /*wildApart*/) {}
    // Takes the flagged (played) slots out of the own hand and closes it up.
    virtual void RemovePlayedCards(SeatRecord& own, const std::array<int16_t, 20>& flags, int16_t handCentreX);
    // Slides cards into the played row; handles events while it moves them.
    // Seat 0: the first count entries of played; seats 1, 2: the seat's
    // images of slots playedCount.. playedCount + count - 1.
    virtual void AnimatePlayedCards(int /*count*/, int /*seat*/, const std::array<PlayedImage, 20>& /*played*/,
                                    const SeatRecord& /*seatRecord*/, int /*playedCount*/) {}
    virtual bool OwnCardRaised(int image) { return CardRect(0, image).Top < HandTop() - 5; }
    // Every own card above HandTop set back to it.
    virtual void LowerAllRaised(const SeatRecord& own);
    // While the previous trick is on view, the own seat's cards of it are
    // hidden and its count emptied (an own play takes their place).
    virtual void HideOwnPrevTrick() {}
    // The own hand shows in value order (the sort button toggles it).
    virtual bool HandInValueOrder() { return true; }
    // The number of raised own cards the table counts.
    virtual void SetSelectedCount(int /*n*/) {}
    // The own turn starts: hint candidates are computed afresh.
    virtual void StartTurnHints() {}
    virtual bool UcDiZhuVisible() { return false; }

    // ---- bubbles ----
    virtual void ShowBubble(int /*seat*/, int /*gifId*/) {}   // Speak(seat), in front
    virtual void HideBubble(int /*seat*/) {}

    // ---- action buttons Operation(0..2) and the turn clock ----
    virtual void ShowActionButton(int /*i*/) {}              // enabled, visible, in front
    virtual void HideActionButton(int /*i*/, bool /*disable*/) {}
    virtual void ShiftActionButton(int /*i*/, double /*dx*/) {}
    virtual double ActionButtonWidth(int /*i*/) { return 0; }
    virtual void ActionButtonsToFront() {}
    virtual void PlaceTurnClock(double /*left*/, double /*top*/, double /*numberLeft*/, double /*numberTop*/) {}
    // Number shows value (red or black) and is visible; Time_Img visible in front.
    virtual void ShowCountdown(int /*value*/, bool /*red*/) {}
    virtual void SetCountdown(int /*value*/, bool /*red*/) {}
    virtual void HideTurnClock() {}

    // ---- bombPlayer ----
    // Hidden, sized and placed, loaded with the animation, in front.
    virtual void LoadBombPlayer(int /*gifId*/, const Rect& /*r*/, int /*loops*/) {}
    virtual void ShowBombPlayer() {}

    // ---- card-count pictures shanImage(i), lights Waring(i), i = seat - 1 ----
    virtual void HideHandPicture(int /*i*/) {}
    virtual void SetHandPictureTop(int /*i*/, double /*top*/) {}
    virtual void LoadHandPicture(int /*i*/, int /*gifId*/) {}
    virtual void ShowHandPicture(int /*i*/) {}   // in front, visible
    virtual void LightWarning(int /*i*/, int /*gifId*/) {}
    // The boss key pressed on the table, as the player's F1 does.
    virtual void PressBossKey() {}
    // shanImage(0..1) and imgDipai(0..2) hidden.
    virtual void HideSettlementCovers() {}
};

// Sound through the sound subsystem.
class SoundPort {
public:
    virtual ~SoundPort() = default;
    virtual bool EffectsOn() { return true; }
    virtual bool VoiceOn() { return true; }
    virtual bool BlueTable() { return false; }   // TableTheme -1
    // Once on the main channel, then full volume.
    virtual void PlayMainSound(const QString& /*path*/) {}
    virtual void PlayVoice(const QString& /*path*/, int /*channel*/) {}
};

// Chat: received chat frames, the score board and the history board.
class BoardsPort {
public:
    virtual ~BoardsPort() = default;
    virtual void ReceiveChatMessage(const protocol::Frame& /*frame*/) {}
    // ID(s) and Tou(s) of both boards.
    virtual void SetSeatIdentity(int /*seat*/, const QString& /*nickname*/, int /*portraitGifId*/) {}
    // Score.State(list), list 0..2 and 4..6, shows these lines.
    virtual void SetScoreList(int /*list*/, const QStringList& /*lines*/) {}
    virtual void AddHeroNum(const QString& /*line*/) {}
    virtual void AddHeroGrade(int /*seat*/, const QString& /*line*/) {}
    // Hero.Grade(seat) shows these lines, one per hand.
    virtual void SetHeroGrades(int /*seat*/, const QStringList& /*lines*/) {}
    virtual void SetHeroTotal(int /*seat*/, const QString& /*text*/) {}
    // Centred on the table window, shown modeless.
    virtual void ShowScore() {}
    virtual void ShowHero() {}
    virtual void HideBoards() {}
};

} // namespace flow
