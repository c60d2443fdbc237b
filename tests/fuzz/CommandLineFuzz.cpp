// The hall's launch line over arbitrary bytes. Beyond not crashing: what a
// parse accepts obeys the limits, and the settings written back out as a
// line parse to the same settings.
#include "protocol/CommandLine.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Turns the input bytes into one string, runs it through the number and text-length conversions,
// then through ParseCommandLine, and aborts as soon as a property does not hold. An Empty or
// Failure result ends the run after a check of its own. An Ok result goes on to the limits on
// fields, and these must pass before lineFor may rebuild a line from the settings. That line is
// parsed again and sameSettings compares the two results. Nothing is kept from one input to the
// next.
void check(bool ok)
{
    if (!ok)
        std::abort();
}

// SpectatorNumber is compared exactly, so lineFor has to write it without losing a digit.
bool sameSettings(const protocol::LaunchSettings& a, const protocol::LaunchSettings& b)
{
    return a.AccountId == b.AccountId && a.LoginKey == b.LoginKey && a.ServerHost == b.ServerHost
           && a.ServerPort == b.ServerPort && a.LocationText == b.LocationText
           && a.LocationGiven == b.LocationGiven && a.ProxyType == b.ProxyType
           && a.ProxyHost == b.ProxyHost && a.ProxyPort == b.ProxyPort && a.ProxyUser == b.ProxyUser
           && a.ProxyPassword == b.ProxyPassword && a.CaptionsFromHall == b.CaptionsFromHall
           && a.HallWindowTitle == b.HallWindowTitle && a.TableWindowTitle == b.TableWindowTitle
           && a.SpectatorMode == b.SpectatorMode && a.SpectatorNumber == b.SpectatorNumber
           && a.fieldsRead == b.fieldsRead;
}

// The line a hall would send for these settings.
std::string lineFor(const protocol::LaunchSettings& s)
{
    // The order is that of the fields on the line, so entry k is field k + 1. The caller has
    // checked that fieldsRead is 0 to 13, which keeps the loop below inside the array.
    const std::string fields[13] = {
        s.AccountId, s.LoginKey, s.ServerHost, std::to_string(s.ServerPort), s.LocationText,
        std::to_string(s.ProxyType), s.ProxyHost, std::to_string(s.ProxyPort), s.ProxyUser,
        s.ProxyPassword, s.CaptionsFromHall ? "1" : "0", s.HallWindowTitle, s.TableWindowTitle,
    };
    std::string line;
    // Only the fields that were read are written: with fieldsRead 2 the line is the account, "$",
    // the key, "$".
    for (int k = 0; k < s.fieldsRead; ++k)
        line += fields[k] + '$';
    if (s.SpectatorMode) {
        if (s.fieldsRead == 5) {
            // Seventeen significant digits bring a finite double back to the same value.
            char num[64];
            std::snprintf(num, sizeof num, "%.17g", s.SpectatorNumber);
            line += num;
        } else {
            line += 'x';   // a tail without "$" only marks the mode
        }
    }
    return line;
}

void checkConversions(const std::string& text)
{
    int16_t v = 0;
    double d = 0;
    if (protocol::ToInt16Rounded(text, v)) {
        // A text accepted as a rounded integer must also be accepted as a double, at most one half
        // away: 2.5 may become 2 or 3, but not 4.
        check(protocol::ToDouble(text, d));
        check(std::fabs(d - v) <= 0.5);
    }
    if (protocol::ToDouble(text, d))
        check(std::isfinite(d) && protocol::LeadingNumber(text) == d);
    // Arbitrary text may give -1 here; the proxy user and password of an accepted line may not.
    check(protocol::GbkByteLength(text) >= -1);
    check(protocol::Utf8Length(text) <= static_cast<int>(text.size()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4096)
        return 0;
    const std::string line(reinterpret_cast<const char*>(data), size);
    checkConversions(line);

    const protocol::CommandLineResult r = protocol::ParseCommandLine(line);
    const protocol::LaunchSettings& s = r.settings;
    switch (r.status) {
    case protocol::CommandLineResult::Empty:
        // Only spaces count as empty, so a line holding just a tab must not end up here.
        check(line.find_first_not_of(' ') == std::string::npos);
        return 0;
    case protocol::CommandLineResult::Failure:
        // By the order in lineFor, field 4 is the server port and field 10 the proxy password; no
        // field outside that range may be the one that fails.
        check(r.failedField >= 4 && r.failedField <= 10 && !r.error.empty());
        return 0;
    case protocol::CommandLineResult::Ok:
        break;
    }
    check(s.fieldsRead >= 0 && s.fieldsRead <= 13);
    check(!s.SpectatorMode || s.fieldsRead <= 5);
    check(s.LocationGiven == (s.fieldsRead >= 5));
    const int user = protocol::GbkByteLength(s.ProxyUser);
    const int password = protocol::GbkByteLength(s.ProxyPassword);
    check(user >= 0 && user <= 255 && password >= 0 && password <= 255);
    // A "$" inside a text would split it into two fields when lineFor writes it back.
    for (const std::string* f : {&s.AccountId, &s.LoginKey, &s.ServerHost, &s.LocationText, &s.ProxyHost,
                                 &s.ProxyUser, &s.ProxyPassword, &s.HallWindowTitle, &s.TableWindowTitle})
        check(f->find('$') == std::string::npos);

    const protocol::CommandLineResult again = protocol::ParseCommandLine(lineFor(s));
    check(again.status == protocol::CommandLineResult::Ok && sameSettings(again.settings, s));
    return 0;
}
