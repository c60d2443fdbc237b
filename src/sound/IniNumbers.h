#pragma once
// Numbers of the dialect files: a number from the start of the text ("3x"
// reads 3, text that starts with none reads 0), rounded half to even. Any
// such number is checked against the range it will index before use.

#include "platform/core/IniFile.h"

#include <QString>

#include <optional>

namespace sound {

double ReadIniNumber(const platform::classIniFile& ini, const char* section, const QString& key);

// v as an int when it is a whole number from lo to hi.
std::optional<int> WholeInRange(double v, int lo, int hi);

// A dialect code: the whole text a decimal number, rounded half to even,
// from 0 to 2^31 - 1.
std::optional<uint32_t> DialectCodeFrom(const QString& text);

} // namespace sound
