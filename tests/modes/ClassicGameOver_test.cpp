// Classic game over, saving and restoring: the fit test with dimming, the
// game-over sequence and its timings, best scores, the advert path, pause
// and leaving, and the background save.
#include <memory>

#include "core/GameApplication.h"
#include "core/platform/MosaroGlobalPlatform.h"
#include "engine/ui/Button.h"
#include "screens/MosaroOverLayer.h"
#include "screens/MosaroPauseLayer.h"
#include "screens/SceneChange.h"
#include "tests/modes/ComboLayerFixture.h"

namespace combotest {
namespace {

// 75 filled cells: every cell except those in an even row and an even
// column. A single fits in any hole; a 3 x 3 square fits nowhere.
std::vector<Cell> holesOnEvenCells() {
    std::vector<Cell> cells;
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 10; ++c)
            if (r % 2 != 0 || c % 2 != 0) cells.push_back({r, c});
    return cells;
}

// Records the host calls made during a test, so that adverts and score reports can be counted by
// name. SetUp and TearDown may each run twice in a row, because the table test below calls them
// itself around every case while the test framework also calls them once per test.
class ClassicGameOverTest : public ComboLayerTest {
protected:
    void SetUp() override {
        ComboLayerTest::SetUp();
        // On a second SetUp without a TearDown between, the earlier observer has to go first, or
        // each host call would be recorded twice.
        if (observer_) MosaroGlobalPlatform::removeCallObserver(observer_);
        observer_ = MosaroGlobalPlatform::addCallObserver([this](const HostCall& call) { hostCalls.push_back(call); });
    }
    void TearDown() override {
        if (observer_) MosaroGlobalPlatform::removeCallObserver(observer_);
        // Zero marks the observer as gone, so a second TearDown does not remove the same id again.
        observer_ = 0;
        ComboLayerTest::TearDown();
    }
    static MosaroOverLayer* overScreen(MosaroComboLayer* layer) {
        for (vm::Node* child : layer->getChildren())
            if (auto* over = dynamic_cast<MosaroOverLayer*>(child)) return over;
        return nullptr;
    }
    static MosaroPauseLayer* pauseDialog(MosaroComboLayer* layer) {
        for (vm::Node* child : layer->getChildren())
            if (auto* pause = dynamic_cast<MosaroPauseLayer*>(child)) return pause;
        return nullptr;
    }
    int hostCallCount(const std::string& op) const {
        return static_cast<int>(
            std::count_if(hostCalls.begin(), hostCalls.end(), [&](const HostCall& c) { return c.op == op; }));
    }
    // Decodes what the key-value store holds and not the copy in MosaroGameManager, so a test can
    // tell a stored change from one made only in memory.
    static SComboMatrixData storedClassicRecord() {
        SComboMatrixData record;
        decodeRecord(vm::KeyValueStore::instance().getData("combomodematrixdata"), record);
        return record;
    }
    // SetUp does not empty this list; a test that counts from a certain moment clears it there.
    std::vector<HostCall> hostCalls;
    int observer_ = 0;
};

TEST_F(ClassicGameOverTest, PiecesThatFitNowhereAreDimmedWhileOneThatFitsKeepsTheGameGoing) {
    storeGame(holesOnEvenCells(), 200, {kSquare3, kSingle, kSquare3});
    MosaroComboLayer* layer = openLayer();
    layer->checkGameOver();
    EXPECT_FALSE(layer->bGameOver);
    EXPECT_EQ(pieceOpacity(layer->pendingNodes[0]), SquareGameLayer::kDimmedOpacity);
    EXPECT_EQ(pieceOpacity(layer->pendingNodes[1]), 255);
    EXPECT_EQ(pieceOpacity(layer->pendingNodes[2]), SquareGameLayer::kDimmedOpacity);
    EXPECT_TRUE(MosaroGameManager::validComboModeMatrixData());
    stepSeconds(3.0f);
    EXPECT_EQ(overScreen(layer), nullptr);
    // Row 0 and column 0 are both even, so this is one of the holes, and slot 1 holds the piece
    // that was left undimmed.
    dropPiece(layer, 1, 0, 0);
    EXPECT_TRUE(filled(layer, 0, 0));
}

TEST_F(ClassicGameOverTest, TheGameOverTestWaitsWhileTheBottleEffectRuns) {
    storeGame(holesOnEvenCells(), 200, {kSquare3, kSquare3, kSquare3});
    MosaroComboLayer* layer = openLayer();
    // The flag is set by hand, with no effect running. Board and tray stay the same for both
    // calls, so the flag alone decides between the two results.
    layer->bComboActive = true;
    layer->checkGameOver();
    EXPECT_FALSE(layer->bGameOver);
    layer->bComboActive = false;
    layer->checkGameOver();
    EXPECT_TRUE(layer->bGameOver);
}

struct OverCase {
    const char* name;
    int score;
    int best;
    // Expected only when score is strictly above best: 500 against 300 is a record, 500 against
    // 500 is not. It also decides whether the score is reported and how late the screen opens.
    bool newRecord;
};

TEST_F(ClassicGameOverTest, GameOverClearsTheRecordStoresTheBestAndOpensTheScreenOnTime) {
    const OverCase cases[] = {
        {"new best", 500, 300, true},
        {"equal to the best", 500, 500, false},
        {"nothing scored", 0, 0, false},
    };
    for (const OverCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        addPictures();
        storeGame(holesOnEvenCells(), c.score, {kSquare3, kSquare3, kSquare3});
        MosaroGameManager::playerDataV2.comboMaxScore = c.best;
        MosaroComboLayer* layer = openLayer();
        // A stored score of 0 keeps the cells' record valid only by its cells.
        ASSERT_EQ(layer->score, c.score);
        hostCalls.clear();
        clearEffects();

        layer->checkGameOver();
        EXPECT_TRUE(layer->bGameOver);
        EXPECT_FALSE(MosaroGameManager::validComboModeMatrixData());
        EXPECT_EQ(MosaroGameManager::playerComboMatrixData.score, 0);
        // Index 1 is row 0, column 1, which the stored game had filled, so an empty value here
        // comes from the reset.
        EXPECT_EQ(storedClassicRecord().cells[1], kEmptyCell);  // stored, not only reset in memory
        // Input is refused, and so is the pause button.
        touchBegan(layer->slotCentre(1));
        EXPECT_EQ(layer->selectedNode, nullptr);
        touchEnded(layer->slotCentre(1));
        layer->enterBtnRefresh(nullptr, vm::touchphase::kEnded);
        EXPECT_EQ(pauseDialog(layer), nullptr);

        // The no-move text 0.36 s later (its animation is missing: the sequence goes straight on).
        step(framesFor(0.36f) - 1);
        EXPECT_EQ(countEffect("meiyouyidongfangkuai.mp3"), 0);
        // A single frame between the two counts pins the moment: 0 effects one frame early, 1 on
        // the frame itself. The same pattern is used for the fades and for the screen below.
        step();
        EXPECT_EQ(countEffect("meiyouyidongfangkuai.mp3"), 1);
        EXPECT_EQ(countEffect("gameover.mp3"), 1);
        EXPECT_EQ(MosaroGameManager::TotalScore, c.score);
        EXPECT_EQ(MosaroGameManager::bNewRecord, c.newRecord);
        EXPECT_EQ(MosaroGameManager::playerDataV2.comboMaxScore, std::max(c.score, c.best));
        EXPECT_EQ(hostCallCount("reportScore"), c.newRecord ? 1 : 0);

        // The spiral fade: the i-th filled cell in spiral order starts after 0.1 + 0.05 i s.
        const int n = filledCount(layer);
        ASSERT_EQ(n, 75);
        const MosaroGameElement* first = layer->board[0][1];  // spiral position 1, the first filled
        const MosaroGameElement* last = layer->board[5][4];   // spiral position 99
        ASSERT_NE(last->colorSprite, nullptr);
        // Only filled cells are counted, from i = 0, so the last of 75 has i = 74 and starts at
        // 0.1 + 0.05 x 74 = 3.8 s after the no-move text.
        const int lastStart = framesFor(0.1f + 0.05f * (n - 1));
        step(framesFor(0.1f) - 1);
        EXPECT_EQ(first->colorSprite->getOpacity(), 255);
        step(2);
        EXPECT_LT(first->colorSprite->getOpacity(), 255);
        // framesFor(0.1f) + 1 frames have passed since the text; this step brings the total to
        // lastStart - 1, just before the last cell starts to fade.
        step(lastStart - framesFor(0.1f) - 2);
        EXPECT_EQ(last->colorSprite->getOpacity(), 255);
        step(2);
        EXPECT_LT(last->colorSprite->getOpacity(), 255);
        // The sum of the four steps above; it must be changed together with them, because the wait
        // for the screen is worked out from it.
        int elapsed = lastStart + 1;

        // No advert is ready: the screen opens after the advert check (and the record animation).
        const int adCheck = framesFor(0.1f + 0.05f * n + 0.36f) + framesFor(0.36f);
        // A new record waits 0.36 + 1.0 + 1.8 = 3.16 s after the advert check, any other score
        // only 0.36 s.
        const int opens = adCheck + (c.newRecord ? framesFor(0.36f) + framesFor(1.0f) + framesFor(1.8f)
                                                 : framesFor(0.36f));
        step(opens - elapsed - 1);
        EXPECT_EQ(overScreen(layer), nullptr);
        EXPECT_EQ(countEffect("xinjilu.mp3"), c.newRecord ? 1 : 0);
        step();
        MosaroOverLayer* over = overScreen(layer);
        ASSERT_NE(over, nullptr);
        EXPECT_EQ(over->getOwnerKind(), 0);
        EXPECT_EQ(hostCallCount("showFullAd"), 0);
        // Closes the SetUp at the top of the loop, so the next case does not inherit this one's
        // layer observer.
        TearDown();
    }
}

TEST_F(ClassicGameOverTest, AReadyAdvertComesFirstAndItsCloseOpensTheScreen) {
    storeGame(holesOnEvenCells(), 100, {kSquare3, kSquare3, kSquare3});
    // A best above the score of 100 keeps the record animation, and its longer wait, out of this
    // run.
    MosaroGameManager::playerDataV2.comboMaxScore = 900;
    MosaroComboLayer* layer = openLayer();
    MosaroGameManager::PreparedFullAd = true;
    MosaroGameManager::bReceiveInterstitialAds = true;
    layer->checkGameOver();
    // The advert check falls 0.36 + 4.21 + 0.36 = 4.93 s after the game over, and without an
    // advert the screen would open at about 5.29 s. Six seconds is past both, so a missing screen
    // means it is waiting for the advert to close.
    stepSeconds(6.0f);
    EXPECT_EQ(hostCallCount("showFullAd"), 1);
    EXPECT_EQ(overScreen(layer), nullptr);
    MosaroGameManager::showGameOverLayer();  // the host reports the advert closed
    EXPECT_TRUE(stepUntil([&] { return overScreen(layer) != nullptr; }, framesFor(0.36f) + 1));
}

TEST_F(ClassicGameOverTest, PauseThenMenuThenBackRestoresTheSameGameByteForByte) {
    storeGame(join({rowCells(9, {0, 1, 2, 3}), {{4, 4}, {5, 5}}}), 350, {kBar4Row, kSquare3, kBar3Row}, 80);
    MosaroComboLayer* layer = openLayer();
    dropPiece(layer, 2, 0, 9);  // changes board and score, and the tray gets a fresh piece
    // The points are added by the line check 0.15 s after the drop, so a snapshot taken at once
    // would still hold the old score.
    stepSeconds(2.0f);
    const auto colors = boardColors(layer);
    const auto tray = trayShapes(layer);
    const int score = layer->score;
    ASSERT_GT(score, 350);

    layer->enterBtnRefresh(nullptr, vm::touchphase::kEnded);
    EXPECT_TRUE(layer->bPaused);
    MosaroPauseLayer* pause = pauseDialog(layer);
    ASSERT_NE(pause, nullptr);
    EXPECT_EQ(pause->getOwner(), static_cast<IDialogOwner*>(layer));
    EXPECT_EQ(pause->getOwnerKind(), 0);
    EXPECT_NE(layer->maskLayer, nullptr);
    // The pause button saved the game as it stands.
    {
        const SComboMatrixData& record = MosaroGameManager::playerComboMatrixData;
        EXPECT_EQ(std::vector<int>(record.cells, record.cells + 100), colors);
        EXPECT_EQ(record.score, score);
        // The record keeps whole units only: an energy of 79.6 is stored as 79.
        EXPECT_EQ(record.barValue, static_cast<int>(layer->energy));
        EXPECT_EQ(std::vector<STrayPair>(record.tray, record.tray + 3), tray);
    }

    // Leave for the menu; the screen goes with the scene and saves once more.
    ASSERT_TRUE(screens::goToMainMenu());
    stepSeconds(1.0f);
    EXPECT_EQ(gEnvObj.comboLayer.get(), nullptr);
    // A copy and not a reference, because clearRecordsInMemory below would otherwise wipe the
    // values the reopened game is compared with.
    const SComboMatrixData left = MosaroGameManager::playerComboMatrixData;
    const auto saved = encodeRecord(left);
    EXPECT_EQ(std::vector<int>(left.cells, left.cells + 100), colors);
    EXPECT_EQ(left.score, score);

    // Back again from the store alone.
    MosaroGameManager::clearRecordsInMemory();
    MosaroGameManager::loadData();
    MosaroComboLayer* again = openLayer();
    EXPECT_EQ(boardColors(again), colors);
    EXPECT_EQ(trayShapes(again), tray);
    EXPECT_EQ(again->score, score);
    EXPECT_EQ(again->shownScore, score);
    // The opening frame drains a little; the whole units are those saved.
    EXPECT_NEAR(again->energy, static_cast<float>(left.barValue), 0.02f);
    // The cast to int in the record cuts downwards, so a saved 79 that has drained to 78.99 would
    // be saved as 78 and the byte comparison would fail. Putting the whole value back leaves the
    // drain out of it.
    again->energy = static_cast<float>(left.barValue);
    again->saveMatrixData();
    EXPECT_EQ(encodeRecord(MosaroGameManager::playerComboMatrixData), saved);
}

TEST_F(ClassicGameOverTest, BackgroundDuringGameOverStoresTheRecordsButNotTheBoard) {
    storeGame(holesOnEvenCells(), 100, {kSquare3, kSquare3, kSquare3});
    MosaroComboLayer* layer = openLayer();
    layer->checkGameOver();
    ASSERT_TRUE(layer->bGameOver);
    MosaroGameManager::playerData.gameTimes = 7;  // a change only a save of all records stores

    GameApplication app;
    app.applicationDidEnterBackground();
    SPlayerData stored;
    decodeRecord(vm::KeyValueStore::instance().getData("data"), stored);
    EXPECT_EQ(stored.gameTimes, 7);
    EXPECT_FALSE(MosaroGameManager::validComboModeMatrixData());
    EXPECT_EQ(storedClassicRecord().cells[1], kEmptyCell);
    // The layer still shows all 75 cells, so the empty record proves that the background save
    // passed over the board, not that there was nothing to save.
    EXPECT_EQ(filledCount(layer), 75);
    app.applicationWillEnterForeground();
}

TEST_F(ClassicGameOverTest, BackgroundDuringPlaySavesTheBoard) {
    storeGame({{3, 3}}, 100, {kSingle, kSingle, kSingle});
    MosaroComboLayer* layer = openLayer();
    dropPiece(layer, 0, 6, 6);
    GameApplication app;
    app.applicationDidEnterBackground();
    // Cells are stored row by row, so row 6, column 6 is index 66. The line check has not run yet
    // at this point, so a placed piece must be saved without waiting for it.
    EXPECT_EQ(storedClassicRecord().cells[6 * 10 + 6], layer->board[6][6]->colorIndex);
    EXPECT_EQ(storedClassicRecord().cells[3 * 10 + 3], 2);
    app.applicationWillEnterForeground();
}

TEST_F(ClassicGameOverTest, AfterAGameOverTheNextVisitStartsANewGame) {
    storeGame(holesOnEvenCells(), 100, {kSquare3, kSquare3, kSquare3});
    {
        MosaroComboLayer* layer = openLayer();
        // The menu is opened while the game-over sequence is still running, before its screen has
        // appeared. The inner block ends the use of this pointer, as the layer goes with its
        // scene.
        layer->checkGameOver();
        ASSERT_TRUE(screens::goToMainMenu());
        stepSeconds(1.0f);
    }
    EXPECT_FALSE(MosaroGameManager::validComboModeMatrixData());  // leaving saved nothing
    MosaroComboLayer* layer = openLayer();
    EXPECT_EQ(filledCount(layer), 0);
    EXPECT_EQ(layer->score, 0);
    // A restored game takes touches at once, so this flag also tells a new game from a restored
    // one.
    EXPECT_FALSE(layer->bTouchEnabled);  // the new tray is growing in
}

TEST_F(ClassicGameOverTest, RestartFromTheDialogStartsAFreshGame) {
    storeGame(rowCells(5), 400, {kSingle, kSingle, kSingle}, 90);
    MosaroComboLayer* layer = openLayer();
    // Restarts through the interface that the pause dialog holds as its owner, the way a dialog
    // reaches the layer.
    IDialogOwner* owner = layer;
    owner->restart();
    EXPECT_EQ(layer->score, 0);
    EXPECT_FLOAT_EQ(layer->energy, 0);
    EXPECT_EQ(filledCount(layer), 0);
    // Restarting drops the old record and does not store the fresh board in its place, so leaving
    // no valid saved game is the expected state here.
    EXPECT_FALSE(MosaroGameManager::validComboModeMatrixData());
    EXPECT_FALSE(layer->bTouchEnabled);
    // The tray takes up to 0.5 s to grow in; the extra frame allows for the one on which touches
    // are switched on again.
    EXPECT_TRUE(stepUntil([&] { return layer->bTouchEnabled; }, framesFor(0.5f) + 1));
    ASSERT_EQ(layer->pendingNodes.size(), 3u);
}

}  // namespace
}  // namespace combotest
