// Saved games from a hostile store: every field's bytes are accepted and the
// game resumes, and nothing a record starts at can overflow what a game adds
// to it (scores, bottle charges and energy, the bomb move count).
#include <climits>

#include "engine/ui/TextAtlas.h"
#include "tests/modes/RotateBombFixture.h"

namespace rotatebombtest {
namespace {

using combotest::kSingle;
using combotest::rowCells;

class HostileRecordTest : public SquareModeTest {
protected:
    // The record goes through the store as bytes and is loaded as at launch.
    template <class R>
    static void storeAndLoad(const char* key, const R& record) {
        vm::KeyValueStore& store = vm::KeyValueStore::instance();
        store.setData(key, encodeRecord(record));
        ASSERT_TRUE(store.flush());
        MosaroGameManager::clearRecordsInMemory();
        MosaroGameManager::loadData();
    }
    static SComboMatrixData classicGame(const std::vector<Cell>& filled, int32_t score) {
        SComboMatrixData r;
        for (const Cell& at : filled) r.cells[at.first * 10 + at.second] = 2;
        r.score = score;
        for (STrayPair& p : r.tray) p = {kSingle.group, kSingle.index};
        return r;
    }
};

// The largest score a record can hold stays the score: a drop adds nothing
// more, with or without a line, instead of wrapping to a negative one.
TEST_F(HostileRecordTest, AClassicScoreAtTheLargestNumberStaysThere) {
    struct Case {
        const char* name;
        std::vector<Cell> filled;
        int row, col;
    };
    const Case cases[] = {{"no line", {{5, 5}}, 0, 0}, {"a line", rowCells(9, {9}), 9, 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        storeAndLoad("combomodematrixdata", classicGame(c.filled, INT32_MAX));
        MosaroGameManager::eCurGameMode = 0;
        MosaroComboLayer* layer = open<MosaroComboLayer>();
        ASSERT_EQ(layer->score, INT32_MAX);
        dropOn(layer, 0, c.row, c.col);
        step(framesFor(2.0f));
        EXPECT_EQ(layer->score, INT32_MAX);
        EXPECT_EQ(layer->shownScore, INT32_MAX);
        vm::Director::getInstance()->replaceScene(vm::Scene::create());
        step(2);
    }
}

// A colour no piece has (12 is the bomb record's, 99 none at all) is still a
// block: the saved game resumes with it, and a line through it clears.
TEST_F(HostileRecordTest, AClassicGameWithUnknownColoursResumes) {
    SComboMatrixData record = classicGame(rowCells(9, {0, 1, 9}), 40);
    record.cells[9 * 10 + 0] = 12;
    record.cells[9 * 10 + 1] = 99;
    record.cells[0] = -5;  // below -1: empty, as any negative value is
    storeAndLoad("combomodematrixdata", record);
    ASSERT_TRUE(MosaroGameManager::validComboModeMatrixData());
    MosaroGameManager::eCurGameMode = 0;
    MosaroComboLayer* layer = open<MosaroComboLayer>();
    EXPECT_EQ(layer->score, 40);
    EXPECT_TRUE(isFilled(layer, 9, 0));
    EXPECT_TRUE(isFilled(layer, 9, 1));
    EXPECT_FALSE(isFilled(layer, 0, 0));
    dropOn(layer, 0, 9, 9);
    step(framesFor(2.0f));
    for (int c = 0; c < 10; ++c) EXPECT_FALSE(isFilled(layer, 9, c)) << "column " << c;
    EXPECT_GT(layer->score, 40);
}

TEST_F(HostileRecordTest, RotateBottlesAtTheLargestNumberStayThere) {
    addArmatures({"pingzitex", "pingzitexqipan", "nengliangp", "wenzi_4ge"});
    SRotateMatrixData record;
    record.cells[55] = 4;
    record.score = 10;
    for (STrayPair& p : record.tray) p = {kSingle.group, kSingle.index};
    record.bottleCount = INT32_MAX;
    record.bottleEnergy = INT32_MAX;
    storeAndLoad("rotatemodematrixdata", record);
    MosaroGameManager::eCurGameMode = 1;
    MosaroRotateLayer* layer = open<MosaroRotateLayer>();
    // Resuming turns the energy over a charge into one: the count, already
    // the largest number, stays there.
    EXPECT_EQ(layer->bottleCount, INT32_MAX);
    EXPECT_EQ(layer->bottleEnergy, INT32_MAX - MosaroRotateLayer::kChargeEnergy);

    // More energy arriving makes another charge, and the count still stays.
    vm::Node* energy = vm::Node::create();
    energy->setTag(10);
    layer->addChild(energy);
    layer->energyParticles.push_back(energy);
    layer->energyArrived(energy);
    step(framesFor(2.0f));
    layer->update_NLP_State();
    EXPECT_EQ(layer->bottleCount, INT32_MAX);
    EXPECT_GE(layer->bottleEnergy, 0);
    ASSERT_NE(layer->bottleCountLabel, nullptr);
    EXPECT_EQ(layer->bottleCountLabel->getString(), std::to_string(INT32_MAX));
}

// Only the count modulo five decides when a bomb comes; a stored count at
// the largest number brings it when that remainder says, without overflow.
TEST_F(HostileRecordTest, ABombMoveCountAtTheLargestNumberKeepsBombsComing) {
    addArmatures({"zhadan_2", "wenzi_4ge", "new_jilu"});
    SBombMatrixData record;
    record.cells[55] = SBombCell{3, 0, 0};
    record.score = 10;
    for (STrayPair& p : record.tray) p = {kSingle.group, kSingle.index};
    record.movesSinceBomb = INT32_MAX;  // remainder 2: the third move brings a bomb
    storeAndLoad("bombmatrixdata", record);
    MosaroGameManager::eCurGameMode = 3;
    MosaroGameLayer_Bomb* layer = open<MosaroGameLayer_Bomb>();
    auto bombs = [&] {
        int n = 0;
        for (int r = 0; r < 10; ++r)
            for (int c = 0; c < 10; ++c)
                if (const MosaroGameElement* cell = layer->cellAt(r, c); cell && cell->isBomb) ++n;
        return n;
    };
    for (int move = 1; move <= 3; ++move) {
        layer->bombStep();
        EXPECT_GE(layer->movesSinceBomb, 0) << "move " << move;
        EXPECT_LT(layer->movesSinceBomb, MosaroGameLayer_Bomb::kBombEvery) << "move " << move;
        EXPECT_EQ(bombs(), move == 3 ? 1 : 0) << "move " << move;
    }
}

}  // namespace
}  // namespace rotatebombtest
