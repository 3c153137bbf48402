// The command line: --help asks for the options with their values (the defaults, or what came
// before it), wherever it stands; a bad option or value is refused with the reason.
#include <gtest/gtest.h>

#include "PlayServerSettings.h"

namespace {
// Puts a program name at index 0, as in a real argv, so {"--bogus", "1"} reaches the parser as
// three entries. The list is taken by value, which leaves the caller's copy as it was, and it has
// no closing null pointer, so only the count marks its end.
bool parse(PlayServerSettings& s, std::vector<const char*> args, std::string* error)
{
    args.insert(args.begin(), "qandorix_playserver");
    return s.parseArguments(static_cast<int>(args.size()), args.data(), error);
}

TEST(PlayServerSettings, HelpListsEveryOptionWithItsCurrentValue)
{
    PlayServerSettings s;
    std::string error;
    // The unknown option after --help must not make the parse fail, while the two options before
    // it must show up in the text.
    ASSERT_TRUE(parse(s, {"--data", "/tmp/played", "--bundle", "Resources", "--help", "--bogus"}, &error)) << error;
    EXPECT_TRUE(s.helpRequested);
    const std::string text = s.usage();
    // Each piece is searched for on its own, so the order and layout of the text are free.
    for (const char* expected : {"--bundle DIR", "(default: Resources)", "--data DIR", "(default: /tmp/played)",
                                 "--bind ADDRESS", "(default: 127.0.0.1)", "--account-port N", "(default: 7100)",
                                 "--game-port N", "(default: 7200, 7201)", "--update-port N", "(default: 8081)",
                                 "--max-connections N", "(default: 4096)", "--idle-seconds N", "(default: 90)",
                                 "--requests-per-second N", "(default: 200)", "--http-max-connections N",
                                 "(default: 256)", "--http-max-per-address N", "(default: 16)",
                                 "--http-head-seconds N", "(default: 5)", "--hash-workers N", "(default: 2)",
                                 "--battle-datagrams on|off", "--help"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
}

// Players' battle events go by UDP too unless the server says otherwise at log-in.
TEST(PlayServerSettings, BattleDatagramsAreOnUnlessSwitchedOff)
{
    PlayServerSettings s;
    EXPECT_TRUE(s.battleDatagrams);
    std::string error;
    ASSERT_TRUE(parse(s, {"--battle-datagrams", "off"}, &error)) << error;
    EXPECT_FALSE(s.battleDatagrams);
    // The same settings are parsed again, which shows that a later "on" undoes an earlier "off".
    ASSERT_TRUE(parse(s, {"--battle-datagrams", "on"}, &error)) << error;
    EXPECT_TRUE(s.battleDatagrams);
}

TEST(PlayServerSettings, BadOptionsAreRefusedWithTheirReason)
{
    struct Case {
        std::vector<const char*> args;
        const char* reason;
    };
    // 70000 is above 65535, the highest port; --idle-seconds ends the line with no value after it.
    const Case cases[] = {
        {{"--bogus", "1"}, "unknown option --bogus"},
        {{"--account-port", "70000"}, "bad value for --account-port"},
        {{"--game-port", "x"}, "bad value for --game-port"},
        {{"--idle-seconds"}, "needs a value"},
        {{"--battle-datagrams", "yes"}, "bad value for --battle-datagrams"},
    };
    for (const Case& c : cases) {
        // Fresh settings and error text for each case, so nothing left by one refusal can satisfy
        // the next.
        PlayServerSettings s;
        std::string error;
        EXPECT_FALSE(parse(s, c.args, &error)) << c.reason;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_FALSE(s.helpRequested);
    }
}
} // namespace
