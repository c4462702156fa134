// The event bus (who is told, when nothing is done) and the JSON lines the
// event log writes for each kind of event.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "core/GameEvents.h"
#include "core/platform/MosaroGlobalPlatform.h"
#include "tests/events/EventLogLines.h"
#include "tests/support/HeadlessEngine.h"

namespace eventtest {
namespace {

// Keeps only the new total of a score event, so a test's expected list holds just the `to` values.
struct Counting : gameevents::Observer {
    void onScene(const std::string& name) override { scenes.push_back(name); }
    void onScore(const gameevents::ScoreEvent& e) override { scores.push_back(e.to); }
    std::vector<std::string> scenes;
    std::vector<int> scores;
};

// Leaves the bus from inside its own callback.
struct LeavesOnFirst : gameevents::Observer {
    // Unsubscribes while the bus is still delivering this event. `told` rises first, so a second
    // delivery would show up as 2.
    void onScene(const std::string&) override {
        ++told;
        gameevents::unsubscribe(this);
    }
    int told = 0;
};

namespace outer {
struct NamedScreen {
    // The virtual destructor makes the type polymorphic; without it, a base reference could not
    // reveal the derived class at run time.
    virtual ~NamedScreen() = default;
};
struct DerivedScreen : NamedScreen {};
}  // namespace outer

TEST(GameEventBus, TellsEachSubscriberOnceInOrderAndNothingAfterLeaving) {
    EXPECT_FALSE(gameevents::active());
    gameevents::scene("nobody listens");  // no observer: nothing happens

    Counting a, b;
    gameevents::subscribe(&a);
    // One unsubscribe below must undo both calls. A duplicate entry would put "One" into
    // `a.scenes` twice.
    gameevents::subscribe(&a);  // twice is once
    gameevents::subscribe(&b);
    EXPECT_TRUE(gameevents::active());
    gameevents::scene("One");
    // From 10 to 10 is dropped, while 10 to 25 is delivered, so `a.scores` ends as {25} and not
    // {10, 25}.
    gameevents::score(0, 10, 10);  // no change, no event
    gameevents::score(0, 10, 25);
    gameevents::unsubscribe(&a);
    gameevents::scene("Two");
    // The observers are locals on a bus shared by all tests, so each must leave before its scope
    // ends.
    gameevents::unsubscribe(&b);
    EXPECT_FALSE(gameevents::active());

    EXPECT_EQ(a.scenes, (std::vector<std::string>{"One"}));
    EXPECT_EQ(b.scenes, (std::vector<std::string>{"One", "Two"}));
    EXPECT_EQ(a.scores, (std::vector<int>{25}));
}

// The leaver is subscribed first, so it drops out of the list ahead of `after` in the same
// delivery. If its removal made the bus skip the next observer, "A" would be absent from
// `after.scenes`.
TEST(GameEventBus, AnObserverMayLeaveWhileBeingTold) {
    LeavesOnFirst leaver;
    Counting after;
    gameevents::subscribe(&leaver);
    gameevents::subscribe(&after);
    gameevents::scene("A");
    gameevents::scene("B");
    gameevents::unsubscribe(&after);
    EXPECT_EQ(leaver.told, 1);
    EXPECT_EQ(after.scenes, (std::vector<std::string>{"A", "B"}));
    EXPECT_FALSE(gameevents::active());
}

TEST(GameEventBus, ScreensAreNamedByTheirClassWithoutNamespaces) {
    outer::DerivedScreen screen;
    const outer::NamedScreen& seenAsBase = screen;
    Counting seen;
    gameevents::subscribe(&seen);
    gameevents::sceneShown(seenAsBase);
    gameevents::unsubscribe(&seen);
    EXPECT_EQ(seen.scenes, (std::vector<std::string>{"DerivedScreen"}));
}

// Every call does nothing, so the lines logged in the test below come from the platform's static
// functions and not from the host.
struct QuietHost : HostServices {
    void playAd(bool) override {}
    int isZh() override { return 0; }
    void showLeaderboards() override {}
    void reportScore(const std::string&, int) override {}
    void prepareFullAd() override {}
    void showFullAd() override {}
    void openURL(const std::string&) override {}
    void changeConsentState() override {}
};

TEST(GameEventBus, HostCallsArriveWhileSomeoneListensAndOnlyThen) {
    MosaroGlobalPlatform::setHost(std::make_unique<QuietHost>());
    MosaroGlobalPlatform::reportScore("board-0", 5);  // before anyone listens
    std::vector<json> lines;
    {
        MemoryLog log([] { return uint64_t{7}; });
        MosaroGlobalPlatform::reportScore("board-1", 1234);
        MosaroGlobalPlatform::playAd(true);
        // Copied out here because the log, and with it the text it holds, ends with this block.
        lines = log.lines();
    }
    MosaroGlobalPlatform::showLeaderboards();  // after the log is gone
    // The host is held statically by the platform, so it is cleared to keep it out of later tests.
    MosaroGlobalPlatform::setHost(nullptr);
    ASSERT_EQ(lines.size(), 2u);
    // Arguments are logged as strings whatever their type: 1234 becomes "1234" and true becomes
    // "true". Comparing parsed objects ignores key order, which the byte comparison in a later
    // test covers.
    EXPECT_EQ(lines[0], json::parse(R"({"frame":7,"ev":"host","call":"reportScore","args":["board-1","1234"]})"));
    EXPECT_EQ(lines[1], json::parse(R"({"frame":7,"ev":"host","call":"playAd","args":["true"]})"));
}

// Builds a board that is -1 everywhere except at the given positions, which must be valid indexes
// into the flat cell array.
gameevents::BoardCells boardWith(std::initializer_list<std::pair<int, int>> values) {
    gameevents::BoardCells board;
    board.fill(-1);
    for (auto [at, v] : values) board[static_cast<size_t>(at)] = v;
    return board;
}

TEST(EventLogLines, EachEventIsOneObjectWithFrameAndKindFirst) {
    uint64_t frame = 3;
    // The counter moves on with each call, so seven events must carry frames 3 to 9. A frame
    // source asked twice for one event, or not at all, would shift the later numbers. `frame` is
    // captured by reference and so is declared before the log.
    MemoryLog log([&] { return frame++; });
    const gameevents::BoardCells board = boardWith({{0, 2}, {99, 12}});

    gameevents::scene("MosaroMainMenuLayer");
    gameevents::drop({0, {2, 1}, {{0, 1}, {0, 2}}, board});
    gameevents::clear({4, {{{0, 0}, {0, 1}}, {{3, 3}}}});
    gameevents::score(1, 0, 40);
    // The -1 in the tray cell checks that negative coordinates are written with their sign.
    gameevents::gameOver({3, 120, 300, board, {{{8, 0}, {{0, 0}, {1, -1}}}}});
    gameevents::sound("gameover.mp3");
    gameevents::save("matrixdata", 416, false);

    // BOARD is an unquoted placeholder for the full cell array. The search is case-sensitive, so
    // the lowercase key "board" stays as it is.
    std::vector<std::string> expected = {
        R"({"frame":3,"ev":"scene","name":"MosaroMainMenuLayer"})",
        R"({"frame":4,"ev":"drop","mode":0,"piece":[2,1],"cells":[[0,1],[0,2]],"board":BOARD})",
        R"({"frame":5,"ev":"clear","mode":4,"lines":[[[0,0],[0,1]],[[3,3]]]})",
        R"({"frame":6,"ev":"score","mode":1,"from":0,"to":40})",
        R"({"frame":7,"ev":"gameover","mode":3,"score":120,"best":300,"board":BOARD,"tray":[{"piece":[8,0],"cells":[[0,0],[1,-1]]}]})",
        R"({"frame":8,"ev":"sound","name":"gameover.mp3"})",
        R"({"frame":9,"ev":"save","key":"matrixdata","bytes":416,"stored":false})",
    };
    std::string boardText = "[2";
    // Writes the 98 untouched cells between index 0 (2) and index 99 (12), which makes 100 in all.
    for (int i = 1; i < 99; ++i) boardText += ",-1";
    boardText += ",12]";
    std::string want;
    for (std::string& line : expected) {
        if (const size_t at = line.find("BOARD"); at != std::string::npos) line.replace(at, 5, boardText);
        want += line + "\n";
    }
    // Byte for byte: the key order and the compact form are part of the format.
    EXPECT_EQ(log.text(), want);
}

TEST(EventLogLines, AFileLogKeepsEveryLineAsItIsWritten) {
    testsupport::TempDir dir;
    const std::string path = dir.path() + "/events.jsonl";
    std::string error;
    std::unique_ptr<EventLog> log = EventLog::toFile(path, error);
    ASSERT_NE(log, nullptr) << error;
    gameevents::sound("anniu.mp3");
    // Still open: the line is already in the file.
    std::ifstream in(path);
    std::string line;
    // Reads through a second stream while the log is still open, so a line left in the writer's
    // buffer would fail here.
    ASSERT_TRUE(std::getline(in, line));
    EXPECT_EQ(json::parse(line).at("name"), "anniu.mp3");
    // Destroying the log must also take it off the bus, which the next check confirms.
    log.reset();
    EXPECT_FALSE(gameevents::active());
}

TEST(EventLogLines, AnUnwritablePathIsRefusedWithAReason) {
    std::string error;
    EXPECT_EQ(EventLog::toFile("/nonexistent-folder/events.jsonl", error), nullptr);
    EXPECT_NE(error.find("/nonexistent-folder/events.jsonl"), std::string::npos);
    // A log that failed to open must not stay subscribed, or the bus would remain active for the
    // tests that follow.
    EXPECT_FALSE(gameevents::active());
}

}  // namespace
}  // namespace eventtest
