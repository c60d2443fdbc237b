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
