// The recording's text form: what is written reads back the same, and every
// kind of bad file is refused with the line it is on.
#include "host/library/ReplayFile.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace replay;

// A recording with each touch phase and kind of input, used by all three tests. The expected
// messages further down quote its numbers (end frame 40, scores 1230 and 70), so a change here has
// to be carried over to them.
Recording sample() {
    Recording r;
    r.header = {-123456789, 3, 4, 720, 1280, true, false};
    // Frames may repeat but not go down. Values such as 1/3 and 0.1 have no exact binary or short
    // decimal form, so they only read back equal if enough digits are written.
    r.inputs = {{0, Phase::Began, 77, 360.5f, 200.125f},
                {1, Phase::Moved, 77, 1.0f / 3.0f, 0.1f},
                {1, Phase::Moved, 77, -2.75f, 1279.99f},
                {9, Phase::Ended, 77, 100.0f, 100.0f},
                {12, Phase::Cancelled, 3, 0.0f, 0.0f},
                // A player's keys, pad buttons, stick and pads coming and going.
                {13, Phase::Began, 21, 0, 0, InputKind::Key, true},
                {13, Phase::Began, 21, 0, 0, InputKind::Key, false},
                {14, Phase::Began, 7, 0, 0, InputKind::Pad, true},
                {15, Phase::Began, 0, 0.75f, -1.0f / 3.0f, InputKind::Stick},
                {16, Phase::Began, 2, 0, 0, InputKind::PadAdded},
                {17, Phase::Began, 2, 0, 0, InputKind::PadRemoved}};
    r.ended = true;
    r.endFrame = 40;
    // The second game has score 0 and an empty board, which must survive the round trip as a game
    // and not vanish.
    r.games = {{4, 1230, "--..ab"}, {4, 0, ""}};
    r.final = GameResult{4, 70, "-a*"};
    return r;
}

std::string text(const Recording& r) {
    std::string t = headerLine(r.header) + "\n";
    for (const Input& in : r.inputs) t += inputLine(in) + "\n";
    return t + endLine(r.endFrame, r.games, r.final) + "\n";
}

TEST(ReplayFileTest, WhatIsWrittenReadsBackExactly) {
    for (std::optional<GameResult> final :
         {std::optional<GameResult>{}, std::optional<GameResult>{GameResult{0, 5, "x"}}}) {
        Recording written = sample();
        written.final = final;
        // Pairs the two optionals the opposite way round: the first pass has a language and no
        // final game, the second a final game and no language. Both states of each are read back
        // in two passes.
        written.header.chinese = final ? std::optional<bool>{} : std::optional<bool>{true};
        Recording read;
        std::string error;
        ASSERT_TRUE(parseRecording(text(written), read, error)) << error;
        EXPECT_EQ(read.header, written.header);
        EXPECT_EQ(read.inputs, written.inputs);  // floats bit for bit
        EXPECT_TRUE(read.ended);
        EXPECT_EQ(read.endFrame, written.endFrame);
        EXPECT_EQ(read.games, written.games);
        EXPECT_EQ(read.final, written.final);
    }
}

