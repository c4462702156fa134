// Steps of a turn that overlap: a restart while a step is pending, a combo
// that fires during a clearing, game-over tests that run twice, leaving
// during the game-over sequence, advert events nobody waits for, the
// tutorial-button game's record and the rotate tray's turns across a visit.
#include <algorithm>
#include <memory>

#include "core/records/RotateTrayTurns.h"
#include "modes/MosaroGameLayer_Bomb.h"
#include "modes/MosaroRotateLayer.h"
#include "screens/MosaroOverLayer.h"
#include "tests/modes/RotateBombFixture.h"

namespace rotatebombtest {
namespace {

using combotest::colCells;
using combotest::join;
using combotest::kBar3Row;
using combotest::kBar4Col;
using combotest::kBar4Row;
using combotest::kSingle;
using combotest::kSquare3;
using combotest::rowCells;

class TurnOverlapsTest : public SquareModeTest {
protected:
    static std::vector<std::pair<int, int>> offsetsOf(const MosaroPendingNode* piece) {
        std::vector<std::pair<int, int>> out;
        for (const auto& o : piece->plainShape()) out.push_back({o.dr, o.dc});
        return out;
    }
    // Every block in the anchor's row: the four-bar as drawn, unturned.
    static bool isRowBar(const MosaroPendingNode* piece) {
        const auto offsets = offsetsOf(piece);
        return offsets.size() == 4 && std::all_of(offsets.begin(), offsets.end(), [](auto o) { return o.first == 0; });
    }
    static int overScreens(const vm::Node* layer) {
        int n = 0;
        for (vm::Node* child : layer->getChildren()) n += dynamic_cast<MosaroOverLayer*>(child) ? 1 : 0;
        return n;
    }
    // A saved game of `mode` whose tray (three 3 x 3 squares) fits nowhere:
    // every even cell of the board is free, every other one filled.
    static void storeStuckGame(int mode, int score) {
        switch (mode) {
        case 0: storeGame(evenHoles(), score, {kSquare3, kSquare3, kSquare3}); break;
        case 1: {
            SRotateMatrixData& record = MosaroGameManager::playerRotateModeMatrixData;
            record = SRotateMatrixData{};
            for (const Cell& at : evenHoles()) record.cells[at.first * 10 + at.second] = 4;
            record.score = score;
            for (int i = 0; i < 3; ++i) record.tray[i] = STrayPair{kSquare3.group, kSquare3.index};
            break;
        }
        default: storeBombGame(evenHoles(), {}, score, 0, {kSquare3, kSquare3, kSquare3}); break;
        }
    }
    SquareGameLayer* openMode(int mode) {
        MosaroGameManager::eCurGameMode = mode;
        SquareGameLayer* layer = nullptr;
        if (mode == 0) layer = MosaroComboLayer::create();
        if (mode == 1) layer = MosaroRotateLayer::create();
        if (mode == 3) layer = MosaroGameLayer_Bomb::create();
        EXPECT_NE(layer, nullptr);
        runInScene(layer);
        return layer;
    }
    static int storedBest(int mode) {
        MosaroGameManager::clearRecordsInMemory();
        MosaroGameManager::loadData();  // what the store holds
        if (mode == 0) return MosaroGameManager::playerDataV2.comboMaxScore;
        if (mode == 1) return MosaroGameManager::playerData.gameMaxScore;
        return MosaroGameManager::playerData.bombMaxScore;
    }
    static bool storedGameValid(int mode) {
        if (mode == 0) return MosaroGameManager::validComboModeMatrixData();
        if (mode == 1) return MosaroGameManager::validRotateMatrixData();
        return MosaroGameManager::validBombMatrixData();
    }
};

// ---- a restored game with no move, and leaving during the sequence ----

TEST_F(TurnOverlapsTest, ARestoredGameWithNoMoveIsDecidedAndLeavingKeepsTheBestAndNotTheGame) {
    for (const int mode : {0, 1, 3}) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        SetUp();
        storeStuckGame(mode, 500);
        SquareGameLayer* layer = openMode(mode);
        stepSeconds(0.5f);
        EXPECT_TRUE(layer->bGameOver);
        EXPECT_TRUE(MosaroGameManager::bNewRecord);
        // Leave at once, long before the game-over screen would open.
        runInScene(vm::Layer::create());
        step(2);
        EXPECT_EQ(storedBest(mode), 500);
        EXPECT_FALSE(storedGameValid(mode));
        TearDown();
    }
}

TEST_F(TurnOverlapsTest, LeavingRightAfterABombEndsTheGameKeepsItsBest) {
    storeBombGame({{0, 0}}, {{5, 5, 1}}, 2980, 0, {kSingle, kSingle, kSingle});
    SquareGameLayer* layer = openMode(3);
    dropOn(layer, 0, 9, 9);
    ASSERT_TRUE(stepUntil([&] { return layer->bGameOver; }, 60));
    const int finalScore = layer->score;
    ASSERT_GT(finalScore, 2980);
    runInScene(vm::Layer::create());  // home, the back key or a closed window
    step(2);
    EXPECT_EQ(storedBest(3), finalScore);
    EXPECT_FALSE(storedGameValid(3));
}

TEST_F(TurnOverlapsTest, ARestoredGameWithAMoveGoesOn) {
    storeGame(evenHoles(), 500, {kSquare3, kSingle, kSquare3});
    SquareGameLayer* layer = openMode(0);
    stepSeconds(1.0f);
    EXPECT_FALSE(layer->bGameOver);
    EXPECT_TRUE(MosaroGameManager::validComboModeMatrixData());
}

// ---- a game-over test runs once, and nothing undoes it ----

TEST_F(TurnOverlapsTest, TheGameOverSequenceRunsOncePerGameAndTheComboEndDoesNotUndoIt) {
    storeGame(evenHoles(), 300, {kSquare3, kSquare3, kSquare3});
    auto* layer = static_cast<MosaroComboLayer*>(openMode(0));
    clearEffects();
    layer->checkGameOver();
    layer->checkGameOver();
    layer->processEndCombo();
    stepSeconds(3.0f);
    EXPECT_TRUE(layer->bGameOver);
    EXPECT_EQ(countEffect("meiyouyidongfangkuai.mp3"), 1);
    EXPECT_EQ(countEffect("gameover.mp3"), 1);
}

// ---- steps of a game that has been replaced ----

struct RestartCase {
    const char* name;
    int framesAfterDrop;  // when the new game starts
};

TEST_F(TurnOverlapsTest, NoPendingStepOfTheOldGameReachesTheNewOne) {
    const RestartCase cases[] = {
        {"line check pending", 1},
        {"clearing pending", framesFor(0.15f) + 1},
        {"clearing under way", framesFor(0.4f)},
        {"energy flight in the air", framesFor(1.0f)},
    };
    for (const RestartCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        storeGame(rowCells(9, {0}), 100, {kBar4Col, kSingle, kSingle});
        auto* layer = static_cast<MosaroComboLayer*>(openMode(0));
        layer->bPaused = true;  // the bottle keeps what it has
        dropPiece(layer, 0, 6, 0);
        step(c.framesAfterDrop);
        layer->restart();
        stepSeconds(3.0f);
        EXPECT_EQ(layer->score, 0);
        EXPECT_EQ(filledCount(layer), 0);
        EXPECT_FLOAT_EQ(layer->energy, 0);
        EXPECT_FALSE(layer->bGameOver);
        TearDown();
    }
}

TEST_F(TurnOverlapsTest, ARotateFlightOfTheOldGameBringsNoEnergyToTheNewOne) {
    addArmatures({"pingzitex", "pingzitexqipan", "nengliangp"});
    auto* layer = static_cast<MosaroRotateLayer*>(openMode(1));
    layer->startEnergyFlight(5);
    step(framesFor(0.5f));
    layer->restart();
    stepSeconds(2.0f);
    EXPECT_EQ(layer->bottleEnergy, 0);
    EXPECT_TRUE(layer->energyParticles.empty());
}

// ---- a combo that fires while a clearing runs ----

TEST_F(TurnOverlapsTest, AComboDuringAClearingFallsOnlyOnceTheClearingIsDone) {
    // Row 9 waits for its first cell; one block higher up in column 3.
    storeGame(join({rowCells(9, {0}), {{5, 3}}}), 100, {kSingle, kBar3Row, kSquare3});
    auto* layer = static_cast<MosaroComboLayer*>(openMode(0));
    layer->bPaused = true;
    dropPiece(layer, 0, 9, 0);
    step(framesFor(0.3f));  // the wave has begun on row 9
    // A flight lands and fills the bottle in the middle of the clearing.
    layer->energy = MosaroComboLayer::kEnergyFull;
    layer->checkMoveTile();
    EXPECT_TRUE(layer->bComboActive);
    // No piece can be picked up until the combo is over.
    touchBegan(layer->slotCentre(1));
    EXPECT_EQ(layer->selectedNode, nullptr);
    touchEnded(layer->slotCentre(1));
    ASSERT_TRUE(stepUntil([&] { return countEffect("luoxia.mp3") == 1; }, 240));
    // The cleared row stays cleared; the one block fell to the bottom.
    EXPECT_EQ(filledCount(layer), 1);
    EXPECT_TRUE(filled(layer, 9, 3));
    ASSERT_TRUE(stepUntil([&] { return !layer->bComboActive; }, 120));
    EXPECT_FALSE(layer->bGameOver);
}

// ---- advert events ----

TEST_F(TurnOverlapsTest, AnAdvertClosedEventActsOnlyForAGameWaitingForItAndOnlyOnce) {
    storeGame({{0, 0}}, 100, {kSingle, kSingle, kSingle});
    SquareGameLayer* live = openMode(0);
    MosaroGameManager::showGameOverLayer();
    MosaroGameManager::showGameOverLayer();
    stepSeconds(1.0f);
    EXPECT_EQ(overScreens(live), 0) << "a stray event opened a game-over screen over a live game";

    SetUp();
    storeGame(evenHoles(), 100, {kSquare3, kSquare3, kSquare3});
    MosaroGameManager::bReceiveInterstitialAds = true;
    MosaroGameManager::PreparedFullAd = true;
    SquareGameLayer* ended = openMode(0);
    ASSERT_TRUE(stepUntil([&] { return ended->turns().awaitingAdvert(); }, 600));
    MosaroGameManager::showGameOverLayer();
    MosaroGameManager::showGameOverLayer();
    stepSeconds(4.0f);  // past the new-record animation
    EXPECT_EQ(overScreens(ended), 1);
}

// ---- the menu's tutorial-button game ----

TEST_F(TurnOverlapsTest, TheTutorialButtonGameResetsTheClassicRecordItResumes) {
    storeGame({{3, 3}}, 200, {kSingle, kSingle, kSingle});
    SquareGameLayer* layer = openMode(0);
    MosaroGameManager::eCurGameMode = 3;  // the menu's tutorial button opens the classic screen in mode 3
    ASSERT_EQ(layer->score, 200);
    layer->restart();
    EXPECT_FALSE(MosaroGameManager::validComboModeMatrixData());
}

// ---- the rotate tray across a visit ----

TEST_F(TurnOverlapsTest, ATurnedPieceAndTheArmedStateComeBackAfterLeaving) {
    addArmatures({"pingzitex", "pingzitexqipan", "nengliangp"});
    SRotateMatrixData& record = MosaroGameManager::playerRotateModeMatrixData;
    record = SRotateMatrixData{};
    record.cells[23] = 4;
    record.score = 120;
    record.tray[0] = STrayPair{kBar4Row.group, kBar4Row.index};
    record.tray[1] = STrayPair{kSingle.group, kSingle.index};
    record.tray[2] = STrayPair{kBar3Row.group, kBar3Row.index};
    record.bottleCount = 1;
    auto* layer = static_cast<MosaroRotateLayer*>(openMode(1));
    layer->useMoFaPing();
    ASSERT_TRUE(layer->bRotateArmed);
    layer->turnPiece(layer->pendingNodes[0]);
    const std::vector<std::pair<int, int>> turned = offsetsOf(layer->pendingNodes[0]);
    layer->saveMatrixData();
    runInScene(vm::Layer::create());
    step(2);

    auto* again = static_cast<MosaroRotateLayer*>(openMode(1));
    EXPECT_TRUE(again->bRotateArmed);
    EXPECT_EQ(again->bottleCount, 0);
    EXPECT_EQ(offsetsOf(again->pendingNodes[0]), turned);
    EXPECT_FALSE(isRowBar(again->pendingNodes[0]));
    EXPECT_EQ(RotateTrayTurns::load().turns[0], 1);
}

TEST_F(TurnOverlapsTest, AStoreWithoutTheTurnsKeyRestoresNothingTurned) {
    SRotateMatrixData& record = MosaroGameManager::playerRotateModeMatrixData;
    record = SRotateMatrixData{};
    record.cells[23] = 4;
    record.score = 120;
    record.tray[0] = STrayPair{kBar4Row.group, kBar4Row.index};
    record.tray[1] = STrayPair{kSingle.group, kSingle.index};
    record.tray[2] = STrayPair{kBar3Row.group, kBar3Row.index};
    auto* layer = static_cast<MosaroRotateLayer*>(openMode(1));
    EXPECT_FALSE(layer->bRotateArmed);
    EXPECT_EQ(MosaroRotateLayer::quarterTurns(layer->pendingNodes[0]), 0);
    EXPECT_TRUE(isRowBar(layer->pendingNodes[0]));
}

}  // namespace
}  // namespace rotatebombtest
