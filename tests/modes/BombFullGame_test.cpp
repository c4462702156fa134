// Bomb mode played from a new game to the game-over screen (by the test or
// by an explosion, whichever comes first) and into a fresh game.
#include "screens/MosaroOverLayer.h"
#include "tests/modes/RotateBombFixture.h"

namespace rotatebombtest {
namespace {

class BombFullGameTest : public SquareModeTest {
protected:
    void SetUp() override {
        SquareModeTest::SetUp();
        MosaroGameManager::eCurGameMode = 3;
        addArmatures({"zhadan_2", "wenzi_4ge", "lianyi", "new_jilu"});
    }
};

TEST_F(BombFullGameTest, ANewGamePlaysToTheGameOverScreenAndRestarts) {
    MosaroGameLayer_Bomb* layer = open<MosaroGameLayer_Bomb>();
    playToTheEnd(layer, 200);
    EXPECT_FALSE(MosaroGameManager::validBombMatrixData());
    ASSERT_TRUE(stepUntil([&] { return childOf<MosaroOverLayer>(layer) != nullptr; }, 1200));
    EXPECT_EQ(countEffect("gameover.mp3"), 1);
    EXPECT_EQ(MosaroGameManager::playerData.bombMaxScore, layer->score);
    EXPECT_EQ(layer->getPosition(), vm::Vec2(0, 0));

    IDialogOwner* owner = layer;
    owner->restart();
    EXPECT_FALSE(layer->bGameOver);
    EXPECT_EQ(layer->movesSinceBomb, 0);
    EXPECT_EQ(bombCount(layer), 0);
    ASSERT_TRUE(stepUntil([&] { return layer->bTouchEnabled; }, 60));
}

}  // namespace
}  // namespace rotatebombtest
