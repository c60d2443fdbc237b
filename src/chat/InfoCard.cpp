/*
 * Shows a small card with nine facts about a player when the mouse moves over a portrait.
 * Tou_MouseMove drives it: it loads the form, reads the seat's data, places the card with
 * placeFor, fills the labels from valuesOf and only then shows it. Captions and values are matched
 * by row index alone.
 */
#include "chat/InfoCard.h"

#include "chat/ChatText.h"
#include "chat/Popups.h"

#include <cmath>

namespace chat {

namespace {

// The order must stay that of valuesOf, as row r pairs Captions[r] with values[r].
const char* const Captions[9] = {"玩家昵称", "性    别", "所 在 地", "积    分", "信 用 度",
                                 "登录次数", "掉线次数", "胜场次数", "败场次数"};

// Plain digits even for large values, which QString::number would write with an exponent for a
// double by default.
QString whole(double v) { return QString::fromStdString(WholeNumberText(v)); }

} // namespace

Information::Information(const ChatLinks& links) : links_(links)
{
    SetUpPopup(form, QString(), DesignPicture("information.png"));
    form.setScaleMode(platform::Scale::Pixel);
    form.Move(0, 0, 3300, 4965);
    for (size_t r = 0; r < 9; ++r) {
        // Rows stand 32 apart, from 40 for the first to 296 for the ninth.
        const double top = 40 + 32.0 * static_cast<double>(r);
        auto& c = Caption[r];
        c = std::make_unique<platform::Label>(form);
        c->setFontName(QStringLiteral("隶书"));
        c->setFontSize(14.25);
        c->setFontBold(true);
        c->setForeColor(QColor(255, 255, 255));
        c->setBackStyle(0);
        c->setAutoSize(true);
        c->setCaption(QString::fromUtf8(Captions[r]));
        c->Move(r == 0 ? 22 : 24, top);
        auto& v = Inf[r];
        v = std::make_unique<platform::Label>(form);
        v->setForeColor(QColor(255, 255, 255));
        // To the card's edge; a longer value is read in turns.
        v->Move(128, top, 220 - 4 - 128, 20);
        v->setOverflow(platform::LabelOverflow::InTurns, links_.clock);
    }
    form.Load = [this] { Load(); };
}

void Information::Load()
{
    ApplyPopupAlpha(form, links_.system);
    for (auto& v : Inf) {
        v->setFontSize(12);
        v->setBackStyle(0);
    }
}

// Seats 0 and 1 share the left edge at different heights; any other seat is placed as seat 2, to
// the right.
QPointF Information::placeFor(int seat, const TableGeometry& g)
{
    const double L = g.Left + g.PicLeft;
    const double T = g.Top + g.PicTop;
    if (seat == 0)
        return {L, T + (g.ScaleX < 1.0f ? 0.3 : 0.42) * g.Height};
    if (seat == 1)
        return {L, T + 0.11 * g.Height};
    // With a Width of 10000 and ScaleX 1 this gives 6666, and the 1800 added below puts the card
    // 8466 right of L.
    const double q = std::floor(std::nearbyint(2 * g.Width) / 3);
    const double extra = g.ScaleX == 1.0f ? 1800.0 * g.ScaleX : 900.0 * g.ScaleX;
    return {L + q + extra, T + 0.11 * g.Height};
}

std::array<QString, 9> Information::valuesOf(const SeatView& s)
{
    return {s.Nickname,
            s.Sex != 0 ? QStringLiteral("男") : QStringLiteral("女"),
            s.Location,
            whole(s.PlayerScore),
            whole(s.Credit),
            QString::number(s.Logins),
            QString::number(s.Drops),
            QString::number(s.Wins),
            QString::number(s.Losses)};
}

void Information::Tou_MouseMove(int seat)
{
    if (seat < 0 || seat > 2 || !links_.seat)
        return;
    EnsureLoaded();
    // Mouse moves come in quick succession, so a visible card is neither moved nor refilled; it
    // must be hidden before it can show another seat.
    if (form.Visible())
        return;
    const SeatView s = links_.seat(seat);
    // An empty nickname is taken as an empty seat, which gets no card.
    if (s.Nickname.isEmpty())
        return;
    const QPointF at = placeFor(seat, links_.table ? links_.table() : TableGeometry{});
    form.Move(at.x(), at.y());
    const std::array<QString, 9> values = valuesOf(s);
    for (size_t r = 0; r < 9; ++r)
        Inf[r]->setCaption(values[r]);
    form.Show();
}

} // namespace chat
