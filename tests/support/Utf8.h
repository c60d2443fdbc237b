#pragma once
// u("…"): the QString of UTF-8 text written in a test's source.

#include <QString>

inline QString u(const char* s) { return QString::fromUtf8(s); }
