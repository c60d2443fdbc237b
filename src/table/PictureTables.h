#pragma once
// The id tables of the built-in pictures: every role (card face, button
// face, bubble, portrait, ready sign) maps to the id of the large or the
// small picture set. Entries hold the id as decimal text, as the tables
// always have; an entry the rule leaves empty names no picture.

#include "rules/CardCode.h"

#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace table {

struct PictureTables {
    std::array<QString, 64> CardGifIds;
    std::array<QString, 20> ToolbarGifIds;
    std::array<QString, 10> ToolbarPressedGifIds;
    std::array<QString, 15> OperationGifIds;
    std::array<QString, 8> DialogButtonGifIds;
    std::array<QString, 16> BubbleGifIds;
    std::array<QString, 20> PortraitGifIds;
    std::array<QString, 3> OkSignGifIds;
    std::array<QString, 5> BonusTaskCaptions;
    bool large = true;
};

// Fills every table for the scale: the large set at exactly 1.0, the small
// set below it.
void InitImageResourceIds(PictureTables& t, float ScaleX);

// The id an entry names: nothing for an index outside the table or an
// empty entry, so a bad index from a frame never reads past a table.
template <size_t N>
std::optional<int16_t> PictureId(const std::array<QString, N>& table, int index)
{
    if (index < 0 || index >= int(N) || table[size_t(index)].isEmpty())
        return std::nullopt;
    bool ok = false;
    const int id = table[size_t(index)].toInt(&ok);
    if (!ok || id < 0 || id > 32767)
        return std::nullopt;
    return int16_t(id);
}

// Rank + 16 x the suit's bit index: 3..15 diamonds, 19..31 clubs,
// 35..47 hearts, 51..63 spades; 16 and 17 the jokers, 18 the back.
int16_t CardPictureIndex(rules::CardCode code);

// A face index the faces refuse: above 127, or a remainder below 3 in a
// row that has no joker or back there. Refused as well: any index without
// an entry in the 64-entry table (negative, 64 and above).
bool FaceIndexRefused(int faceIndex, const PictureTables& t);

// Pictures named by their id at one scale.
struct NamedPictures {
    static constexpr int16_t TurnClock = 198;
    static constexpr int16_t Deck = 999;
    int16_t ArrowUp, ArrowDown;           // beside the two ticker lines
    int16_t Word1, Word2;                 // the phrase buttons, normal
    int16_t Word1Hover, Word2Hover;
    int16_t Word1Pressed, Word2Pressed;
    int16_t LocationPlate;                // 0: the designed plate is kept
    // Fans by deal stage (0 first, 2 middle, 1 last); index = stage.
    std::array<int16_t, 3> RightFan, LeftFan;
};
NamedPictures NamedPicturesFor(bool large);

} // namespace table
