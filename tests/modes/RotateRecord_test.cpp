// Rotate mode: saving and restoring with the bottle, the background save, a
// new game, and the game over with its silent "no move" text.
#include "core/GameApplication.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextAtlas.h"
#include "screens/MosaroOverLayer.h"
#include "screens/MosaroPauseLayer.h"
#include "screens/SceneChange.h"
#include "tests/modes/RotateBombFixture.h"

namespace rotatebombtest {
namespace {

using combotest::kBar4Row;
using combotest::kSingle;
using combotest::kSquare3;

// Checks how a rotate game travels between the live layer, the in-memory record and the key-value
// store. A test fills the in-memory record, opens a layer that restores it, changes the game, and
// then saves through the background handler, the pause button or the way out to the menu. The
// results are read back from the store, which shows that the game was really written. A restart
// and a game over go the other way and leave the record invalid, so that a finished game cannot be
// resumed.
class RotateRecordTest : public SquareModeTest {
protected:
    void SetUp() override {
        SquareModeTest::SetUp();
        MosaroGameManager::eCurGameMode = 1;
        addArmatures({"pingzitex", "pingzitexqipan", "nengliangp", "wenzi_4ge"});
    }
    static void storeRotateGame(const std::vector<Cell>& filled, int score, std::initializer_list<Shape> tray,
                                int charges, int energy) {
        SRotateMatrixData& record = MosaroGameManager::playerRotateModeMatrixData;
        // Everything not set below falls back to its default, so no field of an earlier game
        // survives.
        record = SRotateMatrixData{};
        for (const Cell& at : filled) record.cells[at.first * 10 + at.second] = 4;
        record.score = score;
        int i = 0;
        for (const Shape& s : tray) record.tray[i++] = STrayPair{s.group, s.index};
        record.bottleCount = charges;
        record.bottleEnergy = energy;
    }
    static SRotateMatrixData storedRotateRecord() {
        SRotateMatrixData record;
        // Decodes the stored bytes into a separate record, leaving the in-memory one untouched.
        // Tests can therefore wipe that one and still compare what was saved.
        decodeRecord(vm::KeyValueStore::instance().getData("rotatemodematrixdata"), record);
        return record;
    }
};

TEST_F(RotateRecordTest, ARestoredGameGetsItsChargesPointsAndLiquidLevel) {
    storeRotateGame({{2, 3}, {7, 7}}, 480, {kSingle, kBar4Row, kSquare3}, 2, 60);
    MosaroRotateLayer* layer = open<MosaroRotateLayer>();
    EXPECT_EQ(layer->score, 480);
    EXPECT_EQ(layer->bottleCount, 2);
    EXPECT_EQ(layer->bottleEnergy, 60);
    EXPECT_TRUE(isFilled(layer, 2, 3));
    EXPECT_TRUE(isFilled(layer, 7, 7));
    ASSERT_NE(layer->bottleCountLabel, nullptr);
    EXPECT_EQ(layer->bottleCountLabel->getString(), "2");
    EXPECT_EQ(movementOf(layer->bottleArmature), "nlp_nenglmanle");
    // Each restored piece owns its tile, so turning it cannot change the shared shape table.
    for (const MosaroPendingNode* piece : layer->pendingNodes) EXPECT_TRUE(piece->ownsTile);
    // The liquid rises from the bottom of the bottle to its level in 0.25 s.
    ASSERT_NE(layer->liquidArmature, nullptr);
    // Read right after opening, while the liquid is still below its level. The final height above
    // the tray line is 60, equal to the restored energy.
    const float rising = layer->liquidArmature->getPosition().y;
    EXPECT_GE(rising, layer->trayY);
    EXPECT_LT(rising, layer->trayY + 60);
    stepSeconds(0.25f);
    EXPECT_FLOAT_EQ(layer->liquidArmature->getPosition().y, layer->trayY + 60);
}

TEST_F(RotateRecordTest, PauseBackgroundAndLeavingWriteTheSameRecord) {
    storeRotateGame({{2, 3}}, 120, {kSingle, kSingle, kBar4Row}, 1, 40);
    MosaroRotateLayer* layer = open<MosaroRotateLayer>();
    dropOn(layer, 0, 6, 6);
    step(framesFor(0.5f));
    // The placed single adds 10 points to the restored 120.
    ASSERT_EQ(layer->score, 130);
    std::vector<STrayPair> tray;
    // The tray is taken from the live layer because the drop has used a piece and the refill is
    // not known beforehand.
    for (const MosaroPendingNode* p : layer->pendingNodes) tray.push_back({p->tile->group, p->tile->index});

    // The background handler saves a rotate game in play.
    GameApplication app;
    app.applicationDidEnterBackground();
    const SRotateMatrixData background = storedRotateRecord();
    // The dropped block's colour is read from the board, while the restored block at (2, 3) must
    // still have the 4 it was stored with.
    EXPECT_EQ(background.cells[6 * 10 + 6], layer->board[6][6]->colorIndex);
    EXPECT_EQ(background.cells[2 * 10 + 3], 4);
    EXPECT_EQ(background.score, 130);
    EXPECT_EQ(background.bottleCount, 1);
    EXPECT_EQ(background.bottleEnergy, 40);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(background.tray[i], tray[static_cast<size_t>(i)]) << i;
    app.applicationWillEnterForeground();

    // The pause button saves the same record.
    MosaroGameManager::playerRotateModeMatrixData = SRotateMatrixData{};
    // The in-memory record has just been wiped, so a match with the background save proves that
    // the button collected the game from the layer again.
    layer->enterBtnRefresh(nullptr, vm::touchphase::kEnded);
    EXPECT_EQ(storedRotateRecord(), background);
    auto* pause = childOf<MosaroPauseLayer>(layer);
    ASSERT_NE(pause, nullptr);
    EXPECT_EQ(pause->getOwnerKind(), 1);
    EXPECT_NE(layer->maskLayer, nullptr);

    // Leaving saves it too.
    MosaroGameManager::playerRotateModeMatrixData = SRotateMatrixData{};
    ASSERT_TRUE(screens::goToMainMenu());
    // Gives the scene change time to finish. The layer is gone by then, so the record must have
    // been written on the way out.
    stepSeconds(1.0f);
    EXPECT_EQ(gEnvObj.rotateLayer.get(), nullptr);
    EXPECT_EQ(storedRotateRecord(), background);
}

TEST_F(RotateRecordTest, ANewGameEmptiesTheBottleButKeepsRotationArmed) {
    storeRotateGame({{2, 3}}, 120, {kSingle, kSingle, kSingle}, 2, 70);
    MosaroRotateLayer* layer = open<MosaroRotateLayer>();
    tap(layer->bottlePos);
    ASSERT_TRUE(layer->bRotateArmed);
    IDialogOwner* owner = layer;
    owner->restart();
    // The tap had already taken the charges from 2 to 1; the restart removes the remaining one and
    // the 70 points of energy. The armed state is not part of what it empties.
    EXPECT_EQ(layer->bottleCount, 0);
    EXPECT_EQ(layer->bottleEnergy, 0);
    EXPECT_EQ(layer->score, 0);
    EXPECT_TRUE(layer->bRotateArmed);
    EXPECT_EQ(movementOf(layer->bottleArmature), "nlp_changtai");
    EXPECT_FALSE(MosaroGameManager::validRotateMatrixData());
}

TEST_F(RotateRecordTest, GameOverShowsTheTextSilentlyAndKeepsItUpThroughTheSequence) {
    // A best of 100 lies below the 300 of the stored game, so this ending has to count as a new
    // record.
    MosaroGameManager::playerData.gameMaxScore = 100;
    // With every even cell free and the others filled, no 3 x 3 square fits anywhere, so the tray
    // has no move.
    storeRotateGame(evenHoles(), 300, {kSquare3, kSquare3, kSquare3}, 1, 50);
    MosaroRotateLayer* layer = open<MosaroRotateLayer>();
    clearEffects();
    layer->checkGameOver();
    ASSERT_TRUE(layer->bGameOver);
    EXPECT_FALSE(MosaroGameManager::validRotateMatrixData());  // reset at once
    // The record's score is gone at once, yet the sequence still reports 300 further down, so it
    // must not take the final score from the record.
    EXPECT_EQ(MosaroGameManager::playerRotateModeMatrixData.score, 0);

    step(framesFor(0.36f) + 1);
    ASSERT_NE(layer->praiseArmature, nullptr);
    EXPECT_TRUE(layer->praiseArmature->isVisible());
    EXPECT_EQ(movementOf(layer->praiseArmature), "wenzinomove_en");
    // The text appears without its sound in this mode; the classic screen plays this effect once.
    EXPECT_EQ(countEffect("meiyouyidongfangkuai.mp3"), 0);
    ASSERT_TRUE(stepUntil([] { return countEffect("gameover.mp3") == 1; }, 240));
    EXPECT_TRUE(layer->praiseArmature->isVisible());
    EXPECT_EQ(MosaroGameManager::TotalScore, 300);
    EXPECT_TRUE(MosaroGameManager::bNewRecord);
    EXPECT_EQ(MosaroGameManager::playerData.gameMaxScore, 300);

    ASSERT_TRUE(stepUntil([&] { return childOf<MosaroOverLayer>(layer) != nullptr; }, 900));
    EXPECT_EQ(childOf<MosaroOverLayer>(layer)->getOwnerKind(), 1);

    // An ended game is not saved by the background handler.
    GameApplication app;
    // Going to the background after the end must not write the finished game back as one that can
    // be resumed.
    app.applicationDidEnterBackground();
    EXPECT_FALSE(MosaroGameManager::validRotateMatrixData());
    app.applicationWillEnterForeground();
}

}  // namespace
}  // namespace rotatebombtest
