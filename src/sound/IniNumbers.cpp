/*
 * Turns ini text into numbers in two grades: a lenient read of a leading number, and strict checks
 * that give nothing when the value does not fit.
 */
#include "sound/IniNumbers.h"

#include "protocol/CommandLine.h"

#include <cmath>

namespace sound {

double ReadIniNumber(const platform::classIniFile& ini, const char* section, const QString& key)
{
    return std::nearbyint(protocol::LeadingNumber(ini.GetIniKey(section, key).toStdString()));
}

std::optional<int> WholeInRange(double v, int lo, int hi)
{
    // Compared as doubles first: a cast of a value outside int is undefined.
    if (!(v >= lo && v <= hi) || v != std::nearbyint(v))
        return std::nullopt;
    return static_cast<int>(v);
}

std::optional<uint32_t> DialectCodeFrom(const QString& text)
{
    double v = 0;
    if (!protocol::ToDouble(text.toStdString(), v))
        return std::nullopt;
    v = std::nearbyint(v);
    // Negated so that NaN fails too. By now 2.5 has become 2, and -0.4 passes as 0.
    if (!(v >= 0 && v <= 2147483647.0))
        return std::nullopt;
    return static_cast<uint32_t>(v);
}

} // namespace sound