TEST(ReplayFileTest, RefusesBadFilesNamingTheLine) {
    const std::string good = text(sample());
    const std::string header = headerLine(sample().header) + "\n";
    // Placed after the header, this makes a complete short recording, so a bad line put between
    // them is the only reason to refuse it.
    const std::string end = endLine(40, {}, std::nullopt) + "\n";
    struct Case {
        const char* name;
        std::string text;
        const char* reason;
    };
    const Case cases[] = {
        {"empty file", "", "no replay header"},
        {"not JSON", "{\"replay\":1,\n", "line 1 is not a JSON object"},
        {"another version",
         "{\"replay\":2,\"seed\":1,\"autoplay\":1,\"mode\":0,\"size\":[1,1],\"lang\":null,\"mute\":false}\n",
         "line 1 is not a replay header"},
        {"unknown mode",
         "{\"replay\":1,\"seed\":1,\"autoplay\":1,\"mode\":2,\"size\":[1,1],\"lang\":null,\"mute\":false}\n",
         "line 1 is not a replay header"},
        {"cut short", good.substr(0, good.rfind("{\"end\"")), "no end line"},
        {"bad phase", header + "{\"frame\":1,\"touch\":\"tapped\",\"id\":1,\"x\":0,\"y\":0}\n" + end,
         "line 2: a bad input"},
        {"point not a number", header + "{\"frame\":1,\"touch\":\"began\",\"id\":1,\"x\":\"0\",\"y\":0}\n" + end,
         "line 2: a bad input"},
        {"negative frame", header + "{\"frame\":-1,\"touch\":\"began\",\"id\":1,\"x\":0,\"y\":0}\n" + end,
         "line 2: a bad input"},
        {"back in time",
         header + inputLine({5, Phase::Began, 1, 0, 0}) + "\n" + inputLine({4, Phase::Ended, 1, 0, 0}) + "\n" + end,
         "line 3: the inputs go back in time"},
        {"input after the end frame", header + inputLine({41, Phase::Began, 1, 0, 0}) + "\n" + end,
         "an input comes after the end line's frame"},
        {"line after the end", good + inputLine({41, Phase::Began, 1, 0, 0}) + "\n", "nothing may follow the end line"},
        {"key without down", header + "{\"frame\":1,\"key\":20}\n" + end, "line 2: a bad input"},
        {"pad button out of range", header + "{\"frame\":1,\"pad\":0,\"down\":true}\n" + end, "line 2: a bad input"},
        {"stick past its end", header + "{\"frame\":1,\"stick\":[1.5,0]}\n" + end, "line 2: a bad input"},
        {"end without final", header + "{\"end\":3,\"games\":[]}\n", "line 2: a bad end line"},
    };
    // A fresh recording and error for each case, so a message left from the case before cannot
    // satisfy the check.
    for (const Case& c : cases) {
        Recording r;
        std::string error;
        EXPECT_FALSE(parseRecording(c.text, r, error)) << c.name;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
    }
    Recording r;
    std::string error;
    // A file that cannot be opened is refused with its own message, apart from the ones about
    // content.
    EXPECT_FALSE(readRecording("/nonexistent/velmora.replay", r, error));
    EXPECT_NE(error.find("cannot read"), std::string::npos) << error;
}

TEST(ReplayFileTest, DescribesTheFirstDifference) {
    const Recording recorded = sample();
    struct Case {
        const char* name;
        std::vector<GameResult> games;
        std::optional<GameResult> final;
        const char* says;  // empty: no difference
    };
    // Each case departs from the sample in one place, and games are counted from 1 in the message.
    // Score 1231 against 1230 in the first game is therefore reported as "game 1", and a board "x"
    // against the empty one as "game 2".
    const Case cases[] = {
        {"same", recorded.games, recorded.final, ""},
        {"score", {{4, 1231, "--..ab"}, {4, 0, ""}}, recorded.final, "game 1: score 1231, recorded 1230"},
        {"board", {{4, 1230, "--..ab"}, {4, 0, "x"}}, recorded.final, "game 2: the board differs"},
        {"mode", {{0, 1230, "--..ab"}, {4, 0, ""}}, recorded.final, "game 1: mode 0, recorded 4"},
        {"fewer games", {{4, 1230, "--..ab"}}, recorded.final, "1 games ended, recorded 2"},
        {"no final", recorded.games, std::nullopt, "no game screen at the end"},
        {"final score", recorded.games, GameResult{4, 71, "-a*"}, "the game at the end: score 71, recorded 70"},
    };
    for (const Case& c : cases) {
        const std::string d = describeDifference(recorded, c.games, c.final);
        // Needs its own branch: searching for an empty string succeeds in any text, so the check
        // below would pass even if a difference were reported.
        if (std::string(c.says).empty()) {
            EXPECT_EQ(d, "") << c.name;
        } else {
            EXPECT_NE(d.find(c.says), std::string::npos) << c.name << ": " << d;
        }
    }
}

}  // namespace
