// Bomb mode: the record with its bombs and move count, resuming, the
// background save, pause, the game over by the test, the new-record path,
// and what a bomb step still pending does after the game has ended.
#include "core/GameApplication.h"
#include "core/GameEvents.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextAtlas.h"
#include "screens/MosaroOverLayer.h"
#include "screens/MosaroPauseLayer.h"
#include "tests/modes/RotateBombFixture.h"

namespace rotatebombtest {
namespace {

using combotest::kBar4Row;
using combotest::kSingle;
using combotest::kSquare3;

// Each test writes a record first and opens the layer second, because the layer takes its board,
// bombs, move count and score from the stored game when it opens. Time moves only through the step
// helpers, so a wait such as 0.15 s for the line check is an exact number of frames.
class BombRecordTest : public SquareModeTest {
protected:
    void SetUp() override {
        SquareModeTest::SetUp();
        MosaroGameManager::eCurGameMode = 3;
        addArmatures({"zhadan_2", "wenzi_4ge", "new_jilu"});
    }
    // Decodes what lies in the key-value store, not the manager's copy in memory, so a comparison
    // with it proves that the save reached storage.
    static SBombMatrixData storedBombRecord() {
        SBombMatrixData record;
        decodeRecord(vm::KeyValueStore::instance().getData("bombmatrixdata"), record);
        return record;
    }
};

TEST_F(BombRecordTest, ResumingRestoresEveryBombWithItsCountAndTheMoveCount) {
    storeBombGame({{1, 1}, {6, 2}}, {{0, 9, 9}, {4, 4, 5}, {8, 0, 2}}, 350, 4, {kSingle, kBar4Row, kSingle});
    // A copy, taken before the manager's record is blanked further down; it is the reference for
    // the round trip.
    const SBombMatrixData stored = MosaroGameManager::playerBombMatrixData;
    MosaroGameLayer_Bomb* layer = open<MosaroGameLayer_Bomb>();
    EXPECT_EQ(layer->score, 350);
    EXPECT_EQ(layer->movesSinceBomb, 4);
    const Bomb bombs[] = {{0, 9, 9}, {4, 4, 5}, {8, 0, 2}};
    for (const Bomb& b : bombs) {
        const MosaroGameElement* c = cell(layer, b.row, b.col);
        ASSERT_TRUE(c->isBomb) << b.row << "," << b.col;
        EXPECT_TRUE(c->isFilled);
        EXPECT_EQ(c->bombCount, b.count);
        ASSERT_NE(c->bombLabel, nullptr);
        EXPECT_EQ(c->bombLabel->getString(), std::to_string(b.count));
    }
    EXPECT_EQ(movementOf(cell(layer, 4, 4)->bombAnimation), "Animation2");  // the warning plays again
    EXPECT_TRUE(isFilled(layer, 1, 1));
    EXPECT_EQ(bombCount(layer), 3);

    // Saving it again gives the same record back.
    MosaroGameManager::playerBombMatrixData = SBombMatrixData{};
    // With the manager's record blanked, the saved values can come only from the layer's own cells
    // and counters.
    layer->saveMatrixData();
    EXPECT_EQ(storedBombRecord(), stored);

    // With four moves since the last bomb, the next accepted drop places one
    // and counts the others down.
    dropWithoutLine(layer, 0);
    // No line is completed, so the bomb step runs with the line check at 0.15 s. The fifth move
    // turns 4 into 0 and adds a fourth bomb.
    step(framesFor(0.15f) + 1);
    EXPECT_EQ(bombCount(layer), 4);
    EXPECT_EQ(layer->movesSinceBomb, 0);
    // The counts go from 9 to 8 and from 2 to 1. A count of 1 does not explode yet; that takes one
    // more accepted drop.
    EXPECT_EQ(cell(layer, 0, 9)->bombCount, 8);
    EXPECT_EQ(cell(layer, 8, 0)->bombCount, 1);
}

TEST_F(BombRecordTest, StoredCountsOutsideOneToNineAreKeptWithinThem) {
    // The three counts lie below, above and below the range: 0 becomes 1, 40 becomes 9 and -2
    // becomes 1.
    storeBombGame({{1, 1}}, {{3, 3, 0}, {5, 5, 40}, {6, 6, -2}}, 100, 1, {kSingle, kSingle, kSingle});
    MosaroGameLayer_Bomb* layer = open<MosaroGameLayer_Bomb>();
    EXPECT_FALSE(layer->bGameOver);
    EXPECT_EQ(cell(layer, 3, 3)->bombCount, 1);
    EXPECT_EQ(cell(layer, 5, 5)->bombCount, 9);
    EXPECT_EQ(cell(layer, 6, 6)->bombCount, 1);
    // Time alone must not count a bomb down, even one raised to 1, so a second passes without any
    // drop.
    step(framesFor(1.0f));
    EXPECT_FALSE(layer->bGameOver);  // nothing explodes on loading
}

TEST_F(BombRecordTest, TheBackgroundSavesAGameInPlay) {
    storeBombGame({{1, 1}}, {{5, 5, 9}}, 100, 1, {kSingle, kSingle, kSingle});
    MosaroGameLayer_Bomb* layer = open<MosaroGameLayer_Bomb>();
    // One accepted drop changes every saved value checked below: the bomb goes from 9 to 8, the
    // moves from 1 to 2, and the single cell adds 10 to the score of 100.
    dropOn(layer, 0, 7, 7);
    step(framesFor(0.15f) + 1);
    GameApplication app;
    app.applicationDidEnterBackground();
    app.applicationWillEnterForeground();
    const SBombMatrixData saved = storedBombRecord();
    // Cells are stored row by row, so (7, 7) is at index 7 * 10 + 7 = 77.
    EXPECT_EQ(saved.cells[7 * 10 + 7].color, cell(layer, 7, 7)->colorIndex);
    EXPECT_EQ(saved.cells[5 * 10 + 5], (SBombCell{kBombColor, 1, 8}));
    EXPECT_EQ(saved.cells[0], SBombCell{});
    EXPECT_EQ(saved.movesSinceBomb, 2);
    EXPECT_EQ(saved.score, 110);
}

TEST_F(BombRecordTest, PauseOpensTheDialogWithoutAMaskOnlyWhileTheGameRuns) {
    storeBombGame({{1, 1}}, {}, 100, 0, {kSingle, kSingle, kSingle});
    MosaroGameLayer_Bomb* layer = open<MosaroGameLayer_Bomb>();
    layer->enterBtnRefresh(nullptr, vm::touchphase::kEnded);
    auto* pause = childOf<MosaroPauseLayer>(layer);
    ASSERT_NE(pause, nullptr);
    EXPECT_EQ(pause->getOwnerKind(), 3);
    EXPECT_EQ(layer->maskLayer, nullptr);
    // The first dialog has to go, or the search after the second press would find it and prove
    // nothing.
    pause->removeFromParent();

    // Starts the shake directly, with no bomb on the board, so the shake by itself is what must
    // keep the dialog from opening.
    layer->shakeScreen();
    layer->enterBtnRefresh(nullptr, vm::touchphase::kEnded);
    EXPECT_EQ(childOf<MosaroPauseLayer>(layer), nullptr);
}

TEST_F(BombRecordTest, AFailedTestDimsThePiecesAndFadesOutASecondLaterWithoutText) {
    // None of the three 3x3 pieces fits on this board, so the test for a remaining move fails at
    // once.
    storeBombGame(evenHoles(), {}, 300, 0, {kSquare3, kSquare3, kSquare3});
    MosaroGameLayer_Bomb* layer = open<MosaroGameLayer_Bomb>();
    clearEffects();
    layer->checkGameOver();
    ASSERT_TRUE(layer->bGameOver);
    for (const MosaroPendingNode* piece : layer->pendingNodes) EXPECT_EQ(combotest::ComboLayerTest::pieceOpacity(piece), 100);
    EXPECT_FALSE(MosaroGameManager::validBombMatrixData());
    // Counts the frames until the sound and wants exactly one second, so a fade that starts early
    // fails as well as a late one.
    EXPECT_EQ(framesUntil([] { return countEffect("gameover.mp3") == 1; }), framesFor(1.0f));
    EXPECT_EQ(countEffect("meiyouyidongfangkuai.mp3"), 0);
    ASSERT_NE(layer->praiseArmature, nullptr);
    EXPECT_FALSE(layer->praiseArmature->isVisible());
    ASSERT_TRUE(stepUntil([&] { return childOf<MosaroOverLayer>(layer) != nullptr; }, 900));
    EXPECT_EQ(childOf<MosaroOverLayer>(layer)->getOwnerKind(), 3);
}

TEST_F(BombRecordTest, OnlyAScoreAboveTheBombBestShowsTheNewRecord) {
    struct Case {
        int best;
        bool record;
    } cases[] = {{299, true}, {300, false}};
    for (const Case& c : cases) {
        MosaroGameManager::playerData.bombMaxScore = c.best;
        MosaroGameManager::TotalScore = 0;
        storeBombGame(evenHoles(), {}, 300, 0, {kSquare3, kSquare3, kSquare3});
        MosaroGameLayer_Bomb* layer = open<MosaroGameLayer_Bomb>();
        layer->checkGameOver();
        ASSERT_TRUE(stepUntil([] { return MosaroGameManager::TotalScore == 300; }, 120));
        EXPECT_EQ(MosaroGameManager::bNewRecord, c.record) << c.best;
        EXPECT_EQ(MosaroGameManager::playerData.bombMaxScore, 300);
        const bool shown = stepUntil([&] { return layer->recordArmature != nullptr; }, 600);
        EXPECT_EQ(shown, c.record) << c.best;
        if (!shown) continue;
        // Over everything of the game (its effects, a tutorial), under the
        // game-over screen that follows.
        // (the classic's falling blocks at 6666 are the highest effect).
        const int z = layer->recordArmature->getLocalZOrder();
        EXPECT_LT(z, screens::kDialogZ);
        EXPECT_GT(z, 6666);
        for (vm::Node* child : layer->getChildren())
            if (child != layer->recordArmature && child->getLocalZOrder() < screens::kDialogZ - 3) {
                EXPECT_LT(child->getLocalZOrder(), z);
            }
    }
}

TEST_F(BombRecordTest, TouchesWhileANewTrayGrowsInAreIgnored) {
    MosaroGameLayer_Bomb* layer = open<MosaroGameLayer_Bomb>();  // no saved game: a new one
    EXPECT_FALSE(layer->bTouchEnabled);
    EXPECT_EQ(layer->movesSinceBomb, 0);
    EXPECT_EQ(layer->guideLayer, nullptr);  // no tutorial in this mode
    // This touch falls while touches are still disabled. The same touch on the same slot is
    // repeated once they are enabled, so only the timing differs between the two.
    touchBegan(layer->slotCentre(1));
    step();
    EXPECT_EQ(layer->selectedNode, nullptr);
    touchEnded(layer->slotCentre(1));
    ASSERT_TRUE(stepUntil([&] { return layer->bTouchEnabled; }, framesFor(0.5f) + 2));
    touchBegan(layer->slotCentre(1));
    step();
    EXPECT_EQ(layer->selectedNode, layer->pendingNodes[1]);
    touchEnded(layer->slotCentre(1));
    step();
}

TEST_F(BombRecordTest, ABombStepStillPendingAfterTheGameEndedDoesNothing) {
    // Drop A clears row 5 (its bomb step waits 0.9 s); drop B right after
    // sets off the bomb at (8, 8). A's late step then must not count the bomb
    // at (2, 2) down, place a bomb or start a second sequence.
    storeBombGame(combotest::rowCells(5, {0}), {{8, 8, 1}, {2, 2, 6}}, 100, 3, {kSingle, kSingle, kSingle});
    MosaroGameLayer_Bomb* layer = open<MosaroGameLayer_Bomb>();
    clearEffects();
    dropOn(layer, 0, 5, 0);
    dropOn(layer, 0, 0, 9);
    // Drop B completes no line, so its bomb step comes with its line check, ahead of A's. It takes
    // (8, 8) from 1 to 0 and (2, 2) from 6 to 5.
    step(framesFor(0.15f));
    ASSERT_TRUE(layer->bGameOver);
    EXPECT_EQ(cell(layer, 8, 8)->bombCount, 0);
    EXPECT_EQ(cell(layer, 2, 2)->bombCount, 5);
    const int moves = layer->movesSinceBomb;
    // Three seconds outlast A's 0.9 s wait. If its step still counted, (2, 2) would fall from 5 to
    // 4.
    stepSeconds(3.0f);
    EXPECT_EQ(cell(layer, 2, 2)->bombCount, 5);
    EXPECT_EQ(layer->movesSinceBomb, moves);
    EXPECT_EQ(countEffect("gameover.mp3"), 1);
}

class OverBoard : public gameevents::Observer {
public:
    void onGameOver(const gameevents::GameOverEvent& e) override { boards.push_back(e.board); }
    std::vector<gameevents::BoardCells> boards;
};

// A bomb that goes off while an earlier drop's line is still clearing: the
// line was scored, so the game ends on the board without it, whether the
// explosion comes at the next drop's check (no line) or a few frames later.
TEST_F(BombRecordTest, ABombGoingOffDuringAClearingEndsTheGameWithoutTheScoredLine) {
    for (const int gap : {0, 2, 5}) {
        SCOPED_TRACE(gap);
        SetUp();
        storeBombGame(combotest::rowCells(5, {0}), {{8, 8, 1}}, 100, 3, {kSingle, kSingle, kSingle});
        MosaroGameLayer_Bomb* layer = open<MosaroGameLayer_Bomb>();
        OverBoard over;
        gameevents::subscribe(&over);
        dropOn(layer, 0, 5, 0);
        step(gap);
        dropOn(layer, 0, 0, 9);
        ASSERT_TRUE(stepUntil([&] { return layer->bGameOver; }, framesFor(0.3f)));
        ASSERT_TRUE(stepUntil([&] { return !over.boards.empty(); }, 240));
        for (int c = 0; c < 10; ++c) {
            EXPECT_EQ(over.boards[0][static_cast<size_t>(50 + c)], -1) << "row 5, column " << c;
            EXPECT_FALSE(isFilled(layer, 5, c)) << c;
        }
        EXPECT_EQ(layer->score, 100 + 10 * (5 + 5 + 1) + 10);
        gameevents::unsubscribe(&over);
        TearDown();
    }
}

TEST_F(BombRecordTest, ANewGameDropsTheBombStepsOfTheOldOne) {
    storeBombGame(combotest::rowCells(5, {0}), {{2, 2, 6}}, 100, 3, {kSingle, kSingle, kSingle});
    MosaroGameLayer_Bomb* layer = open<MosaroGameLayer_Bomb>();
    dropOn(layer, 0, 5, 0);
    // The line check has run by now, but the bomb step of the cleared row is still 0.9 s away when
    // the game restarts.
    step(framesFor(0.15f));
    IDialogOwner* owner = layer;
    owner->restart();
    // Long enough for the old step to come due; if it survived the restart, it would raise the new
    // game's move count above 0.
    stepSeconds(1.5f);
    EXPECT_EQ(layer->movesSinceBomb, 0);
    EXPECT_EQ(bombCount(layer), 0);
}

}  // namespace
}  // namespace rotatebombtest
