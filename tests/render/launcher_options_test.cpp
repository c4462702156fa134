// The launcher's command line: every option with good and bad values, both
// spellings of a value, and the help text naming every option.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/library/LauncherOptions.h"

namespace {

// Runs command lines through parseLauncherOptions and compares the filled LauncherOptions or the
// error text with what is expected. The parse helper puts a program name in front and hands over
// plain C strings, so each test lists only the arguments themselves. Refusals are judged by a
// false return and by the form of the message, and the help test walks launcherOptionTable.
bool parse(std::vector<std::string> args, LauncherOptions& o, std::string& error) {
    args.insert(args.begin(), "velmora");
    // The pointers refer to strings inside args, so they are gathered only after the insert, which
    // may move the strings, and they stay valid until the call returns.
    std::vector<const char*> argv;
    for (const auto& a : args) argv.push_back(a.c_str());
    return parseLauncherOptions(int(argv.size()), argv.data(), o, error);
}

}  // namespace

TEST(LauncherOptions, ReadsEveryOption) {
    LauncherOptions o;
    std::string error;
    ASSERT_TRUE(parse({"--size", "540x960", "--data-dir", "/tmp/v", "--lang", "zh", "--mute", "--seed", "-12",
                       "--headless", "--frames", "90", "--screenshot", "out.png", "--shot-at-rest"},
                      o, error))
        << error;
    EXPECT_EQ(o.width, 540);
    EXPECT_EQ(o.height, 960);
    EXPECT_EQ(o.dataDir, "/tmp/v");
    EXPECT_EQ(o.chinese, true);
    EXPECT_TRUE(o.mute);
    EXPECT_EQ(o.seed, -12);
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frames, 90);
    EXPECT_EQ(o.screenshot, "out.png");
    EXPECT_TRUE(o.shotAtRest);
    EXPECT_FALSE(o.help);
}

TEST(LauncherOptions, DefaultsAndInlineValues) {
    LauncherOptions o;
    std::string error;
    ASSERT_TRUE(parse({}, o, error));
    EXPECT_EQ(o.width, 0);
    EXPECT_EQ(o.frames, -1);
    EXPECT_FALSE(o.chinese.has_value());
    EXPECT_FALSE(o.seed.has_value());
    // The same object is parsed into again, so these values replace the defaults checked above.
    // The capital X separates the sizes just as x does.
    ASSERT_TRUE(parse({"--lang=en", "--size=100X200", "--lang", "zh", "--help"}, o, error)) << error;
    EXPECT_EQ(o.chinese, true) << "the last one given counts";
    EXPECT_EQ(o.width, 100);
    EXPECT_EQ(o.height, 200);
    EXPECT_TRUE(o.help);
}

TEST(LauncherOptions, RefusesWithOneLine) {
    // The values fail for different reasons: a missing or empty value, a zero, negative,
    // fractional or too large size, a seed of twenty nines that no 64-bit integer holds, and a
    // value given to a flag that takes none.
    const std::vector<std::vector<std::string>> bad = {
        {"--bogus"}, {"-h"}, {"extra"}, {"--size"}, {"--size", "720"}, {"--size", "0x100"}, {"--size", "x100"},
        {"--size", "100x"}, {"--size", "-5x100"}, {"--size", "100x99999"}, {"--size", "10.5x20"},
        {"--lang", "fr"}, {"--lang", ""}, {"--seed", "abc"}, {"--seed", "1e5"}, {"--seed", "99999999999999999999"},
        {"--frames", "0"}, {"--frames", "-3"}, {"--frames", "ten"}, {"--frames"}, {"--data-dir", ""},
        {"--screenshot="}, {"--mute=yes"}, {"--headless=1"},
    };
    for (const auto& args : bad) {
        SCOPED_TRACE(testing::PrintToString(args));
        LauncherOptions o;
        std::string error;
        EXPECT_FALSE(parse(args, o, error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
}

TEST(LauncherOptions, HelpNamesEveryOption) {
    std::string usage = launcherUsage("velmora");
    for (const LauncherOption& option : launcherOptionTable()) {
        SCOPED_TRACE(option.name);
        EXPECT_NE(usage.find(option.name), std::string::npos);
        if (option.placeholder) {
            // Name and placeholder must stand together with one space between, so a placeholder
            // elsewhere in the text does not count.
            EXPECT_NE(usage.find(std::string(option.name) + " " + option.placeholder), std::string::npos);
        }
    }
}

TEST(LauncherOptions, AnOptionWhereAValueBelongsIsRefused) {
    struct Case {
        std::vector<std::string> args;
        const char* names;  // the option missing its value
    };
    const Case cases[] = {
        {{"--data-dir", "--frames", "5"}, "--data-dir"},
        {{"--screenshot", "--headless"}, "--screenshot"},
        {{"--seed", "--mute"}, "--seed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        LauncherOptions o;
        std::string error;
        EXPECT_FALSE(parse(c.args, o, error));
        // rfind with position 0 matches only at the start, so the message must open with the
        // option lacking its value, not the one after it.
        EXPECT_EQ(error.rfind(c.names, 0), 0u) << error;
        EXPECT_NE(error.find("needs a value"), std::string::npos) << error;
        // In the first case this shows that "--frames" was not swallowed as the directory.
        EXPECT_TRUE(o.dataDir.empty());
    }
    // A negative number is a value, and the inline spelling takes anything.
    LauncherOptions o;
    std::string error;
    EXPECT_TRUE(parse({"--seed", "-4", "--data-dir=--odd"}, o, error)) << error;
    EXPECT_EQ(o.seed, -4);
    EXPECT_EQ(o.dataDir, "--odd");
}

TEST(LauncherOptions, ErrorLinesQuoteAtMostEightyCharactersOfTheArgument) {
    const std::string longValue(5000, 'x');
    // The first two-byte character fills bytes 80 and 81, so a plain cut after 80 bytes would
    // leave half of it.
    const std::string wide = std::string(79, 'a') + "\xc3\xa9\xc3\xa9";  // a two-byte character across byte 80
    const std::vector<std::vector<std::string>> bad = {
        {"--lang", longValue}, {"--" + longValue}, {"--size", longValue}, {"--frames", "12\n34"}, {"--lang", wide},
    };
    for (const auto& args : bad) {
        LauncherOptions o;
        std::string error;
        EXPECT_FALSE(parse(args, o, error));
        EXPECT_LT(error.size(), 200u) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos);
        // A run of 81 would mean more than eighty characters were quoted.
        EXPECT_EQ(error.find(std::string(81, 'x')), std::string::npos);
    }
    LauncherOptions o;
    std::string error;
    EXPECT_FALSE(parse({"--lang", wide}, o, error));
    // The cut falls back to 79 bytes, before the split character, and dots mark it.
    EXPECT_NE(error.find(std::string(79, 'a') + "...\""), std::string::npos) << error;
}
