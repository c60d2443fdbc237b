/*
 * Keeps four lists side by side on the same row: the hand numbers and three columns of results. A
 * click on one list passes its selected and first visible row through followRow to the others, and
 * a double click turns the row into a hand number for OpenHand. The remaining methods fill or
 * empty the nicknames, portraits and totals around the lists. The class adds no rows itself; its
 * lists are public.
 */
#include "chat/HeroBoard.h"

#include "chat/BoardLook.h"
#include "chat/ChatLog.h"
#include "chat/Popups.h"

#include <algorithm>

namespace chat {

namespace {

// Gives `to` the selected row and then the first visible row of another
// list. A list that lacks the row loses its selection, and its top row stays
// within its own rows.
void followRow(platform::ListBox& to, int row, int top)
{
    // With 3 rows, row 5 and top 5 give no selection and top row 2. An empty list skips the top
    // row, because std::clamp needs its lower limit not to exceed the upper one.
    const int n = to.ListCount();
    to.setListIndex(row >= -1 && row < n ? row : -1);
    if (n > 0)
        to.setTopIndex(std::clamp(top, 0, n - 1));
}

} // namespace

// The handlers capture this and links_ is kept as a reference, so the board must stay where it was
// built and the links must outlive it.
Hero::Hero(const ChatLinks& links) : links_(links)
{
    SetUpPopup(form, QStringLiteral("英雄榜"), DesignPicture("hero_board.png"));
    form.setScaleMode(platform::Scale::Pixel);
    form.Move(0, 0, 7905, 5760);
    form.setVisible(false);
    Num = MakeBoardList(form, 8, 96, 121, 226, 10.5);
    Num->Click = [this] { Num_Click(); };
    Num->DblClick = [this] { Num_DblClick(); };
    const double gradeLeft[3] = {142, 274, 403};
    const std::array<double, 3> touLeft = {144, 280, 408};
    const double touWidth = 41;
    const std::array<NameRoom, 3> names = NameRooms(touLeft, touWidth, {193, 321, 457}, 527);
    for (size_t i = 0; i < 3; ++i) {
        // The handlers capture this copy by value, so each column keeps its own number after the
        // loop has moved on.
        const int k = static_cast<int>(i);
        Grade[i] = MakeBoardList(form, gradeLeft[i], 96, 115, 226, 10.5);
        Grade[i]->Click = [this, k] { Grade_Click(k); };
        Grade[i]->DblClick = [this, k] { Grade_DblClick(k); };
        Tou[i] = MakePortrait(form, touLeft[i], 42, touWidth, 41);
        ID[i] = MakeNameLabel(form, names[i].left, 64, names[i].right, links_.clock);
        sunScore[i] = std::make_unique<platform::Label>(form);
        sunScore[i]->setFontName(QStringLiteral("宋体"));
        sunScore[i]->setFontSize(12);
        sunScore[i]->setForeColor(QColor(255, 255, 0));
        sunScore[i]->setBackStyle(0);
        sunScore[i]->Move(touLeft[i], 344, 113, 33);
        // A long running total is read in turns in its box.
        sunScore[i]->setOverflow(platform::LabelOverflow::InTurns, links_.clock);
    }
    // A hand's row wrapped in one column keeps the hand numbers and the
    // columns level.
    platform::ListBox::LevelRows({Num.get(), Grade[0].get(), Grade[1].get(), Grade[2].get()});
    SetUpCloseButton(Image1, DesignPicture("hero_close.png"), 488);
    Image1.Click = [this] { form.Hide(); };
    form.Load = [this] { Load(); };
}

// Brings the latest rows into view when the form loads; the hand-number list is not scrolled here.
void Hero::Load()
{
    ApplyPopupAlpha(form, links_.system);
    form.setWindowState(0);
    for (auto& g : Grade)
        ScrollToLastRow(*g);
}

// Gives 3 without a playerCount link. The clamp keeps the result usable as a loop limit over the
// three-element Grade array.
int Hero::columnsInUse() const
{
    const int n = links_.playerCount ? links_.playerCount() : 3;
    return std::clamp(n, 0, 3);
}

void Hero::Num_Click()
{
    // Both values are read before any list is changed, so all followers get the same pair.
    const int row = Num->ListIndex(), top = Num->TopIndex();
    for (int i = 0; i < columnsInUse(); ++i)
        followRow(*Grade[static_cast<size_t>(i)], row, top);
}

// Updates the hand numbers and the other columns but leaves out column k, which already has the
// row. The columns after k are followed only as far as they are in use.
void Hero::Grade_Click(int k)
{
    if (k < 0 || k > 2)
        return;
    const platform::ListBox& from = *Grade[static_cast<size_t>(k)];
    const int row = from.ListIndex(), top = from.TopIndex();
    followRow(*Num, row, top);
    for (int i = 0; i < k; ++i)
        followRow(*Grade[static_cast<size_t>(i)], row, top);
    for (int i = k + 1; i < columnsInUse(); ++i)
        followRow(*Grade[static_cast<size_t>(i)], row, top);
}

void Hero::Num_DblClick()
{
    // Rows count from 0 and hands from 1, so the first row opens hand 1. This relies on the rows
    // standing in the order of the hands.
    if (OpenHand)
        OpenHand(Num->ListIndex() + 1);
}

void Hero::Grade_DblClick(int k)
{
    if (k < 0 || k > 2)
        return;
    if (OpenHand)
        OpenHand(Grade[static_cast<size_t>(k)]->ListIndex() + 1);
}

// A seat outside 0 to 2 is ignored here and in setTotal, as it would index past the arrays.
void Hero::setPlayer(int seat, const QString& nickname, const QPixmap& portrait)
{
    if (seat < 0 || seat > 2)
        return;
    ID[static_cast<size_t>(seat)]->setCaption(nickname);
    Tou[static_cast<size_t>(seat)]->setPicture(portrait);
}

void Hero::setTotal(int seat, const QString& text)
{
    if (seat < 0 || seat > 2)
        return;
    sunScore[static_cast<size_t>(seat)]->setCaption(text);
}

// Empties all four lists together, since a row index must mean the same hand in each; OpenHand
// stays set.
void Hero::Clear()
{
    Num->Clear();
    for (size_t i = 0; i < 3; ++i) {
        Grade[i]->Clear();
        sunScore[i]->setCaption(QString());
        ID[i]->setCaption(QString());
        Tou[i]->setPicture(QPixmap());
    }
}

} // namespace chat
