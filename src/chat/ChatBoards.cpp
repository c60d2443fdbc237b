// The boards and the player card as the rest of the client drives them:
// the settlement fills them, the toolbar toggles them, a portrait's hover
// opens the card.
#include "chat/Chat.h"

#include "chat/HeroBoard.h"
#include "chat/InfoCard.h"
#include "chat/ScoreBoard.h"
#include "platform/Form.h"
#include "platform/ListBox.h"
#include "platform/Pictures.h"

#include <QWidget>

namespace chat {

void Chat::SetSeatIdentity(int seat, const QString& nickname, int portraitGifId)
{
    const QPixmap portrait = platform::LoadStillPicture(portraitGifId).value_or(QPixmap());
    score().setPlayer(seat, nickname, portrait);
    hero().setPlayer(seat, nickname, portrait);
}

namespace {
// A list the player clicked keeps the window's focus while it is hidden and
// would take it back when the window is next activated, framing a row as
// the current one; the board comes up with no list focused instead (its
// lists take the focus only from a click).
void showUnfocused(platform::Form& board)
{
    if (QWidget* held = board.widget()->focusWidget())
        held->clearFocus();
    board.Show();
}

void showLines(platform::ListBox& l, const QStringList& lines)
{
    l.Clear();
    for (const QString& line : lines)
        l.AddItem(line);
}
} // namespace

void Chat::SetScoreList(int list, const QStringList& lines)
{
    if (platform::ListBox* l = score().State(list))
        showLines(*l, lines);
}

void Chat::AddHeroNum(const QString& line)
{
    hero().Num->AddItem(line);
}

void Chat::AddHeroGrade(int seat, const QString& line)
{
    if (seat >= 0 && seat <= 2)
        hero().Grade[static_cast<size_t>(seat)]->AddItem(line);
}

void Chat::SetHeroGrades(int seat, const QStringList& lines)
{
    if (seat < 0 || seat > 2)
        return;
    showLines(*hero().Grade[static_cast<size_t>(seat)], lines);
}

void Chat::SetHeroTotal(int seat, const QString& text)
{
    hero().setTotal(seat, text);
}

void Chat::showCentred(platform::Form& board)
{
    const TableGeometry g = links_.table ? links_.table() : TableGeometry{};
    board.setLeft(g.Left + (g.Width - board.Width()) / 2);
    board.setTop(g.Top + (g.Height - board.Height()) / 2);
    showUnfocused(board);
    board.ZOrder(0);
    shownLast_ = &board;
}

void Chat::ShowScoreCentred() { showCentred(score().form); }
void Chat::ShowHeroCentred() { showCentred(hero().form); }

platform::Form* Chat::BoardOnView() const
{
    if (shownLast_ && shownLast_->Visible())
        return shownLast_;
    for (platform::Form* f : {score_ ? &score_->form : nullptr, hero_ ? &hero_->form : nullptr})
        if (f && f->Visible())
            return f;
    return nullptr;
}

void Chat::HideBoards()
{
    score().Hide();
    hero().Hide();
}

void Chat::ToggleScore()
{
    if (score().Visible())
        score().Hide();
    else
        ShowScoreCentred();
}

void Chat::ToggleHero()
{
    if (hero().Visible())
        hero().Hide();
    else
        ShowHeroCentred();
}

void Chat::OpenHand(int hand)
{
    if (hand > 0 && links_.loadRoundRecord)
        links_.loadRoundRecord(hand);
    showUnfocused(score().form);   // where it last stood
}

void Chat::Tou_MouseMove(int index)
{
    information().Tou_MouseMove(index);
}

void Chat::HideInformation()
{
    if (information_ && information_->Visible())
        information_->Hide();
}

} // namespace chat
