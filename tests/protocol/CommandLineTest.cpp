/*
 * Feeds "$"-separated start lines to ParseCommandLine and checks the status first, then the
 * settings on Ok or failedField on Failure. Fields are counted from 1, so a failure number points
 * at a place in the line. line13 builds a complete line in which single values can be swapped,
 * while the shorter and spectator lines are written out by hand. A field counts as read only once
 * a "$" closes it, and text after the last "$" can make the line a spectator's.
 */
#include "protocol/CommandLine.h"

#include <gtest/gtest.h>

using protocol::CommandLineResult;
using protocol::ParseCommandLine;

namespace {

// The parameters are fields 4, 6 and 11. The line ends in "$", which closes field 13 and starts no
// further one.
std::string line13(const std::string& port = "6000", const std::string& proxyType = "0",
                   const std::string& captions = "1")
{
    return "user01$key$127.0.0.1$" + port + "$北京$" + proxyType + "$proxy.local$1080$pu$pp$"
        + captions + "$大厅$牌桌$";
}

} // namespace

TEST(CommandLine, ThirteenFieldsDirectWithCaptions)
{
    // The blanks round the line must be trimmed, or the first one would end up in AccountId, which
    // is compared exactly.
    auto r = ParseCommandLine("  " + line13() + "  ");
    ASSERT_EQ(r.status, CommandLineResult::Ok);
    const auto& s = r.settings;
    EXPECT_FALSE(s.SpectatorMode);
    EXPECT_EQ(s.AccountId, "user01");
    EXPECT_EQ(s.LoginKey, "key");
    EXPECT_EQ(s.ServerHost, "127.0.0.1");
    EXPECT_EQ(s.ServerPort, 6000);
    EXPECT_EQ(s.LocationText, "北京");
    EXPECT_EQ(s.ProxyType, 0);
    EXPECT_EQ(s.ProxyHost, "proxy.local");
    EXPECT_EQ(s.ProxyPort, 1080);
    EXPECT_EQ(s.ProxyUser, "pu");
    EXPECT_EQ(s.ProxyPassword, "pp");
    EXPECT_TRUE(s.CaptionsFromHall);
    EXPECT_EQ(s.HallWindowTitle, "大厅");
    EXPECT_EQ(s.TableWindowTitle, "牌桌");
    EXPECT_EQ(s.fieldsRead, 13);
}

TEST(CommandLine, EmptyLine)
{
    EXPECT_EQ(ParseCommandLine("").status, CommandLineResult::Empty);
    // A line of blanks is Empty, not a Failure of field 1.
    EXPECT_EQ(ParseCommandLine("    ").status, CommandLineResult::Empty);
}

TEST(CommandLine, CaptionsFlagReadsLeadingNumber)
{
    struct Case { const char* text; bool expect; };
    // The number at the start of the text is compared with 1 as a number: "1.0" and "1x" give 1,
    // "1.5" does not. Text without a leading number turns the flag off but leaves the status Ok,
    // unlike the number fields below.
    const Case cases[] = {{"1", true}, {" 1", true}, {"1.0", true}, {"1x", true},
                          {"0", false}, {"x1", false}, {"", false}, {"2", false}, {"1.5", false}};
    for (const auto& c : cases) {
        auto r = ParseCommandLine(line13("6000", "0", c.text));
        ASSERT_EQ(r.status, CommandLineResult::Ok) << c.text;
        EXPECT_EQ(r.settings.CaptionsFromHall, c.expect) << c.text;
    }
}

TEST(CommandLine, NumberFieldsConvertOrFail)
{
    // Both ports: a negative one fails like one above the range, so it never
    // reaches the socket as a port near 65535.
    struct Case { const char* port; CommandLineResult::Status status; int16_t value; };
    // Fractions are rounded before the range check, halves to the even neighbour: 12.5 gives 12
    // and 13.5 gives 14. So -0.4 becomes 0 and passes, while -0.6 becomes -1 and fails. 32767 is
    // the largest accepted port, as the setting is an int16_t. Blanks round a number are allowed,
    // letters after it are not.
    const Case cases[] = {
        {"6000", CommandLineResult::Ok, 6000},   {" 80 ", CommandLineResult::Ok, 80},
        {"12.5", CommandLineResult::Ok, 12},     {"13.5", CommandLineResult::Ok, 14},
        {"0", CommandLineResult::Ok, 0},         {"-0.4", CommandLineResult::Ok, 0},
        {"32767", CommandLineResult::Ok, 32767},
        {"-1", CommandLineResult::Failure, 0},   {"-0.6", CommandLineResult::Failure, 0},
        {"-32768", CommandLineResult::Failure, 0}, {"-40000", CommandLineResult::Failure, 0},
        {"32768", CommandLineResult::Failure, 0}, {"70000", CommandLineResult::Failure, 0},
        {"port", CommandLineResult::Failure, 0}, {"", CommandLineResult::Failure, 0},
        {"12ab", CommandLineResult::Failure, 0},
    };
    for (const auto& c : cases) {
        auto r = ParseCommandLine(line13(c.port));
        EXPECT_EQ(r.status, c.status) << "server port " << c.port;
        if (c.status == CommandLineResult::Ok)
            EXPECT_EQ(r.settings.ServerPort, c.value) << c.port;
        else
            EXPECT_EQ(r.failedField, 4) << c.port;

        // The same text now stands in field 8. The server port is a good 6000 here, so a failure
        // can only come from the proxy port.
        r = ParseCommandLine("a$b$h$6000$l$5$ph$" + std::string(c.port) + "$pu$pp$0$$$");
        EXPECT_EQ(r.status, c.status) << "proxy port " << c.port;
        if (c.status == CommandLineResult::Ok)
            EXPECT_EQ(r.settings.ProxyPort, c.value) << c.port;
        else
            EXPECT_EQ(r.failedField, 8) << c.port;
    }
    // The proxy type fails like a port when its number is out of range, but 3 is stored as given.
    auto r = ParseCommandLine(line13("6000", "99999"));
    EXPECT_EQ(r.status, CommandLineResult::Failure);
    EXPECT_EQ(r.failedField, 6);
    r = ParseCommandLine(line13("6000", "3"));
    ASSERT_EQ(r.status, CommandLineResult::Ok);
    EXPECT_EQ(r.settings.ProxyType, 3);
}

