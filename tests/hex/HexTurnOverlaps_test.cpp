// Hex steps that overlap: a game-over test while a clearing runs, a second
// test, a restart while a drop's line check is pending, leaving during the
// sequence, and how often a new game and a game over write the records.
#include <map>
#include <string>

#include "core/GameEvents.h"
#include "tests/hex/HexLayerFixture.h"

namespace hextest {
namespace {

std::vector<hx::HexCoord> everyCell() {
    std::vector<hx::HexCoord> all;
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 9; ++c)
            if (hx::isHexCell(r, c)) all.push_back({r, c});
    return all;
}

class SaveCounter : public gameevents::Observer {
public:
    void onSave(const gameevents::SaveEvent& e) override { ++saves[e.key]; }
    std::map<std::string, int> saves;
};

class HexTurnOverlapsTest : public HexLayerTest {};

TEST_F(HexTurnOverlapsTest, ATestDuringAClearingWaitsForTheSettledBoard) {
    // Every cell filled but (4, 4): the single completes three lines, and
    // the bars fit only once they are cleared.
    storeGame(allBut(everyCell(), {4, 4}), 300, {kSingle, kRowBar, kRowBar});
    MosaroGameLayer_Hex* layer = openLayer();
    dropPiece(layer, 0, 4, 4);
    step(10);  // the line check has found the lines; no cell has gone yet
    // A test an earlier drop scheduled arrives now.
    layer->checkGameOver();
    EXPECT_FALSE(layer->bGameOver);
    stepSeconds(3.0f);
    EXPECT_FALSE(layer->bGameOver);
    EXPECT_EQ(countEffect("meiyouyidongfangkuai.mp3"), 0);
}

TEST_F(HexTurnOverlapsTest, ASecondTestPlaysNoSecondSequence) {
    storeGame(allBut(everyCell(), {4, 4}), 300, {kRhombus, kRowBar, kBentFour});
    MosaroGameLayer_Hex* layer = openLayer();
    clearEffects();
    layer->checkGameOver();
    layer->checkGameOver();
    stepSeconds(4.0f);
    EXPECT_TRUE(layer->bGameOver);
    EXPECT_EQ(countEffect("meiyouyidongfangkuai.mp3"), 1);
    EXPECT_EQ(countEffect("gameover.mp3"), 1);
}

TEST_F(HexTurnOverlapsTest, ARestartBeforeTheLineCheckStartsAtZero) {
    storeGame({{4, 4}}, 300, {kSingle, kSingle, kSingle});
    MosaroGameLayer_Hex* layer = openLayer();
    dropPiece(layer, 0, 0, 4);
    layer->restart();
    stepSeconds(2.0f);
    EXPECT_EQ(layer->score, 0);
    EXPECT_EQ(occupancy(layer).filled.count(), 0);
}

TEST_F(HexTurnOverlapsTest, LeavingRightAfterTheDecisionKeepsTheBestAndNotTheGame) {
    storeGame(allBut(everyCell(), {4, 4}), 300, {kRhombus, kRowBar, kBentFour});
    MosaroGameLayer_Hex* layer = openLayer();
    stepSeconds(0.5f);  // the restored game is tested and decided
    ASSERT_TRUE(layer->bGameOver);
    EXPECT_TRUE(MosaroGameManager::bNewRecord);
    runInScene(vm::Layer::create());
    step(2);
    MosaroGameManager::clearRecordsInMemory();
    MosaroGameManager::loadData();
    EXPECT_EQ(MosaroGameManager::playerDataV2.hexMaxScore, 300);
    EXPECT_FALSE(MosaroGameManager::validHexModeMatrixData());
}

TEST_F(HexTurnOverlapsTest, ANewGameAndAGameOverEachSaveTheRecordsOnce) {
    storeGame(allBut(everyCell(), {4, 4}), 300, {kRhombus, kRowBar, kBentFour});
    MosaroGameLayer_Hex* layer = openLayer();
    SaveCounter counter;
    gameevents::subscribe(&counter);
    layer->checkGameOver();
    EXPECT_EQ(counter.saves["hexmodematrixdata"], 1) << "game over";
    counter.saves.clear();
    layer->restart();
    EXPECT_EQ(counter.saves["hexmodematrixdata"], 1) << "new game";
    gameevents::unsubscribe(&counter);
}

}  // namespace
}  // namespace hextest
