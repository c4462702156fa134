// A game watched again (a record played on its screen) is not the player's:
// the screen opens a fresh game with the record's seed even when a game of
// that mode is saved, and neither the saved game nor the best changes.
#include "core/GameRecorder.h"
#include "core/records/GameSeedRecord.h"
#include "modes/RecordPlayer.h"
#include "tests/modes/ComboLayerFixture.h"

namespace combotest {
namespace {

class WatchedGameTest : public ComboLayerTest {
protected:
    void TearDown() override {
        RecordPlayer::instance().stop();
        ComboLayerTest::TearDown();
    }
};

TEST_F(WatchedGameTest, TheSavedGameAndTheBestStayAsTheyWere) {
    storeGame({{9, 0}, {9, 1}, {9, 2}}, 480, {kSingle, kSingle, kSingle});
    MosaroGameManager::playerDataV2.comboMaxScore = 5000;
    GameSeedRecord{77, 9}.store(0);
    MosaroGameManager::saveData();
    const SComboMatrixData saved = MosaroGameManager::playerComboMatrixData;
    const auto storedBefore = vm::KeyValueStore::instance().getData("combomodematrixdata");

    gamerecord::GameRecord record;
    record.mode = 0;
    record.seed = 4242;
    RecordPlayer::instance().start(record);
    gameseed::setNext(record.seed);
    MosaroComboLayer* layer = openLayer();
    EXPECT_EQ(layer->gameSeed(), 4242u) << "a fresh game of the record, not the saved one";
    EXPECT_EQ(layer->score, 0);
    EXPECT_TRUE(gamerecord::replaying());

    // The pause button's and the background's save, then a game over: a
    // full board, on which no piece fits.
    layer->saveMatrixData();
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 10; ++c) {
            layer->board[r][c]->setMyColor((r + c) % 2 == 0 ? 1 : 2);
            layer->board[r][c]->isFilled = true;
        }
    layer->score = 9000;
    layer->checkGameOver();
    ASSERT_TRUE(layer->bGameOver);
    EXPECT_FALSE(MosaroGameManager::bNewRecord);
    EXPECT_EQ(MosaroGameManager::playerComboMatrixData, saved);
    EXPECT_EQ(vm::KeyValueStore::instance().getData("combomodematrixdata"), storedBefore);
    EXPECT_EQ(MosaroGameManager::playerDataV2.comboMaxScore, 5000);
    EXPECT_EQ(GameSeedRecord::load(0), (GameSeedRecord{77, 9}));

    RecordPlayer::instance().stop();
    EXPECT_FALSE(gamerecord::replaying());
}

}  // namespace
}  // namespace combotest
