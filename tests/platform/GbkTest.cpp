#include "platform/core/Gbk.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

QByteArray bytes(const char* s) { return QByteArray(s); }

} // namespace

TEST(Gbk, RoundTripsMixedText)
{
    const QString texts[] = {
        QString(),
        QStringLiteral("abc 123"),
        QStringLiteral("本游戏需从游戏大厅中启动！"),
        QStringLiteral("最后出顺子获胜  ×3"),
        QStringLiteral("Torvane已经运行！"),
    };
    for (const QString& t : texts)
        EXPECT_EQ(FromGbk(ToGbk(t)), t) << t.toStdString();
}

TEST(Gbk, KnownBytesBothWays)
{
    // 中 is D6 D0, 文 is CE C4 in code page 936; the euro sign is 80.
    EXPECT_EQ(ToGbk(QStringLiteral("中文A")), bytes("\xD6\xD0\xCE\xC4" "A"));
    EXPECT_EQ(FromGbk(bytes("\xD6\xD0" "x")), QStringLiteral("中x"));
    EXPECT_EQ(ToGbk(QStringLiteral("€")), bytes("\x80"));
}

TEST(Gbk, CharactersOutsideGbkBecomeQuestionMarks)
{
    // A Korean syllable and an emoji (a surrogate pair) have no GBK form.
    EXPECT_EQ(ToGbk(QStringLiteral("a한b😀c")), bytes("a?b?c"));
}

TEST(Gbk, LoneLeadByteAtTheEndIsNotJoinedWithWhatFollows)
{
    // The buffer ends after a lead byte; the byte after it in memory must
    // not be read as its partner.
    const char memory[] = "ab\xD6\xD0";
    EXPECT_EQ(FromGbk(memory, 3), QStringLiteral("ab?"));
    EXPECT_EQ(FromGbk(memory, 4), QStringLiteral("ab中"));
    EXPECT_EQ(FromGbk(bytes("\xD6")), QStringLiteral("?"));
}

TEST(Gbk, InvalidPairIsConsumedAsOneCharacter)
{
    // D6 followed by '0' is no GBK character: both bytes go together.
    EXPECT_EQ(FromGbk(bytes("\xD6" "0z")), QStringLiteral("?z"));
}

TEST(Gbk, CharLengthFollowsTheReceiverRule)
{
    const char d[] = "a\xD6\xD0\x81";
    const std::size_t n = 4;
    EXPECT_EQ(GbkCharLength(d, n, 0), 1u);
    EXPECT_EQ(GbkCharLength(d, n, 1), 2u);
    EXPECT_EQ(GbkCharLength(d, n, 3), 1u);  // last byte stands alone
}

TEST(Gbk, PrefixNeverSplitsACharacter)
{
    const QByteArray b = ToGbk(QStringLiteral("a中文"));  // 5 bytes
    EXPECT_EQ(GbkPrefixLength(b.constData(), 5, 0), 0u);
    EXPECT_EQ(GbkPrefixLength(b.constData(), 5, 2), 1u);
    EXPECT_EQ(GbkPrefixLength(b.constData(), 5, 3), 3u);
    EXPECT_EQ(GbkPrefixLength(b.constData(), 5, 4), 3u);
    EXPECT_EQ(GbkPrefixLength(b.constData(), 5, 99), 5u);
}

TEST(Gbk, FitsSingleByte)
{
    EXPECT_TRUE(FitsSingleByte(QStringLiteral("user_01$key")));
    EXPECT_TRUE(FitsSingleByte(QString()));
    EXPECT_FALSE(FitsSingleByte(QStringLiteral("user中")));
    EXPECT_FALSE(FitsSingleByte(QStringLiteral("é")));
}
