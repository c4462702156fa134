// Rotate mode played from a new game to the game-over screen and back into
// a fresh game through that screen's owner.
#include "screens/MosaroOverLayer.h"
#include "tests/modes/RotateBombFixture.h"

namespace rotatebombtest {
namespace {

class RotateFullGameTest : public SquareModeTest {
protected:
    void SetUp() override {
        SquareModeTest::SetUp();
        MosaroGameManager::eCurGameMode = 1;
        addArmatures({"pingzitex", "pingzitexqipan", "nengliangp", "xinshou_shou1", "wenzi_4ge", "lianyi"});
    }
};

TEST_F(RotateFullGameTest, ANewGamePlaysToTheGameOverScreenAndRestarts) {
    MosaroRotateLayer* layer = open<MosaroRotateLayer>();
    ASSERT_EQ(layer->pendingNodes.size(), 3u);
    playToTheEnd(layer, 200);
    EXPECT_FALSE(MosaroGameManager::validRotateMatrixData());
    ASSERT_TRUE(stepUntil([&] { return childOf<MosaroOverLayer>(layer) != nullptr; }, 1200));
    EXPECT_EQ(MosaroGameManager::TotalScore, layer->score);
    EXPECT_EQ(MosaroGameManager::playerData.gameMaxScore, layer->score);

    IDialogOwner* owner = layer;
    owner->restart();
    EXPECT_FALSE(layer->bGameOver);
    EXPECT_EQ(layer->score, 0);
    EXPECT_EQ(layer->bottleCount, 0);
    ASSERT_TRUE(stepUntil([&] { return layer->bTouchEnabled; }, 60));
}

}  // namespace
}  // namespace rotatebombtest
