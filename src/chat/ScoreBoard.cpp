/*
 * Builds the settlement board as three seat columns, each with portrait, name, score list and
 * closing list. Writers reach the lists through State and the heads through setPlayer; Clear
 * empties both. The widgets exist from construction on, so they can be filled before the board is
 * shown.
 */
#include "chat/ScoreBoard.h"

#include "chat/BoardLook.h"
#include "chat/Popups.h"

namespace chat {

Score::Score(const ChatLinks& links) : links_(links)
{
    SetUpPopup(form, QStringLiteral("战绩板"), DesignPicture("score_board.png"));
    form.setScaleMode(platform::Scale::Pixel);
    form.Move(0, 0, 6960, 6450);
    const std::array<double, 3> touLeft = {8, 168, 336};
    const double touWidth = 45;
    const std::array<NameRoom, 3> names = NameRooms(touLeft, touWidth, {64, 216, 392}, 464);
    const double linesLeft[3] = {8, 160, 315};
    const double closingLeft[3] = {8, 162, 315};
    for (size_t i = 0; i < 3; ++i) {
        Tou[i] = MakePortrait(form, touLeft[i], 48, touWidth, 41);
        ID[i] = MakeNameLabel(form, names[i].left, 72, names[i].right, links_.clock);
        state_[i] = MakeBoardList(form, linesLeft[i], 104, 145, 206, 9);
        // Closing lists sit four places after the score lists, so i % 4 gives the seat: index 5 is
        // seat 1. Index 3 is never assigned and stays null.
        state_[i + 4] = MakeBoardList(form, closingLeft[i], 331, 142, 86, 9);
    }
    // A sheet line wrapped in one column keeps the columns' lines level.
    platform::ListBox::LevelRows({state_[0].get(), state_[1].get(), state_[2].get()});
    platform::ListBox::LevelRows({state_[4].get(), state_[5].get(), state_[6].get()});
    SetUpCloseButton(Image1, DesignPicture("score_close.png"), 424);
    Image1.Click = [this] { form.Hide(); };
    form.Load = [this] { ApplyPopupAlpha(form, links_.system); };
}

platform::ListBox* Score::State(int i)
{
    // Index 3 passes this range check and still returns nullptr, from its empty slot.
    if (i < 0 || i >= static_cast<int>(state_.size()))
        return nullptr;
    return state_[static_cast<size_t>(i)].get();
}

void Score::setPlayer(int seat, const QString& nickname, const QPixmap& portrait)
{
    if (seat < 0 || seat > 2)
        return;
    ID[static_cast<size_t>(seat)]->setCaption(nickname);
    Tou[static_cast<size_t>(seat)]->setPicture(portrait);
}

void Score::Clear()
{
    for (size_t i = 0; i < 3; ++i) {
        Tou[i]->setPicture(QPixmap());
        ID[i]->setCaption(QString());
    }
    // The null test is needed for the unused slot 3.
    for (auto& list : state_)
        if (list)
            list->Clear();
}

} // namespace chat
