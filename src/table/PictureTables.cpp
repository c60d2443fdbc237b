/*
 * Fills the picture tables for one scale and works out which card face an index stands for.
 * InitImageResourceIds must run before the tables are read, because PictureId gives nothing for an
 * empty entry. Its large flag also tells callers which set to ask of NamedPicturesFor.
 */
#include "table/PictureTables.h"

namespace table {

namespace {
QString text(int id) { return QString::number(id); }
} // namespace

void InitImageResourceIds(PictureTables& t, float ScaleX)
{
    // Starting from empty tables keeps entries of an earlier scale out of the slots that the rules
    // below skip.
    t = PictureTables{};
    t.large = ScaleX == 1.0f;
    const bool large = t.large;

    for (int s = 0; s < 4; ++s) {
        for (int rank = 3; rank <= 15; ++rank) {
            const int index = rank + 16 * s;
            int id = index;
            // The small set numbers each suit in a run of 13 that begins with ranks 14 and 15,
            // followed by 3 to 13. For s = 1 these are 314, 315 and 316 to 326; the last suit ends
            // at 352, just before the jokers.
            if (!large)
                id = rank == 14 ? 301 + 13 * s : rank == 15 ? 302 + 13 * s : 300 + 13 * s + rank;
            t.CardGifIds[size_t(index)] = text(id);
        }
    }
    t.CardGifIds[16] = text(large ? 16 : 353);
    t.CardGifIds[17] = text(large ? 17 : 354);
    t.CardGifIds[18] = text(18);

    for (int e = 0; e < 20; ++e)
        t.ToolbarGifIds[size_t(e)] = text(large ? 150 + e : e < 2 ? 524 + e : 281 + e);
    for (int e = 0; e < 10; ++e)
        t.ToolbarPressedGifIds[size_t(e)] = text((large ? 400 : 420) + e);
    // Entries 2, 5 and 8 stay empty; actionFace steps over them.
    for (int e = 0; e < 15; ++e)
        if (e != 2 && e != 5 && e != 8)
            t.OperationGifIds[size_t(e)] = text((large ? 178 : 478) + e);
    for (int e : {0, 2, 4, 5, 6, 7})
        t.DialogButtonGifIds[size_t(e)] = text(170 + e);
    for (int e = 0; e < 16; ++e)
        t.BubbleGifIds[size_t(e)] = text(860 + e);
    for (int e = 0; e < 20; ++e)
        t.PortraitGifIds[size_t(e)] = text(240 + e);
    for (int e = 0; e < 3; ++e)
        t.OkSignGifIds[size_t(e)] = text(280 + e);

    t.BonusTaskCaptions = {
        QString::fromUtf8("最后出顺子获胜  ×3"), QString::fromUtf8("最后出连对获胜  ×3"),
        QString::fromUtf8("最后出三带获胜  ×3"), QString::fromUtf8("最后出单三获胜  ×2"),
        QString::fromUtf8("最后出炸弹获胜  ×2"),
    };
}

int16_t CardPictureIndex(rules::CardCode code)
{
    return int16_t(rules::CardRank(code) + 16 * rules::BitIndex(int16_t(rules::CardSuit(code))));
}

bool FaceIndexRefused(int faceIndex, const PictureTables& t)
{
    if (faceIndex > 127)
        return true;
    // Rows 1 and 5 are let through here: 16 to 18 have entries, whereas 80 to 82 lie outside the
    // table and are refused by the lookup below.
    const int rem = faceIndex % 16, quot = faceIndex / 16;
    if (rem < 3 && (quot == 0 || quot == 2 || quot == 3 || quot == 4 || quot == 6 || quot == 7))
        return true;
    return !PictureId(t.CardGifIds, faceIndex).has_value();
}

NamedPictures NamedPicturesFor(bool large)
{
    // The values are matched by position, so they must keep the member order of NamedPictures.
    if (large)
        return {201, 202, 516, 517, 518, 519, 410, 411, 0, {365, 359, 362}, {366, 360, 363}};
    return {203, 204, 520, 521, 522, 523, 412, 413, 876, {385, 379, 382}, {386, 380, 383}};
}

} // namespace table
