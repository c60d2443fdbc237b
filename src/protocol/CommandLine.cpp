#include "protocol/CommandLine.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

namespace protocol {

namespace {

std::string trimSpaces(const std::string& s)
{
    size_t a = 0, b = s.size();
    while (a < b && s[a] == ' ')
        ++a;
    while (b > a && s[b - 1] == ' ')
        --b;
    return s.substr(a, b - a);
}

std::string trimBlanks(const std::string& s)
{
    size_t a = 0, b = s.size();
    while (a < b && (s[a] == ' ' || s[a] == '\t'))
        ++a;
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t'))
        --b;
    return s.substr(a, b - a);
}

// Length of the decimal number at the start of s (sign, digits, fraction,
// exponent), 0 when there is none.
size_t numberPrefix(const std::string& s)
{
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        ++i;
    size_t digits = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
        ++i;
        ++digits;
    }
    // A point counts only with a digit on at least one side: "5." and ".5" are numbers, a lone
    // point is not.
    if (i < s.size() && s[i] == '.') {
        size_t j = i + 1;
        size_t frac = 0;
        while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) {
            ++j;
            ++frac;
        }
        if (digits + frac > 0) {
            i = j;
            digits += frac;
        }
    }
    if (digits == 0)
        return 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-'))
            ++j;
        size_t exp = 0;
        while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) {
            ++j;
            ++exp;
        }
        if (exp > 0)
            i = j;
    }
    return i;
}

// A port is a 16-bit number that is not negative: a negative one would turn
// into a port near 65535 on the way to the socket.
bool toPort(const std::string& text, int16_t& out)
{
    int16_t v = 0;
    if (!ToInt16Rounded(text, v) || v < 0)
        return false;
    out = v;
    return true;
}

} // namespace

bool ToDouble(const std::string& text, double& out)
{
    const std::string t = trimBlanks(text);
    const size_t n = numberPrefix(t);
    if (n == 0 || n != t.size())
        return false;
    // Written before the finite test, so out is meaningful only when the result is true: 1e999
    // leaves infinity in it and returns false.
    out = std::strtod(t.c_str(), nullptr);
    return std::isfinite(out);
}

bool ToInt16Rounded(const std::string& text, int16_t& out)
{
    double v = 0;
    if (!ToDouble(text, v))
        return false;
    // 2.5 becomes 2 and 3.5 becomes 4. The range is tested after rounding, so 32767.4 passes and
    // 32767.5 fails, and before the cast, which is undefined for a value that does not fit.
    const double r = std::nearbyint(v);   // default rounding: half to even
    if (r < -32768.0 || r > 32767.0)
        return false;
    out = static_cast<int16_t>(r);
    return true;
}

double LeadingNumber(const std::string& text)
{
    size_t a = 0;
    while (a < text.size() && (text[a] == ' ' || text[a] == '\t'))
        ++a;
    const std::string t = text.substr(a);
    const size_t n = numberPrefix(t);
    if (n == 0)
        return 0;
    // Cut to the prefix so that strtod cannot read more than numberPrefix allowed: "0x10" gives 0,
    // not 16.
    return std::strtod(t.substr(0, n).c_str(), nullptr);
}

int Utf8Length(const std::string& s)
{
    int n = 0;
    // Continuation bytes have the form 10xxxxxx; counting the others counts characters.
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80)
            ++n;
    return n;
}

int GbkByteLength(const std::string& s)
{
    int n = 0;
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte's high bits give the sequence length: 0xE4 >> 4 is 14, so three bytes,
        // which add 2 to the result. A stray continuation byte gets 0 and ends in -1.
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + static_cast<size_t>(len) > s.size())
            return -1;
        n += len == 1 ? 1 : 2;
        i += static_cast<size_t>(len);
    }
    return n;
}

CommandLineResult ParseCommandLine(const std::string& raw)
{
    CommandLineResult r;
    LaunchSettings& s = r.settings;
    const std::string line = trimSpaces(raw);
    if (line.empty()) {
        r.status = CommandLineResult::Empty;
        return r;
    }
    s.SpectatorMode = line.back() != '$';

    auto fail = [&r](int field, const char* why) {
        r.status = CommandLineResult::Failure;
        r.failedField = field;
        r.error = why;
        return r;
    };

    std::string rest = line;
    for (int k = 1; k <= 13; ++k) {
        const size_t j = rest.find('$');
        if (j == std::string::npos)
            continue;   // this and every later field stay unset
        const std::string field = rest.substr(0, j);
        rest = rest.substr(j + 1);
        // Set before the checks below, so it also counts a field that then fails.
        s.fieldsRead = k;
        switch (k) {
        case 1: s.AccountId = field; break;
        case 2: s.LoginKey = field; break;
        case 3: s.ServerHost = field; break;
        case 4:
            if (!toPort(field, s.ServerPort))
                return fail(4, "server port is not a number from 0 to 32767");
            break;
        case 5:
            s.LocationText = field;
            s.LocationGiven = true;
            // In a watch-only line everything after the fifth $ must be one number, so a sixth $
            // fails here: a$b$c$80$d$7 stores 7.
            if (s.SpectatorMode && !ToDouble(rest, s.SpectatorNumber))
                return fail(5, "spectator tail is not a number");
            break;
        case 6:
            if (!ToInt16Rounded(field, s.ProxyType))
                return fail(6, "proxy type is not a 16-bit number");
            break;
        case 7: s.ProxyHost = field; break;
        case 8:
            if (!toPort(field, s.ProxyPort))
                return fail(8, "proxy port is not a number from 0 to 32767");
            break;
        case 9: {
            const int n = GbkByteLength(field);
            if (n < 0 || n > 255)
                return fail(9, "proxy user longer than 255 bytes");
            s.ProxyUser = field;
            break;
        }
        case 10: {
            const int n = GbkByteLength(field);
            if (n < 0 || n > 255)
                return fail(10, "proxy password longer than 255 bytes");
            s.ProxyPassword = field;
            break;
        }
        // "1", "1.0" and "1x" all switch this on; "10" does not.
        case 11: s.CaptionsFromHall = LeadingNumber(field) == 1.0; break;
        case 12: s.HallWindowTitle = field; break;
        case 13: s.TableWindowTitle = field; break;
        }
    }
    return r;
}

} // namespace protocol
