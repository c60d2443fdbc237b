/*
 * Filters banned words out of chat text and converts between numbers and text for the chat
 * windows. FilterChat runs removeAll once per banned word, each time on the result of the pass
 * before. The number functions share no state and turn values that are not finite into a defined
 * result.
 */
#include "chat/ChatText.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace chat {

namespace {

// Four personal names first (three, two, three and three characters), then
// the other banned words; the order matters, see FilterChat.
const std::array<std::u16string_view, 15> BannedWords = {
    u"岳崇霖", u"甘澈", u"祁望川", u"骆嵩年",
    u"法轮功", u"他妈的", u"她妈的", u"它妈的", u"婊子养的", u"婊子",
    u"淫", u"色情", u"黄色", u"shit", u"fuck",
};

// The word must not be empty: an empty one would be found at the same place again and the loop
// would not end.
void removeAll(std::u16string& text, std::u16string_view word)
{
    std::u16string out;
    out.reserve(text.size());
    size_t from = 0;
    for (;;) {
        const size_t at = text.find(word, from);
        if (at == std::u16string::npos)
            break;
        out.append(text, from, at - from);
        from = at + word.size();
    }
    out.append(text, from, std::u16string::npos);
    text.swap(out);
}

} // namespace

std::u16string FilterChat(std::u16string text)
{
    for (std::u16string_view word : BannedWords)
        removeAll(text, word);
    return text;
}

// Scans the number by hand and gives strtod only that part, so forms such as hex or "inf" are not
// taken: "0x10" gives 0, "-3.5e2px" gives -350.
double LeadingNumber(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    const size_t start = i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    const size_t digitsFrom = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9')
        ++i;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9')
            ++i;
    }
    // No digit was found, at most a lone point.
    if (i == digitsFrom || (i == digitsFrom + 1 && text[digitsFrom] == '.'))
        return 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-'))
            ++j;
        const size_t expFrom = j;
        while (j < text.size() && text[j] >= '0' && text[j] <= '9')
            ++j;
        // An exponent without digits is left out, so "1e" reads as 1.
        if (j > expFrom)
            i = j;
    }
    const std::string number(text.substr(start, i - start));
    const double v = std::strtod(number.c_str(), nullptr);
    // An overflow such as "1e999" comes back infinite and counts as 0.
    return std::isfinite(v) ? v : 0;
}

int RoundClamped(double v, int lo, int hi)
{
    // The limits are tested before the cast, as casting a double outside int's range is undefined.
    if (!(v >= lo))   // also a value that is no number
        return lo;
    if (v >= hi)
        return hi;
    return static_cast<int>(std::nearbyint(v));
}

std::string WholeNumberText(double v)
{
    if (!std::isfinite(v))
        return "0";
    // The largest double has 309 digits, so the text fits.
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.0f", std::nearbyint(v));
    std::string out = buf;
    // A value like -0.4 rounds to negative zero, which prints as "-0".
    return out == "-0" ? "0" : out;
}

} // namespace chat
