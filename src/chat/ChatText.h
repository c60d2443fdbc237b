#pragma once
// The plain rules of chat text: the word filter, the row wrapping of the
// chat log, the leading number of an INI value and whole-number texts.
// No toolkit here; the windows convert at their edge.

#include <string>
#include <string_view>
#include <vector>

namespace chat {

// Removes every banned word, word by word in the list's order, each pass
// over what the earlier ones left (exact, case-sensitive). A removal can
// join a later word of the list, never an earlier one.
std::u16string FilterChat(std::u16string text);

// One row of a wrapped text: `count` characters from `first` (0-based),
// after one blank when `leadingBlank`.
struct WrapRow {
    int first = 0;
    int count = 0;
    bool leadingBlank = false;

    bool operator==(const WrapRow&) const = default;
};

// Breaks a text, given as the column width (1 or 2) of each of its
// characters, into rows of about `columns` columns. The first row also takes
// the character at which the limit was found; every later row starts with a
// blank and leaves that character to the next row. Every character ends up
// in exactly one row; no text gives no row.
std::vector<WrapRow> WrapRows(const std::vector<int>& widths, int columns);

// The number a value starts with (blanks, a sign, digits, a decimal point
// and an exponent), 0 when it starts with none.
double LeadingNumber(std::string_view text);

// A number rounded to the nearest whole number (halves to even), within
// [lo, hi].
int RoundClamped(double v, int lo, int hi);

// A whole number in plain decimal digits: no exponent, no fraction, no
// grouping; rounded to the nearest whole number; "0" for a value that is no
// number.
std::string WholeNumberText(double v);

} // namespace chat
