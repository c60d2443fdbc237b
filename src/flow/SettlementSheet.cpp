/*
 * Turns the numbers of a settlement row into the sheet's text lines and keeps the sums within
 * their ranges. RowLines puts the pieces together from the smaller helpers, which also serve the
 * settlement code directly. Nothing here holds state, so each result depends on the arguments
 * alone.
 */
#include "flow/SettlementSheet.h"

#include <cmath>
#include <limits>

namespace flow {

namespace {
constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
} // namespace

QString DecimalText(int64_t value)
{
    return QString::number(static_cast<qlonglong>(value));
}

QString DecimalText(double value)
{
    // Tested first because a NaN fails both comparisons below and would be printed as text.
    if (std::isnan(value))
        return QStringLiteral("0");
    const double t = std::trunc(value);
    // The bound lies just inside 2^63, about 9.22e18, so the cast is defined; larger values are
    // printed from the double.
    if (t > -9.2e18 && t < 9.2e18)
        return DecimalText(static_cast<int64_t>(t));   // also turns -0 into 0
    return QString::number(t, 'f', 0);
}

int64_t SignedMagnitude(uint64_t magnitude, bool positive)
{
    // The upper bound also makes the minus sign safe, since -(2^63 - 1) still fits.
    const int64_t m = magnitude > static_cast<uint64_t>(kMax) ? kMax : static_cast<int64_t>(magnitude);
    return positive ? m : -m;
}

int64_t SaturatingProduct(int64_t a, int64_t b)
{
    int64_t r = 0;
    // An overflowing product has no zero factor, so the two signs alone decide which bound
    // applies.
    if (__builtin_mul_overflow(a, b, &r))
        return ((a < 0) != (b < 0)) ? kMin : kMax;
    return r;
}

QString PadLeft(const QString& text, int width)
{
    if (text.size() >= width)
        return text;
    return QString(width - text.size(), QLatin1Char(' ')) + text;
}

int64_t WholeNumberOf(const QString& caption)
{
    bool ok = false;
    const qlonglong v = caption.trimmed().toLongLong(&ok);
    return ok ? v : 0;
}

double CoinsAfter(double coins, double change)
{
    const double v = coins + change;
    return v < 0 ? 0 : v;
}

double PointsAfter(double points, double change)
{
    const double v = points + change;
    return v < 0 ? 1 : v;
}

QString RoomUnit(bool coinRoom)
{
    return coinRoom ? QStringLiteral("金币") : QStringLiteral("金条");
}

QString CardsLeftLine(int n)
{
    if (n > 0 && n < 15)
        return QStringLiteral("关") + QString::number(n) + QStringLiteral("张：×") + QString::number(n);
    return QStringLiteral(" ");
}

SheetRowLines RowLines(const SheetRowInput& in)
{
    SheetRowLines out;
    const QString coin = QStringLiteral("金币");
    if (in.wealthMultiplier != 0) {
        out.upper << QStringLiteral("小计:") + DecimalText(in.score) + coin
                  << QStringLiteral("财富加倍 ×") + in.wealthCaption << QString();
    }
    const int64_t w = WholeNumberOf(in.wealthCaption);
    // The factor is the number read from the caption, not wealthMultiplier: caption "2" and score
    // 120 give 240. A caption that is no whole number reads as 0 and falls through to the plain
    // total.
    if (in.coinRoom && w != 0 && in.wealthMultiplier != 0) {
        out.upper << QStringLiteral("总分:") + DecimalText(SaturatingProduct(w, in.score)) + coin;
        out.upper << ((in.score > 0 && in.capAllowed) ? QStringLiteral("封顶") : QString());
    } else if (in.coinRoom) {
        out.upper << QStringLiteral("总分:") + DecimalText(in.score) + coin;
    } else {
        out.upper << QStringLiteral("总分：") + DecimalText(in.score) + QStringLiteral("金条");
    }
    const QString change = DecimalText(in.coinChange) + RoomUnit(in.coinRoom);
    out.lower = QStringLiteral("最终分：") + change;
    // Each Chinese character counts as one unit: "-114金币" has 6, so 4 blanks go in front.
    out.grade = PadLeft(change, 10);
    out.upper << QString();
    out.upper << (in.coinChange > 0 ? QStringLiteral("   扣税：") + QString::number(in.taxPercent) + QStringLiteral("%")
                                    : QStringLiteral(" "));
    out.upper << out.lower;
    return out;
}

} // namespace flow
