#pragma once
// The texts and sums of the settlement sheet, as plain functions over the
// values the frame carries. Numbers are 64-bit: no value ends the program.

#include <QString>
#include <QStringList>

#include <cstdint>

namespace flow {

// Plain decimal with a minus sign when negative; never "-0", never an
// exponent. Non-whole values are cut toward zero.
QString DecimalText(double value);
QString DecimalText(int64_t value);

// A magnitude of up to 64 bits with the row's sign (0 = negative), held in
// 64 bits; magnitudes past 2^63 - 1 are held at that bound.
int64_t SignedMagnitude(uint64_t magnitude, bool positive);

// a * b held within the 64-bit range.
int64_t SaturatingProduct(int64_t a, int64_t b);

// Blanks in front up to width UTF-16 units; a longer text stays.
QString PadLeft(const QString& text, int width);

// A caption read as a whole number, 0 when it is none.
int64_t WholeNumberOf(const QString& caption);

// Coins after a change: never below 0. Points after it: never below 1.
double CoinsAfter(double coins, double change);
double PointsAfter(double points, double change);

struct SheetRowInput {
    bool coinRoom = true;           // byte 15 == 1
    int64_t score = 0;              // signed
    int64_t coinChange = 0;         // signed
    int32_t wealthMultiplier = 0;   // the table's, 0 = none
    QString wealthCaption;          // what the wealth label shows
    bool capAllowed = false;        // byte 250
    int taxPercent = 0;
};

// Lines 11 to 15 of a row's column, and the lower list's line.
struct SheetRowLines {
    QStringList upper;
    QString lower;
    QString grade;   // the history board's line
};
SheetRowLines RowLines(const SheetRowInput& in);

// The unit of the room: "金币" in a coin room, else "金条".
QString RoomUnit(bool coinRoom);

// Line 5 of a seat's column: "关n张：×n" for 0 < n < 15, else a blank.
QString CardsLeftLine(int cardCount);

} // namespace flow
