#pragma once
// The hall's launch line: 13 fields, each ended by "$". A line that does not
// end with "$" is a watch-only table.

#include <cstdint>
#include <string>

namespace protocol {

struct LaunchSettings {
    std::string AccountId;        // field 1
    std::string LoginKey;         // field 2
    std::string ServerHost;       // field 3
    int16_t ServerPort = 0;       // field 4
    std::string LocationText;     // field 5
    bool LocationGiven = false;   // field 5 was reached
    int16_t ProxyType = 0;        // field 6: 0 direct, 5 SOCKS5
    std::string ProxyHost;        // field 7
    int16_t ProxyPort = 0;        // field 8
    std::string ProxyUser;        // field 9
    std::string ProxyPassword;    // field 10
    bool CaptionsFromHall = false;// field 11 reads as 1
    std::string HallWindowTitle;  // field 12
    std::string TableWindowTitle; // field 13
    bool SpectatorMode = false;
    double SpectatorNumber = 0;   // stored, never used
    int fieldsRead = 0;
};

struct CommandLineResult {
    enum Status { Ok, Empty, Failure };
    Status status = Ok;
    LaunchSettings settings;
    int failedField = 0;          // 1..13, or 5 for a spectator tail
    std::string error;
};

// Texts are UTF-8; lengths are limited by their byte length in the wire's
// code page (GBK: one byte per ASCII character, two otherwise).
CommandLineResult ParseCommandLine(const std::string& line);

// Conversions the line uses, exposed for tests.
bool ToInt16Rounded(const std::string& text, int16_t& out);   // whole number, half to even
bool ToDouble(const std::string& text, double& out);          // whole text a number
double LeadingNumber(const std::string& text);                // leading number or 0
int GbkByteLength(const std::string& utf8);                   // -1 when not valid UTF-8
int Utf8Length(const std::string& utf8);

} // namespace protocol
