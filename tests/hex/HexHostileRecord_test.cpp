// A hex game from a hostile store: any colour resumes, and a score at the
// largest number a record holds stays there instead of wrapping.
#include <climits>

#include "engine/store/KeyValueStore.h"
#include "tests/hex/HexLayerFixture.h"

namespace hextest {
namespace {

using HexHostileRecordTest = HexLayerTest;

// Clearing the records in memory between the flush and the load means the game can only come back
// from the encoded text in the store.
void storeAndLoad(const SMatrixData& record) {
    vm::KeyValueStore& store = vm::KeyValueStore::instance();
    store.setData("hexmodematrixdata", encodeRecord(record));
    ASSERT_TRUE(store.flush());
    MosaroGameManager::clearRecordsInMemory();
    MosaroGameManager::loadData();
}

TEST_F(HexHostileRecordTest, AScoreAtTheLargestNumberStaysThere) {
    struct Case {
        const char* name;
        std::vector<hx::HexCoord> filled;
        hx::HexCoord drop;
    };
    // The lone (6,6) leaves the drop at (4,4) completing nothing, while the second case fills the
    // centre row except (4,4), so the drop completes it.
    const Case cases[] = {{"no line", {{6, 6}}, {4, 4}}, {"a line", allBut(lineCells(kCentreRow), {4, 4}), {4, 4}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SMatrixData record;
        for (const hx::HexCoord& at : c.filled) record.cells[at.row * 10 + at.col] = 1;
        record.score = INT32_MAX;
        for (STrayPair& p : record.tray) p = {kSingle.group, kSingle.index};
        storeAndLoad(record);
        MosaroGameLayer_Hex* layer = openLayer();
        // The maximum must survive loading first, or the check after the drop would prove nothing
        // about adding points.
        ASSERT_EQ(layer->score, INT32_MAX);
        dropPiece(layer, 0, c.drop.row, c.drop.col);
        stepSeconds(2.0f);
        EXPECT_EQ(layer->score, INT32_MAX);
        // A layer saves its game on leaving, so this one must go before the next case stores its
        // record.
        vm::Director::getInstance()->replaceScene(vm::Scene::create());
        step(2);
    }
}

TEST_F(HexHostileRecordTest, AColourNoHexPieceHasStillResumes) {
    SMatrixData record;
    record.cells[4 * 10 + 0] = 7;
    // Index 4 * 10 + 1 = 41 is cell (4,1), read back below as board[4][1].
    record.cells[4 * 10 + 1] = 1000;
    for (STrayPair& p : record.tray) p = {kSingle.group, kSingle.index};
    storeAndLoad(record);
    ASSERT_TRUE(MosaroGameManager::validHexModeMatrixData());
    MosaroGameLayer_Hex* layer = openLayer();
    ASSERT_NE(layer->board[4][0], nullptr);
    EXPECT_TRUE(layer->board[4][0]->isFilled);
    EXPECT_TRUE(layer->board[4][1]->isFilled);
}

}  // namespace
}  // namespace hextest
