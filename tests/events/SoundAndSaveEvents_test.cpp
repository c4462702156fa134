// Sounds played and records written reach the event log while it listens,
// and a switched-off sound is not reported as played.
#include <gtest/gtest.h>

#include "core/MosaroGameManager.h"
#include "engine/store/KeyValueStore.h"
#include "tests/events/EventLogLines.h"
#include "tests/support/HeadlessEngine.h"

namespace eventtest {
namespace {

using SoundAndSaveEvents = testsupport::HeadlessEngine;

TEST_F(SoundAndSaveEvents, PlayedSoundsAreLoggedAndMutedOnesAreNot) {
    // SoundOn is static and outlives this test, so its value is kept here and put back below.
    const bool soundWas = MosaroGameManager::SoundOn;
    std::vector<json> sounds;
    {
        // The frame source is fixed at 3, which lets the whole line be compared exactly below.
        MemoryLog log([] { return uint64_t{3}; });
        MosaroGameManager::SoundOn = true;
        MosaroGameManager::playSoundEffect("anniu.mp3");
        MosaroGameManager::SoundOn = false;
        MosaroGameManager::playSoundEffect("xinjilu.mp3");
        sounds = log.of("sound");
    }
    // Restored before the assertions, because a failing ASSERT returns from the test at once.
    MosaroGameManager::SoundOn = soundWas;
    // Two effects were requested, but only the one played with sound on may leave a line.
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0], json::parse(R"({"frame":3,"ev":"sound","name":"anniu.mp3"})"));
}

TEST_F(SoundAndSaveEvents, EachRecordSavedIsLoggedWithItsSize) {
    std::vector<json> saves;
    {
        // The log lives only in this block; the null check on onRecordSaved at the end relies on
        // it being gone.
        MemoryLog log([] { return uint64_t{9}; });
        MosaroGameManager::saveData();
        saves = log.of("save");
    }
    // Keys in the order saveData writes them, with each record's size in bytes; entry i is matched
    // to saved line i, so reordering, adding or resizing a record means changing this table.
    const std::vector<std::pair<std::string, int>> expected = {
        {"data", 16},           {"matrixdata", 428},           {"bombmatrixdata", 1232},
        {"playerdatav2", 16},   {"timemodematrixdata", 436},   {"hexmodematrixdata", 428},
        {"combomodematrixdata", 436}, {"rotatemodematrixdata", 436}};
    // Stops here on a different count, so the loop cannot index past the end of saves.
    ASSERT_EQ(saves.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(saves[i].at("key"), expected[i].first);
        EXPECT_EQ(saves[i].at("bytes"), expected[i].second);
        EXPECT_EQ(saves[i].at("stored"), true);
    }
    // Nobody listening: saving tells nobody and costs nothing more.
    EXPECT_EQ(MosaroGameManager::onRecordSaved, nullptr);
}

// A save that only reached memory says so in its lines.
TEST_F(SoundAndSaveEvents, ASaveKeptInMemorySaysItDidNotReachTheDisk) {
    vm::KeyValueStore& store = vm::KeyValueStore::instance();
    store.openInMemory(dataDir(), "a test keeps it in memory");
    std::vector<json> saves;
    {
        MemoryLog log([] { return uint64_t{2}; });
        MosaroGameManager::saveData();
        saves = log.of("save");
    }
    // Back to the store on disk before anything is asserted, so a failure cannot leave the shared
    // instance in memory mode.
    store.open(dataDir());
    ASSERT_EQ(saves.size(), 8u);
    for (const json& line : saves) EXPECT_EQ(line.at("stored"), false) << line;
}

}  // namespace
}  // namespace eventtest
