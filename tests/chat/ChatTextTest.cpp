// The word filter, the chat log's wrapping, and the number texts.
#include "chat/ChatLog.h"
#include "chat/ChatText.h"
#include "platform/Form.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace chat;

namespace {

// Checks the chat's plain text helpers: the word filter, the splitting of a line into list rows,
// the width test and the conversions between numbers and text. Most cases are pairs of input and
// expected output run straight through the function; wrapping needs a real list box, because the
// rows depend on its width.
QString filtered(const QString& s)
{
    return QString::fromStdU16String(FilterChat(s.toStdU16String()));
}

// The list is never shown, so it gets a fixed size by hand to give the wrapping a known width. The
// form is declared first because it is the list's parent and has to outlive it.
QStringList wrapped(const QString& text)
{
    platform::Form form;
    platform::ListBox list(form);
    list.widget()->resize(120, 60);
    AddRowsAtListWidth(list, text);
    QStringList rows;
    for (int i = 0; i < list.ListCount(); ++i)
        rows << list.List(i);
    return rows;
}

} // namespace

TEST(FilterChat, Cases)
{
    // Words are removed one after another in a fixed order, each in a single pass. What a removal
    // joins together is caught only by words still to come: 色淫情 disappears, while shshitit leaves
    // shit behind.
    struct Case {
        QString in, out;
    } cases[] = {
        {"shit happens", " happens"},
        {"Shit happens", "Shit happens"},         // case-sensitive
        {"黄淫色", ""},                           // 淫 first, then 黄色
        {"你这婊子养的", "你这"},                 // removed whole, before 婊子
        {"色淫情", ""},                           // removing 淫 joins 色情, a later word
        {"婊淫子", "婊子"},                       // but never an earlier one
        {"shshitit", "shit"},                     // one pass per word
        {"fuckfuck", ""},
        {"他妈的她妈的它妈的", ""},
        {"祁望川说", "说"},
        {"普通的一句话", "普通的一句话"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(filtered(c.in), c.out) << c.in.toStdString();
}

TEST(AddRowsAtListWidth, EndsAtTheFirstNul)
{
    EXPECT_EQ(wrapped(QString("ab") + QChar(0) + "cd"), QStringList{"ab"});
    EXPECT_TRUE(wrapped(QString()).isEmpty());
    // A leading NUL gives no rows at all, not one empty row.
    EXPECT_TRUE(wrapped(QString(QChar(0)) + "cd").isEmpty());
}

// Only the first character counts, so "中a" is double. The result is -1 for single and 0 for
// double, and an empty string also gives 0.
TEST(IsSingleByteChar, AsciiOneColumnGbkTwo)
{
    EXPECT_EQ(IsSingleByteChar("a"), -1);
    EXPECT_EQ(IsSingleByteChar(QStringLiteral("中a")), 0);
    EXPECT_EQ(IsSingleByteChar(QStringLiteral("：")), 0);   // full-width colon
    EXPECT_EQ(IsSingleByteChar(QString::fromUcs4(U"😀", 1)), -1);   // no GBK form: '?'
    EXPECT_EQ(IsSingleByteChar(QString()), 0);
}

TEST(ChatText, LeadingNumbersAndWholeNumbers)
{
    // The longest numeric start counts and the rest is ignored, so "7e" is 7 because no digits
    // follow the e. Text without a number gives 0.
    struct Case {
        const char* text;
        double value;
    } numbers[] = {{"3", 3}, {" 12abc", 12}, {"2.5", 2.5}, {"abc", 0}, {"", 0}, {"-4", -4}, {"1e2", 100},
                   {".5", 0.5}, {".", 0}, {"7e", 7}};
    for (const Case& c : numbers)
        EXPECT_DOUBLE_EQ(LeadingNumber(c.text), c.value) << c.text;
    EXPECT_EQ(RoundClamped(2.5, 0, 255), 2);     // halves to even
    EXPECT_EQ(RoundClamped(3.5, 0, 255), 4);
    EXPECT_EQ(RoundClamped(-3, 0, 255), 0);
    EXPECT_EQ(RoundClamped(70000, 0, 255), 255);
    // NaN compares false with both limits and needs its own handling; it gives 0.
    EXPECT_EQ(RoundClamped(std::nan(""), 0, 255), 0);

    EXPECT_EQ(WholeNumberText(250), "250");
    EXPECT_EQ(WholeNumberText(0), "0");
    EXPECT_EQ(WholeNumberText(-0.0), "0");
    EXPECT_EQ(WholeNumberText(-1234), "-1234");
    EXPECT_EQ(WholeNumberText(1e15), "1000000000000000");
    // The literal is 2^53 + 1, which a double cannot hold; it is already 9007199254740992 before
    // the call.
    EXPECT_EQ(WholeNumberText(9007199254740993.0), "9007199254740992");
    EXPECT_EQ(WholeNumberText(12.5), "12");
    // Infinity has no digits to print and becomes "0".
    EXPECT_EQ(WholeNumberText(std::numeric_limits<double>::infinity()), "0");
}
