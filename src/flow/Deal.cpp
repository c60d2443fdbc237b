// The deal (1): the bonus-task intro, the flights and the own 16 cards.
#include "flow/Flow.h"

#include "platform/Clock.h"
#include "platform/Waits.h"
#include "shell/MainForm.h"
#include "shell/Shell.h"
#include "table/Table.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace flow {

namespace {

// Longest the intro waits for the ticker to show the whole caption.
constexpr int64_t kTickerWaitLimitMs = 6000;

QString BonusTaskCaptionOf(int task)
{
    static const char* const captions[] = {"最后出顺子获胜  ×3", "最后出连对获胜  ×3", "最后出三带获胜  ×3",
                                           "最后出单三获胜  ×2", "最后出炸弹获胜  ×2"};
    if (task < 1 || task > 5)
        return {};
    return QString::fromUtf8(captions[task - 1]);
}

} // namespace

void Flow::OnDeal(const protocol::Deal& in)
{
    shell::Shell& sh = shell_;
    shell::MainForm& form = shell_.form();
    platform::Clock& clock = host_.clock();
    sh.TimerKeepAlive.setEnabled(false);
    if (form.dialogs.exitShown())
        form.UnloadExit();
    table_->ShowContinuePicture();
    sh.RestartCountdownOn() = false;
    sh.RestartTicks() = 0;
    sh.TurnCountdownOn() = false;
    tbl_.LatchReady(true);
    table_->OnHandDealt();
    for (int s = 0; s < 3; ++s)
        hideReadySign(s);
    // A task the table has no caption for is a deal the client cannot show.
    if (in.BonusTask < 1 || in.BonusTask > 5)
        throw std::runtime_error("deal with bonus task " + std::to_string(int(in.BonusTask)) + " outside 1..5");
    BonusTaskCaption = BonusTaskCaptionOf(in.BonusTask);
    table_->SetRoomRuleLabelsVisible(false);
    table_->HideSecondPane();
    table_->BeginDealIntro(BonusTaskCaption);

    ++hand_;
    const Token started = token();
    const int64_t t0 = clock.nowMs();
    platform::WaitMilliseconds(clock, 600);
    // Inside the wait the exit dialog may have taken the player back to the
    // hall: the table is cleared then and stays so.
    if (!still(started))
        return;
    table_->StartIntroTicker();
    platform::WaitMilliseconds(clock, static_cast<int16_t>(std::max<int64_t>(0, t0 + 2000 - clock.nowMs())));
    if (!still(started))   // the same: a way back to the hall inside the wait
        return;
    table_->UnrollIntro();
    while (table_->IntroTickerText(BonusTaskCaption) != BonusTaskCaption && clock.nowMs() < t0 + kTickerWaitLimitMs) {
        clock.pumpOnce(std::min(clock.nowMs() + 50, t0 + kTickerWaitLimitMs));
        if (!still(started))   // each pass handles events: the same as above
            return;
    }
    table_->StopIntroTicker();

    // The hall hears of the deal; the cards fly.
    sh.PostToHall(shell::HallMsgHandDealt);
    if (sound_->EffectsOn())
        playMain(effectsFile(QStringLiteral("sys010.wav")));
    table_->AnimateDeal(0);
    if (!still(started))   // the flights handle events: the same as above
        return;

    SeatRecord& own = Seats[0];
    // A deal always replaces the own hand: sixteen slots from the first.
    own.CardCount = 0;
    for (int32_t code : in.Cards) {
        own.Slot[static_cast<size_t>(own.CardCount)].Card = static_cast<uint32_t>(code);
        ++own.CardCount;
    }
    const double scaleX = form.ScaleX;
    const double handTop = table_->HandTop();
    auto showBatch = [&](int first, int count) {
        const double w = table_->CardRect(0, 0).Width;
        for (int k = first; k < first + count; ++k) {
            HandSlot& slot = own.Slot[static_cast<size_t>(k)];
            slot.Image = static_cast<int16_t>(k);
            table_->ShowCardFace(0, k, FaceIndex(slot.Card));
            const double left = own.PlayAnchorX - (own.CardCount * 0.11 + 0.39) * 90 * scaleX + k * 0.22 * w;
            table_->MoveCard(0, k, left, handTop);
            table_->SetCardVisible(0, k, true);
            table_->CardToFront(0, k);
        }
    };
    showBatch(0, 3);
    for (size_t s = 1; s < 3; ++s) {
        Seats[s].CardCount = 16;
        for (int k = 0; k < 16; ++k)
            Seats[s].Slot[static_cast<size_t>(k)].Image = static_cast<int16_t>(k);
    }
    for (int batch = 1; batch < 6; ++batch) {
        table_->AnimateDeal(batch < 5 ? 2 : 1);
        if (!still(started))   // the flights handle events: the same as above
            return;
        showBatch(batch * 3, batch < 5 ? 3 : 1);
    }
    table_->SortAndShowCards(own, 0, own.CardCount, false, 0);
    for (int k = 0; k < own.CardCount; ++k) {
        const int image = own.Slot[static_cast<size_t>(k)].Image;
        table_->MoveCard(0, image, table_->CardRect(0, image).Left, handTop);
    }
    HandCentreX = static_cast<int16_t>(std::lround(table_->CardRect(0, own.Slot[8].Image).Left));
    table_->BringPhraseButtonsToFront();

    GameInProgress = -1;
    NotYetReady = 0;
    table_->StartClockLoad();
    table_->ShowHandTools();
}

} // namespace flow