TEST(CommandLine, ProxyCredentialsLimitedBy255EncodedBytes)
{
    // The user name is field 9 and the password field 10, with every other field valid.
    auto with = [](const std::string& user, const std::string& pass) {
        return "a$b$h$1$l$5$ph$1080$" + user + "$" + pass + "$0$$$";
    };
    // The limit is inclusive and holds for each of the two fields by itself, not for their sum.
    EXPECT_EQ(ParseCommandLine(with(std::string(255, 'u'), std::string(255, 'p'))).status,
              CommandLineResult::Ok);
    auto r = ParseCommandLine(with(std::string(256, 'u'), "p"));
    EXPECT_EQ(r.status, CommandLineResult::Failure);
    EXPECT_EQ(r.failedField, 9);
    // 128 Chinese characters are 256 bytes on the wire.
    std::string wide;
    for (int i = 0; i < 128; ++i)
        wide += "密";
    // Counted in characters this password would fit; at two bytes each, 128 characters come to
    // 256, one too many. The short user name leaves field 10 as the only cause.
    r = ParseCommandLine(with("u", wide));
    EXPECT_EQ(r.status, CommandLineResult::Failure);
    EXPECT_EQ(r.failedField, 10);
}

TEST(CommandLine, SpectatorLines)
{
    // Five "$" with text after the last one: the tail "123" is the spectator number. It is not
    // closed by a "$", so fieldsRead stays 5.
    auto r = ParseCommandLine("a$b$127.0.0.1$6000$loc$123");
    ASSERT_EQ(r.status, CommandLineResult::Ok);
    EXPECT_TRUE(r.settings.SpectatorMode);
    EXPECT_EQ(r.settings.SpectatorNumber, 123);
    EXPECT_EQ(r.settings.ProxyType, 0);
    EXPECT_EQ(r.settings.HallWindowTitle, "");
    EXPECT_EQ(r.settings.fieldsRead, 5);

    r = ParseCommandLine("a$b$127.0.0.1$6000$loc$x");
    EXPECT_EQ(r.status, CommandLineResult::Failure);
    // A bad tail is reported as 5, the number of closed fields, not as a sixth field.
    EXPECT_EQ(r.failedField, 5);

    // Six fields and nothing after: not a spectator, fields 7..13 unset.
    r = ParseCommandLine("a$b$h$6000$loc$5$");
    ASSERT_EQ(r.status, CommandLineResult::Ok);
    EXPECT_FALSE(r.settings.SpectatorMode);
    // The "$" after the 5 makes it field 6, so the same place in the line now gives the proxy type
    // instead of a spectator number.
    EXPECT_EQ(r.settings.ProxyType, 5);
    EXPECT_EQ(r.settings.ProxyHost, "");
    EXPECT_EQ(r.settings.fieldsRead, 6);

    // The same with text after the sixth "$": the tail "5$x" is no number.
    r = ParseCommandLine("a$b$h$6000$loc$5$x");
    EXPECT_EQ(r.status, CommandLineResult::Failure);
    EXPECT_EQ(r.failedField, 5);
}

TEST(CommandLine, FieldsBeyondTheLastDollarStayUnset)
{
    // The empty second field still takes its place, so "h" is the host and not the key. Reading
    // stops after field 3, hence port 0 and no location given.
    auto r = ParseCommandLine("a$$h$");
    ASSERT_EQ(r.status, CommandLineResult::Ok);
    EXPECT_EQ(r.settings.AccountId, "a");
    EXPECT_EQ(r.settings.LoginKey, "");
    EXPECT_EQ(r.settings.ServerHost, "h");
    EXPECT_EQ(r.settings.ServerPort, 0);
    EXPECT_FALSE(r.settings.LocationGiven);
}
