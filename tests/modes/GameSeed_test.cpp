// The game seed: a classic game deals its pieces from a generator of its own,
// seeded when the game begins; the decorations' draws never change the deal,
// and a saved game resumes dealing where it stopped.
#include <cstdlib>

#include "core/GameSeed.h"
#include "core/records/GameSeedRecord.h"
#include "modes/TrayAdvice.h"
#include "tests/modes/ComboLayerFixture.h"

namespace combotest {
namespace {

constexpr uint64_t kSeed = 0xC0FFEE12345678ULL;

class GameSeedTest : public ComboLayerTest {
protected:
    // Plays `drops` advised drops and answers every tray seen, in order.
    std::vector<STrayPair> play(MosaroComboLayer* layer, int drops) {
        std::vector<STrayPair> dealt = trayShapes(layer);
        for (int i = 0; i < drops; ++i) {
            const auto advice = trayadvice::adviceFor(*layer);
            if (!advice || !advice->found()) break;
            dropPiece(layer, advice->slot, advice->row, advice->col);
            stepSeconds(2.0f);
            for (const STrayPair& p : trayShapes(layer)) dealt.push_back(p);
        }
        return dealt;
    }
};

TEST_F(GameSeedTest, TheSameSeedDealsTheSameGameWhateverTheDecorationsDraw) {
    gameseed::setNext(kSeed);
    MosaroComboLayer* first = openLayer();
    EXPECT_EQ(first->gameSeed(), kSeed);
    const std::vector<STrayPair> dealt = play(first, 6);

    // The decorations of a wider window draw more from the process generator.
    for (int i = 0; i < 777; ++i) (void)lrand48();
    MosaroGameManager::clearRecordsInMemory();
    gameseed::setNext(kSeed);
    MosaroComboLayer* second = openLayer();
    EXPECT_EQ(play(second, 6), dealt);
}

TEST_F(GameSeedTest, ANewGameTakesTheNextSeedOfTheSourceAndASetSeedOnlyOnce) {
    gameseed::seedProcess(5);
    const uint64_t a = gameseed::take();
    const uint64_t b = gameseed::take();
    EXPECT_NE(a, b);
    gameseed::seedProcess(5);
    EXPECT_EQ(gameseed::take(), a);
    gameseed::setNext(42);
    EXPECT_EQ(gameseed::pendingNext(), 42u);
    EXPECT_EQ(gameseed::take(), 42u);
    EXPECT_EQ(gameseed::take(), b);  // the set seed did not use the source
}

TEST_F(GameSeedTest, AResumedGameDealsOnAsTheUninterruptedOneDoes) {
    gameseed::setNext(kSeed);
    const std::vector<STrayPair> whole = play(openLayer(), 8);

    MosaroGameManager::clearRecordsInMemory();
    gameseed::setNext(kSeed);
    MosaroComboLayer* layer = openLayer();
    std::vector<STrayPair> dealt = play(layer, 4);
    layer->saveMatrixData();  // as the pause button does
    const std::optional<GameSeedRecord> saved = GameSeedRecord::load(0);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->seed, kSeed);
    EXPECT_GT(saved->drawn, 0u);

    // The next screen resumes it, with another seed waiting for a new game.
    gameseed::setNext(7);
    MosaroComboLayer* resumed = openLayer();
    EXPECT_EQ(resumed->gameSeed(), kSeed);
    std::vector<STrayPair> rest = play(resumed, 4);
    rest.erase(rest.begin(), rest.begin() + 3);  // the restored tray, dealt already
    dealt.insert(dealt.end(), rest.begin(), rest.end());
    EXPECT_EQ(dealt, whole);
}

TEST_F(GameSeedTest, AGameSavedWithoutASeedResumesWithAFreshOne) {
    storeGame({{9, 0}, {9, 1}}, 120, {kSingle, kSingle, kSingle});
    vm::KeyValueStore::instance().setString(GameSeedRecord::storeKey(0), "not a seed");
    gameseed::setNext(99);
    MosaroComboLayer* layer = openLayer();
    EXPECT_EQ(layer->score, 120);
    EXPECT_EQ(layer->gameSeed(), 99u);
    EXPECT_FALSE(play(layer, 2).empty());
}

TEST_F(GameSeedTest, ANewGameForgetsTheSeedOfTheGameItReplaces) {
    gameseed::setNext(kSeed);
    MosaroComboLayer* layer = openLayer();
    play(layer, 1);
    layer->saveMatrixData();
    ASSERT_TRUE(GameSeedRecord::load(0));
    layer->restart();
    EXPECT_FALSE(GameSeedRecord::load(0));
    EXPECT_NE(layer->gameSeed(), kSeed);
}

}  // namespace
}  // namespace combotest
