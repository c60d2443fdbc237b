/*
 * Adapts the concrete sound, chat and table objects to the abstract ports through which the game
 * flow reaches them. The flow calls a port and the adapter forwards to its subsystem, converting
 * flags to bool and narrowing integers where the types differ. Short forwards are written inline
 * here, and those that must look up a control by index are defined in the source file. The
 * adapters keep no state beyond a reference, so the subsystem must outlive its adapter.
 */
#pragma once
// The game flow's ports answered by the subsystems as far as they are
// built: the sound switches and main channel, the table's reset and clock.

#include "chat/Chat.h"
#include "flow/Ports.h"
#include "sound/Sound.h"
#include "table/Table.h"

namespace app {

// The switches are read from Sound on every call, so a change in the settings is seen by the flow
// at its next question.
class FlowSound final : public flow::SoundPort {
public:
    explicit FlowSound(sound::Sound& s) : s_(s) {}
    bool EffectsOn() override { return s_.EffectsOn != 0; }
    bool VoiceOn() override { return s_.VoiceOn != 0; }
    // Any theme other than 0 counts as blue.
    bool BlueTable() override { return s_.TableTheme != 0; }
    void PlayMainSound(const QString& path) override
    {
        s_.PlayMainSound(path, 0);
        // The volume is set after every start, so a level set elsewhere does not carry over to the
        // next main sound the flow plays.
        s_.SetMainVolume(3000);
    }
    void PlayVoice(const QString& path, int channel) override { s_.PlayVoice(path, channel); }

private:
    sound::Sound& s_;
};

// Passes the flow's chat messages, seat names and board contents on to chat, in the same order and
// with the same arguments. It holds nothing back, so whatever the flow sends reaches chat within
// the call.
class FlowBoards final : public flow::BoardsPort {
public:
    explicit FlowBoards(chat::Chat& c) : c_(c) {}
    void ReceiveChatMessage(const protocol::Frame& f) override { c_.ReceiveChatMessage(f); }
    void SetSeatIdentity(int seat, const QString& nickname, int gifId) override { c_.SetSeatIdentity(seat, nickname, gifId); }
    void SetScoreList(int list, const QStringList& lines) override { c_.SetScoreList(list, lines); }
    void AddHeroNum(const QString& line) override { c_.AddHeroNum(line); }
    void AddHeroGrade(int seat, const QString& line) override { c_.AddHeroGrade(seat, line); }
    void SetHeroGrades(int seat, const QStringList& lines) override { c_.SetHeroGrades(seat, lines); }
    void SetHeroTotal(int seat, const QString& text) override { c_.SetHeroTotal(seat, text); }
    // The flow gives no position. Both boards are shown by chat's centred variants, unlike the
    // toolbar, which places them itself.
    void ShowScore() override { c_.ShowScoreCentred(); }
    void ShowHero() override { c_.ShowHeroCentred(); }
    void HideBoards() override { c_.HideBoards(); }

private:
    chat::Chat& c_;
};

// The flow's table port on the table's view: its controls and procedures.
class FlowTable final : public flow::TablePort {
public:
    // Keeps the Table rather than its view and asks for the view on each call.
    explicit FlowTable(table::Table& t) : t_(t) {}
    void ResetTable() override { t_.ResetTable(); }
    double HandTop() override { return t_.view().HandTop; }
    void SetReadySignPicture(int seat, int gifId) override;
    void ShowReadySign(int seat) override;
    void HideReadySign(int seat) override;
    void SetPortrait(int seat, int gifId) override;
    void ClearPortrait(int seat) override;
    flow::Rect PortraitRect(int seat) override;
    void SetSeatLabels(int seat, const QString& name, const QString& cash, const QString& level) override;
    void ClearSeatLabels(int seat) override;
    void SetCashLabel(int seat, const QString& text) override;
    void SetLevelLabel(int seat, const QString& text) override;
    void SetRoomRuleLabelsVisible(bool on) override;
    void ShowWealthLabel(const QString& caption, double fontSize, double left, double top) override;
    void HideWealthLabel() override;
    void ShowContinuePicture() override { t_.view().ShowContinuePicture(); }
    void HideSecondPane() override { t_.view().HideSecondPane(); }
    void BeginDealIntro(const QString& caption) override { t_.view().BeginDealIntro(caption); }
    void StartIntroTicker() override { t_.view().StartIntroTicker(); }
    void UnrollIntro() override { t_.view().UnrollIntro(); }
    // The argument is ignored: the answer is the text the view's ticker shows, whatever caption
    // the caller passes.
    QString IntroTickerText(const QString&) override { return t_.view().IntroTickerText(); }
    void StopIntroTicker() override { t_.view().StopIntroTicker(); }
    // The view takes a 16-bit mode, so a value outside that range would not arrive unchanged.
    void AnimateDeal(int mode) override { t_.view().AnimateDeal(static_cast<int16_t>(mode)); }
    void ShowHandTools() override;
    void OnHandDealt() override { t_.view().OnHandDealt(); }
    void BringPhraseButtonsToFront() override { t_.view().BringPhraseButtonsToFront(); }
    void BringPlatesToFront() override { t_.view().BringPlatesToFront(); }
    // Enabling the view's Timer1 is the whole operation. The call returns at once and the loading
    // is left to the timer's events.
    void StartClockLoad() override { t_.view().Timer1.setEnabled(true); }
    void ShowCardFace(int seat, int image, int face) override { t_.view().ShowCardFace(seat, image, face); }
    void MoveCard(int seat, int image, double left, double top) override;
    void SizeCard(int seat, int image, double width, double height) override;
    void SetCardVisible(int seat, int image, bool on) override;
    void SetCardEnabled(int seat, int image, bool on) override;
    void CardToFront(int seat, int image) override;
    flow::Rect CardRect(int seat, int image) override;
    // The port passes seat records to the card procedures, but the implementations ignore them and
    // hand the view only indexes, counts and flags. A change made to a record alone is therefore
    // not passed on to the view by this call.
    void SortAndShowCards(flow::SeatRecord& seat, int seatIndex, int count, bool wildApart, int first) override;
    void SortHandByGroups(flow::SeatRecord& own, int count, bool wildApart) override;
    void RemovePlayedCards(flow::SeatRecord& own, const std::array<int16_t, 20>& flags, int16_t centre) override;
    void AnimatePlayedCards(int count, int seat, const std::array<flow::PlayedImage, 20>& played,
                            const flow::SeatRecord& rec, int playedCount) override;
    bool OwnCardRaised(int image) override { return t_.view().IsRaised(image); }
    void LowerAllRaised(const flow::SeatRecord&) override { t_.view().LowerAllRaised(); }
    void HideOwnPrevTrick() override { t_.view().HideOwnPrevTrick(); }
    // Any SortMode other than 0 means the hand lies in value order.
    bool HandInValueOrder() override { return t_.view().SortMode != 0; }
    void SetSelectedCount(int n) override { t_.view().SetSelectedCount(static_cast<int16_t>(n)); }
    void StartTurnHints() override { t_.view().StartTurnHints(); }
    bool UcDiZhuVisible() override { return t_.view().UcDiZhu.Visible(); }
    void ShowBubble(int seat, int gifId) override;
    // Goes to the Table and not to its view, the same procedure that the client's timed bubble
    // expiry calls, so both ways of hiding behave alike.
    void HideBubble(int seat) override { t_.HideBubble(seat); }
    void ShowActionButton(int i) override;
    void HideActionButton(int i, bool disable) override;
    void ShiftActionButton(int i, double dx) override;
    double ActionButtonWidth(int i) override;
    void ActionButtonsToFront() override;
    void PlaceTurnClock(double left, double top, double numberLeft, double numberTop) override;
    void ShowCountdown(int value, bool red) override;
    void SetCountdown(int value, bool red) override;
    // Also a Table procedure, although the clock is placed and shown through the view's controls.
    void HideTurnClock() override { t_.HideTurnClock(); }
    void LoadBombPlayer(int gifId, const flow::Rect& r, int loops) override;
    void ShowBombPlayer() override;
    void HideHandPicture(int i) override;
    void SetHandPictureTop(int i, double top) override;
    void LoadHandPicture(int i, int gifId) override;
    void ShowHandPicture(int i) override;
    void LightWarning(int i, int gifId) override;
    void PressBossKey() override;
    void HideSettlementCovers() override;

private:
    // Finds the image control of one card, or null when there is none, so the result must be
    // tested before use.
    platform::Image* card(int seat, int image);
    table::Table& t_;
};

} // namespace app
