/*
 * Turns raw values of a player record into what the table shows: a relative seat, picture indexes,
 * captions and a label's place. The functions hold no state of their own; ChooseVoiceSet alone
 * changes what it is given, the records and the flags of taken sets. The ready-sign level doubles
 * as the portrait fallback, so a caller works it out before asking for the portrait.
 */
#include "flow/PlayerRecord.h"

#include "flow/SettlementSheet.h"
#include "rules/CardCode.h"

namespace flow {

int RelativeSeatOf(unsigned bit, unsigned ownBit, int playerCount)
{
    if (playerCount < 1 || playerCount > 3)
        return -1;
    // With three seats, index 0 seen from own index 2 gives (0 + 3 - 2) % 3 = 1, the left seat.
    const int a = rules::BitIndex(static_cast<int16_t>(bit & 0xFF));
    const int b = rules::BitIndex(static_cast<int16_t>(ownBit & 0xFF));
    // The remainder keeps the sign of the sum: an own bit of 8 at two seats
    // gives a seat of -1 for bits 0 and 1.
    const int r = (a + playerCount - b) % playerCount;
    return r < 0 ? -1 : r;
}

int PortraitIndex(const QString& code, int fallback)
{
    const bool female = code.startsWith(QLatin1Char('w'));
    auto digit = [&](int i) { return code.at(i).unicode() >= '0' && code.at(i).unicode() <= '9'; };
    int index = fallback;
    // The size test comes first because digit() reads the character at its position unchecked.
    // "w07" gives 0 * 10 + 7 - 1 = 6, then 16 with the female offset.
    if (code.size() == 2 && digit(1))
        index = code.at(1).unicode() - '0' - 1;
    else if (code.size() == 3 && digit(1) && digit(2))
        index = (code.at(1).unicode() - '0') * 10 + (code.at(2).unicode() - '0') - 1;
    if (index < 0)
        index = fallback;   // m0, m00
    if (index >= 10)
        index = 0;
    if (index < 0 || index > 9)
        index = 0;
    return female ? index + 10 : index;
}

int ReadySignLevel(double coins)
{
    if (coins < 20000)
        return 0;
    if (coins < 60000)
        return 1;
    return 2;
}

QString VoiceCodeFromDialect(uint32_t n, const QString& received)
{
    if (n == 0)
        return QStringLiteral("0010");
    if (n < 1000)
        return QString::number(n).rightJustified(4, QLatin1Char('0'));
    return received;
}

int VoiceSetNumber(const QString& set)
{
    if (set == QLatin1String("1"))
        return 1;
    if (set == QLatin1String("2"))
        return 2;
    if (set == QLatin1String("3"))
        return 3;
    return 0;
}

void ChooseVoiceSet(std::array<PlayerInfoRecord, 3>& records, int index, std::array<int16_t, 3>& used,
                    const std::function<int(int)>& draw)
{
    PlayerInfoRecord& rec = records.at(static_cast<size_t>(index));
    // Emptied before the count, so this record is itself among the empty ones and draw() is asked
    // for at least one choice.
    rec.VoiceSet.clear();
    int n = 0;
    for (const auto& r : records)
        n += r.VoiceSet.isEmpty() ? 1 : 0;
    int i = draw(n);
    if (i < 0 || i >= n)
        i = 0;
    int set = 0;
    // With all records empty the draw picks the set directly, whatever the flags say. With two
    // empty, draw 0 takes the lowest unflagged set and draw 1 the highest: if 2 is taken, that is
    // 1 or 3. A last empty record gets the lowest.
    if (n == 3) {
        set = i + 1;
    } else if (n == 2 && i == 1) {
        for (int k = 3; k >= 1 && set == 0; --k)
            if (used[static_cast<size_t>(k - 1)] == 0)
                set = k;
    } else {
        for (int k = 1; k <= 3 && set == 0; ++k)
            if (used[static_cast<size_t>(k - 1)] == 0)
                set = k;
    }
    // With all three flags taken the record keeps an empty set, which VoiceSetNumber reads as 0.
    if (set == 0)
        return;
    used[static_cast<size_t>(set - 1)] = -1;
    rec.VoiceSet = QString::number(set);
}

int32_t TableWealthMultiplier(const std::array<int32_t, 4>& values)
{
    int32_t best = 0;
    // A best of 0 means none found yet, so {0, 30, 10, -5} gives 10.
    for (int32_t v : values)
        if (v > 0 && (best == 0 || v < best))
            best = v;
    return best;
}

WealthLabelPlace PlaceWealthLabel(int64_t value, double scaleX, double scaleY)
{
    WealthLabelPlace p;
    const bool wide = value >= 100;
    const bool large = scaleX >= 1.0;
    p.fontSize = wide ? 13 : 18;
    if (large) {
        p.left = wide ? 712 * scaleX - 4 * scaleX : 712 * scaleX;
        p.top = (wide ? 285 : 282) * scaleY;
    } else {
        // Below full scale the shift of 10 or 8 pixels is not scaled: a wide value at 0.5 lands at
        // 356 - 2 + 10 = 364.
        p.left = wide ? 712 * scaleX - 4 * scaleX + 10 : 712 * scaleX + 8;
        p.top = (wide ? 287 : 283) * scaleY;
    }
    return p;
}

QString SeatNameCaption(const QString& tag, const QString& nickname)
{
    return QStringLiteral("[") + tag + QStringLiteral("] ") + nickname;
}

QString SeatCoinsCaption(double coins)
{
    return DecimalText(coins) + QStringLiteral("金币");
}

QString LevelCaption(int level)
{
    if (level < 1 || level > 40)
        return {};
    static const char16_t digits[] = u"一二三四五六七八九";
    QString n;
    const int tens = level / 10, units = level % 10;
    // The tens digit is written from 20 up only: 25 reads 二十五, while 10 is plain 十.
    if (tens >= 2)
        n += QChar(digits[tens - 1]);
    if (tens >= 1)
        n += QChar(u'十');
    if (units > 0)
        n += QChar(digits[units - 1]);
    return QStringLiteral("第") + n + QStringLiteral("级");
}

} // namespace flow
