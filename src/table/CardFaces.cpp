// Card faces, and the order of the own hand and of a revealed hand. A sort
// exchanges codes between slots; the images stay where they are and only
// the faces that changed are drawn again.

#include "table/TableView.h"

namespace table {

// Draws card faces and orders hands by exchanging card codes between slots, while each slot keeps
// its image index. Both sorts remember the codes from before, exchange them, then redraw and
// restack the images in slot order and bring the plates back on top. SortAndShowCards orders by
// sort key alone and also lays out a revealed hand; SortHandByGroups works on the own hand, puts
// larger rank groups first and keeps raised cards raised.
void TableView::ShowCardFace(int seat, int imageIndex, int faceIndex)
{
    // A refused index leaves the picture as it was and switches from the main form to the hall
    // window.
    if (FaceIndexRefused(faceIndex, tables)) {
        if (links.MinimizeMainForm)
            links.MinimizeMainForm();
        if (links.RestoreHallWindow)
            links.RestoreHallWindow();
        return;
    }
    platform::Image* img = cardImage(seat, imageIndex);
    if (!img)
        return;
    if (auto id = PictureId(tables.CardGifIds, faceIndex))
        LoadStill(*img, *id);
}

// Returns -1 for yes and 0 for no. Slots past CardCount are not searched, so the image of a card
// that has left the hand gives 0.
int16_t TableView::IsOwnHandImage(int imageIndex) const
{
    const SeatCards& own = Seats(0);
    const int n = std::clamp<int>(own.CardCount, 0, 20);
    for (int j = 0; j < n; ++j)
        if (own.Slot[size_t(j)].Image == imageIndex)
            return -1;
    return 0;
}

namespace {
// The slots f .. f + n - 1 that exist, as a clamped range.
struct SlotRange {
    int first, count;
};
// Keeps a range inside the 20 slots: first 15 with count 8 becomes 15 and 5, and a negative count
// becomes 0.
SlotRange clampRange(int first, int count)
{
    first = std::clamp(first, 0, 20);
    count = std::clamp(count, 0, 20 - first);
    return {first, count};
}
} // namespace

void TableView::SortAndShowCards(int seat, int count, bool wildApart, int first)
{
    if (seat < 0 || seat > 2)
        return;
    // A revealed hand stops at slot 20; the own hand starts at slot 0.
    const SlotRange r = clampRange(seat == 0 ? 0 : first, count);
    SeatCards& rec = Seats(seat);
    auto& slot = rec.Slot;
    // Codes by slot before the sort; comparing with them afterwards tells which own images need a
    // new face.
    std::array<rules::CardCode, 20> before{};
    for (int i = r.first; i < r.first + r.count; ++i) {
        before[size_t(i)] = rules::CardCode(slot[size_t(i)].Card);
        if (seat == 0)
            if (platform::Image* img = cardImage(0, slot[size_t(i)].Image))
                img->setVisible(false);
    }
    // Exchange sort, highest key first. Keys 3, 9, 5 become 9, 3, 5 after the first pass and 9, 5,
    // 3 after the second. Equal keys are not exchanged.
    for (int i = r.first; i < r.first + r.count - 1; ++i)
        for (int j = i + 1; j < r.first + r.count; ++j)
            if (rules::CardSortKey(rules::CardCode(slot[size_t(i)].Card), wildApart) <
                rules::CardSortKey(rules::CardCode(slot[size_t(j)].Card), wildApart))
                std::swap(slot[size_t(i)].Card, slot[size_t(j)].Card);

    for (int i = r.first; i < r.first + r.count; ++i) {
        const rules::CardCode code = rules::CardCode(slot[size_t(i)].Card);
        const int image = slot[size_t(i)].Image;
        if (seat == 0) {
            if (code != before[size_t(i)])
                ShowCardFace(0, image, CardPictureIndex(code));
            if (platform::Image* img = cardImage(0, image)) {
                // Puts each own card back on the base line, so this sort also lowers raised cards;
                // Left is not touched.
                img->setTop(HandTop);
                img->ZOrder(0);
                img->setVisible(true);
            }
        } else {
            // A revealed hand gets its faces loaded even where the sort changed nothing, unlike
            // the own hand above.
            ShowCardFace(seat, image, CardPictureIndex(code));
            if (platform::Image* img = cardImage(seat, image)) {
                img->setVisible(false);
                img->setTop(RevealedCardTop(rec.RevealAnchorY, img->Height()));
                // The place in the row counts from first: with first 5, slot 5 takes place 0 and
                // slot 7 takes place 2.
                img->setLeft(RevealedCardLeft(rec.PlayAnchorX, count, i - first, img->Width(), ScaleX));
                img->ZOrder(0);
                img->setVisible(true);
            }
        }
    }
    // Each card was just brought to the front and may now cover the plates.
    BringPlatesToFront();
}

void TableView::SortHandByGroups(int seat, int count, bool wildApart)
{
    if (seat != 0)
        return;
    const SlotRange r = clampRange(0, count);
    auto& slot = Seats(0).Slot;
    const int n = r.count;
    std::array<rules::CardCode, 20> before{};
    for (int i = 0; i < n; ++i) {
        before[size_t(i)] = rules::CardCode(slot[size_t(i)].Card);
        if (platform::Image* img = cardImage(0, slot[size_t(i)].Image))
            img->setVisible(false);
    }
    // Number of cards held per rank. With wildApart, wild cards are left out, so they do not
    // enlarge the group of their rank.
    std::array<int, rules::kRankCounters> sizes{};
    for (int i = 0; i < n; ++i) {
        const rules::CardCode c = rules::CardCode(slot[size_t(i)].Card);
        const int rank = rules::CardRank(c);
        if (rank < rules::kRankCounters && !(wildApart && rules::IsWildCard(c)))
            ++sizes[size_t(rank)];
    }
    // The size depends on the pair being compared, which is why the other card is passed too.
    auto sizeOf = [&](rules::CardCode c, rules::CardCode other) {
        const int rank = rules::CardRank(c);
        // Ranks without a counter get size 0 and so sort behind the counted groups.
        if (rank >= rules::kRankCounters)
            return 0;
        // A wild card counts as a group of 10 for the comparison, and so
        // does a plain card of the same rank as a wild card in it.
        if (wildApart && (rules::IsWildCard(c) || (rules::IsWildCard(other) && rules::CardRank(other) == rank)))
            return 10;
        return sizes[size_t(rank)];
    };
    for (int i = 0; i < n - 1; ++i) {
        for (int j = i + 1; j < n; ++j) {
            const rules::CardCode a = rules::CardCode(slot[size_t(i)].Card);
            const rules::CardCode b = rules::CardCode(slot[size_t(j)].Card);
            const int sa = sizeOf(a, b), sb = sizeOf(b, a);
            // The larger group goes first and the sort key breaks ties. A hand 9, 5, 5, 5 has
            // sizes 1, 3, 3, 3, so the 9 moves back one slot at a time to the end.
            const bool exchange =
                sa < sb || (sa == sb && rules::CardSortKey(a, wildApart) < rules::CardSortKey(b, wildApart));
            if (!exchange)
                continue;
            std::swap(slot[size_t(i)].Card, slot[size_t(j)].Card);
            platform::Image* ia = cardImage(0, slot[size_t(i)].Image);
            platform::Image* ib = cardImage(0, slot[size_t(j)].Image);
            // The codes moved but the images did not, so the heights are exchanged as well.
            // Otherwise a raised card would drop and an unselected one would take its place in the
            // selection.
            if (ia && ib && ia->Top() != ib->Top()) {
                const double t = ia->Top();
                ia->setTop(ib->Top());
                ib->setTop(t);
            }
        }
    }
    for (int i = 0; i < n; ++i) {
        const rules::CardCode code = rules::CardCode(slot[size_t(i)].Card);
        if (code != before[size_t(i)])
            ShowCardFace(0, slot[size_t(i)].Image, CardPictureIndex(code));
        if (platform::Image* img = cardImage(0, slot[size_t(i)].Image)) {
            img->ZOrder(0);
            img->setVisible(true);
        }
    }
    BringPlatesToFront();
}

} // namespace table
