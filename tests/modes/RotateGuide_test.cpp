// Rotate mode on a first visit: the tutorial runs on this screen too, its
// pieces hold private copies of their shapes, and the saved rotate game is
// left alone.
#include "tests/modes/RotateBombFixture.h"

namespace rotatebombtest {
namespace {

class RotateGuideTest : public SquareModeTest {
protected:
    void SetUp() override {
        SquareModeTest::SetUp();
        MosaroGameManager::eCurGameMode = 1;
        vm::KeyValueStore::instance().setInt("guide", 0);
    }
};

TEST_F(RotateGuideTest, TheTutorialRunsWithPrivateShapesAndLeavesTheSavedGameAlone) {
    SRotateMatrixData& record = MosaroGameManager::playerRotateModeMatrixData;
    record.cells[0] = 3;
    record.score = 250;
    record.bottleCount = 2;
    const SRotateMatrixData saved = record;
    MosaroRotateLayer* layer = open<MosaroRotateLayer>();
    ASSERT_TRUE(layer->guideRunning());
    EXPECT_EQ(layer->score, 0);
    ASSERT_EQ(layer->pendingNodes.size(), 3u);
    for (const MosaroPendingNode* piece : layer->pendingNodes) {
        ASSERT_NE(piece->tile, nullptr);
        EXPECT_TRUE(piece->ownsTile);
        EXPECT_NE(piece->tile, combotest::shapeTable().getTiles(piece->tile->group, piece->tile->index));
    }
    layer->saveMatrixData();
    EXPECT_EQ(record, saved);
}

}  // namespace
}  // namespace rotatebombtest
