// A whole classic game played through injected touches: a new game, drops
// at the first place each piece fits until none does, then the game-over
// screen. Shows that the turn flow, the clearings, the bottle and the game
// over hold together over many turns with the seeded draw.
#include "screens/MosaroOverLayer.h"
#include "square/rules/SquareRules.h"
#include "tests/modes/ComboLayerFixture.h"

namespace combotest {
namespace {

namespace sq = velmora::square;

class ClassicFullGameTest : public ComboLayerTest {
protected:
    // Waits until a piece can be picked up (or the game is over).
    void waitForTurn(MosaroComboLayer* layer) {
        stepUntil([&] { return layer->bGameOver || (layer->bTouchEnabled && !layer->bComboActive); }, 1200);
    }
    static bool hasOverScreen(MosaroComboLayer* layer) {
        for (vm::Node* child : layer->getChildren())
            if (dynamic_cast<MosaroOverLayer*>(child)) return true;
        return false;
    }
};

TEST_F(ClassicFullGameTest, FirstFitPlayRunsToTheGameOverScreen) {
    MosaroComboLayer* layer = openLayer();
    int drops = 0, clearings = 0;
    for (int turn = 0; turn < 400 && !layer->bGameOver; ++turn) {
        waitForTurn(layer);
        if (layer->bGameOver) break;
        const sq::SquareBoard board = sq::occupancyOf(*layer);
        int slot = -1, at = -1;
        for (int i = 0; i < 3 && slot < 0; ++i) {
            at = sq::firstFit(board, layer->pendingNodes[static_cast<size_t>(i)]->plainShape());
            if (at >= 0) slot = i;
        }
        if (slot < 0) {
            // Nothing fits: the game-over test of the last turn is on its way.
            stepSeconds(2.0f);
            continue;
        }
        const int before = filledCount(layer);
        const int scoreBefore = layer->score;
        const int cells = layer->pendingNodes[static_cast<size_t>(slot)]->getScore();
        dropPiece(layer, slot, at / 10, at % 10);
        ASSERT_EQ(filledCount(layer), before + cells) << "turn " << turn;
        ++drops;
        stepSeconds(1.2f);
        ASSERT_GE(layer->score, scoreBefore + cells * 10);
        if (filledCount(layer) < before + cells) ++clearings;
        ASSERT_EQ(layer->pendingNodes.size(), 3u);
    }
    ASSERT_TRUE(layer->bGameOver);
    EXPECT_GT(drops, 10);
    EXPECT_GT(clearings, 0);
    EXPECT_TRUE(stepUntil([&] { return hasOverScreen(layer); }, 60 * 20));
    EXPECT_EQ(MosaroGameManager::playerDataV2.comboMaxScore, layer->score);
    EXPECT_FALSE(MosaroGameManager::validComboModeMatrixData());
}

}  // namespace
}  // namespace combotest
