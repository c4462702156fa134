// The keyboard and pad turn on the square screens: it plays through the
// screen's touch handlers, so a chosen piece lifts with the pick-up sound,
// the arrows carry the landing preview, a drop lands or is refused as a
// finger's would, Escape puts a piece back and then pauses, nothing goes
// through while the pause dialog is up, a game that ends under the held
// piece takes it back, the rotate keys arm the bottle and turn a piece, and
// the hint shows for two seconds and is counted.
#include <gtest/gtest.h>

#include "engine/store/KeyValueStore.h"

#include "core/HintTally.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/Button.h"
#include "engine/input/ControllerDispatcher.h"
#include "engine/input/KeyboardDispatcher.h"
#include "modes/KeyTurnDriver.h"
#include "modes/MosaroComboLayer.h"
#include "modes/MosaroRotateLayer.h"
#include "screens/MosaroPauseLayer.h"
#include "tutorial/MosaroGuideManager.h"
#include "tests/screens/PauseRestart.h"
#include "square/MosaroGameElement.h"
#include "square/MosaroPendingNode.h"
#include "tests/modes/RotateBombFixture.h"

namespace combotest {
namespace {

using keyturn::Step;

class KeyTurnTest : public rotatebombtest::SquareModeTest {
protected:
    void key(int code) {
        vm::Director::getInstance()->getKeyboardDispatcher().keyPressed(code);
        step();
        vm::Director::getInstance()->getKeyboardDispatcher().keyReleased(code);
        step();
    }
    void pad(int button) {
        vm::Director::getInstance()->getControllerDispatcher().buttonPressed(button);
        step();
        vm::Director::getInstance()->getControllerDispatcher().buttonReleased(button);
        step();
    }
    static int markedCells(SquareGameLayer* layer) {
        int n = 0;
        for (int r = 0; r < 10; ++r)
            for (int c = 0; c < 10; ++c)
                if (MosaroGameElement* cell = layer->cellAt(r, c); cell && cell->isMarked) ++n;
        return n;
    }
    template <class Layer>
    Layer* openReady() {
        Layer* layer = open<Layer>();
        stepUntil([&] { return layer->bTouchEnabled; }, 120);
        return layer;
    }
};

TEST_F(KeyTurnTest, ArrowsCarryThePreviewAndReturnLandsThePieceWhereAFingerWould) {
    storeGame({}, 0, {kSingle, kBar3Row, kSquare3});
    auto* layer = openReady<MosaroComboLayer>();
    KeyTurnDriver* keys = KeyTurnDriver::of(layer);
    ASSERT_NE(keys, nullptr);
    clearEffects();
    key(vm::keycode::digit(2));
    EXPECT_EQ(layer->selectedNode, layer->pendingNodes[1]);
    EXPECT_EQ(countEffect("fangkuaidianji.mp3"), 1);
    const auto shape = layer->pendingNodes[1]->plainShape();
    EXPECT_EQ(markedCells(layer), shape.cellCount());  // the landing shows at once
    const int row = keys->cursorRow(), col = keys->cursorCol();
    key(vm::keycode::kDown);
    key(vm::keycode::kRight);
    EXPECT_EQ(keys->cursorRow(), row + 1);
    EXPECT_EQ(keys->cursorCol(), col + 1);
    for (const auto& o : shape) EXPECT_TRUE(layer->cellAt(row + 1 + o.dr, col + 1 + o.dc)->isMarked);
    key(vm::keycode::kReturn);
    step(framesFor(0.5f));
    EXPECT_EQ(countEffect("fangkuailuodaoqian.mp3"), 1);
    for (const auto& o : shape) EXPECT_TRUE(filled(layer, row + 1 + o.dr, col + 1 + o.dc));
    EXPECT_EQ(layer->selectedNode, nullptr);
    EXPECT_FALSE(keys->fingerDown());
}

TEST_F(KeyTurnTest, ARefusedDropFliesBackWithTheRefusalSound) {
    storeGame({{4, 4}}, 0, {kSingle, kSingle, kSingle});  // the cursor starts on (4, 4)
    auto* layer = openReady<MosaroComboLayer>();
    clearEffects();
    key(vm::keycode::digit(1));
    key(vm::keycode::kSpace);
    step(framesFor(0.5f));
    EXPECT_EQ(countEffect("fangkuaianxiasongkai.mp3"), 1);
    EXPECT_EQ(layer->pendingNodes.size(), 3u);
    EXPECT_EQ(layer->selectedNode, nullptr);
    EXPECT_EQ(markedCells(layer), 0);
}

TEST_F(KeyTurnTest, EscapePutsThePieceBackThenPausesAndTheDialogKeepsTheKeys) {
    storeGame({}, 0, {kSingle, kSingle, kSingle});
    auto* layer = openReady<MosaroComboLayer>();
    key(vm::keycode::digit(3));
    ASSERT_NE(layer->selectedNode, nullptr);
    key(vm::keycode::kBack);
    EXPECT_EQ(layer->selectedNode, nullptr);
    EXPECT_EQ(layer->pendingNodes.size(), 3u);
    EXPECT_FALSE(layer->bPaused);
    key(vm::keycode::kBack);
    EXPECT_TRUE(layer->bPaused);
    bool paused = false;
    for (vm::Node* child : layer->getChildren()) paused = paused || dynamic_cast<MosaroPauseLayer*>(child);
    EXPECT_TRUE(paused);
    key(vm::keycode::digit(1));
    pad(vm::padbutton::kRightShoulder);
    EXPECT_EQ(layer->selectedNode, nullptr);
}

// In the tutorial the overlay keeps the pause button out of reach: Escape
// and the pad's Start do not pause either.
TEST_F(KeyTurnTest, TheTutorialCannotBePausedFromTheKeysWhenItsButtonIsOutOfReach) {
    vm::KeyValueStore::instance().setInt("guide", 0);
    auto* layer = open<MosaroComboLayer>();
    stepSeconds(1.0f);
    ASSERT_TRUE(layer->guideRunning());
    key(vm::keycode::kBack);
    key(vm::keycode::kBack);
    pad(vm::padbutton::kStart);
    EXPECT_FALSE(layer->bPaused);
    for (vm::Node* child : layer->getChildren()) EXPECT_EQ(dynamic_cast<MosaroPauseLayer*>(child), nullptr);
}

// In the tutorial the keys pick up only the guided piece, lifted over the
// step's cells (the middle bar over the gap in column 5), so 2 and Return
// fill the gap; the pad's shoulders pick up the same piece.
TEST_F(KeyTurnTest, InTheTutorialTheGuidedPieceLiftsOverTheGapAndReturnFillsIt) {
    for (const bool pad : {false, true}) {
        SCOPED_TRACE(pad ? "pad" : "keys");
        MosaroGuideManager::getInstance()->resetGuide();
        vm::KeyValueStore::instance().setInt("guide", 0);
        auto* layer = open<MosaroComboLayer>();
        stepSeconds(1.0f);
        ASSERT_TRUE(layer->guideRunning());
        KeyTurnDriver* keys = KeyTurnDriver::of(layer);
        ASSERT_NE(keys, nullptr);
        if (!pad) {
            key(vm::keycode::digit(1));  // not the guided piece
            EXPECT_EQ(layer->selectedNode, nullptr);
            key(vm::keycode::digit(2));
        } else {
            this->pad(vm::padbutton::kRightShoulder);
        }
        ASSERT_EQ(layer->selectedNode, layer->pendingNodes[1]);
        // The bar's top block over the gap's top cell.
        EXPECT_EQ(keys->cursorRow(), 5);
        EXPECT_EQ(keys->cursorCol(), 5) << "over the gap";
        stepSeconds(0.3f);
        if (!pad)
            key(vm::keycode::kReturn);
        else
            this->pad(vm::padbutton::kA);
        stepSeconds(0.5f);
        EXPECT_TRUE(MosaroGuideManager::getInstance()->steps()[0].done);
        runInScene(vm::Node::create());
    }
    MosaroGuideManager::getInstance()->resetGuide();
}

TEST_F(KeyTurnTest, TheGamepadChoosesMovesAndDrops) {
    storeGame({}, 0, {kSingle, kSingle, kSingle});
    auto* layer = openReady<MosaroComboLayer>();
    KeyTurnDriver* keys = KeyTurnDriver::of(layer);
    pad(vm::padbutton::kRightShoulder);
    EXPECT_EQ(keys->chosenSlot(), 0);
    pad(vm::padbutton::kLeftShoulder);  // round to the last piece
    EXPECT_EQ(keys->chosenSlot(), 2);
    EXPECT_EQ(layer->selectedNode, layer->pendingNodes[2]);
    vm::Director::getInstance()->getControllerDispatcher().stickMoved(0, -1);  // up
    step();
    vm::Director::getInstance()->getControllerDispatcher().stickMoved(0, 0);
    step();
    const int row = keys->cursorRow(), col = keys->cursorCol();
    pad(vm::padbutton::kA);
    step(framesFor(0.5f));
    EXPECT_TRUE(filled(layer, row, col));
    EXPECT_EQ(row, 3);
}

TEST_F(KeyTurnTest, AGameThatEndsUnderTheHeldPieceTakesItBack) {
    storeGame({}, 0, {kSingle, kSingle, kSingle});
    auto* layer = openReady<MosaroComboLayer>();
    KeyTurnDriver* keys = KeyTurnDriver::of(layer);
    key(vm::keycode::digit(1));
    ASSERT_TRUE(keys->fingerDown());
    layer->bGameOver = true;  // as the game-over test leaves it
    step();
    EXPECT_FALSE(keys->fingerDown());
    EXPECT_EQ(layer->selectedNode, nullptr);
    key(vm::keycode::digit(1));  // nothing more is taken
    EXPECT_EQ(layer->selectedNode, nullptr);
}

TEST_F(KeyTurnTest, TheHintShowsForTwoSecondsAndIsCounted) {
    storeGame(rowCells(9, {9}), 0, {kSingle, kSquare3, kSquare3});
    auto* layer = openReady<MosaroComboLayer>();
    KeyTurnDriver* keys = KeyTurnDriver::of(layer);
    hinttally::reset();
    key(vm::keycode::letter('H'));
    EXPECT_TRUE(keys->hintShown());
    EXPECT_EQ(hinttally::count(), 1);
    step(framesFor(1.8f));
    EXPECT_TRUE(keys->hintShown());
    step(framesFor(0.4f));
    EXPECT_FALSE(keys->hintShown());
    key(vm::keycode::letter('H'));
    EXPECT_EQ(hinttally::count(), 2);
}

// Hints count per game from the game's own start: a restart from the pause
// dialog begins a new count whatever the score was (a game still at 0
// included), and a game that is only decided keeps its count for the
// game-over screen.
TEST_F(KeyTurnTest, HintsCountFromTheStartOfEachGame) {
    for (const int score : {0, 300}) {
        SCOPED_TRACE(score);
        SetUp();
        storeGame(rowCells(9, {9}), score, {kSingle, kSquare3, kSquare3});
        auto* layer = openReady<MosaroComboLayer>();
        key(vm::keycode::letter('H'));
        step(framesFor(2.2f));
        key(vm::keycode::letter('H'));
        ASSERT_EQ(hinttally::count(), 2);
        layer->enterBtnRefresh(nullptr, vm::touchphase::kEnded);
        MosaroPauseLayer* pause = pauserestart::pauseDialogOf(layer);
        ASSERT_NE(pause, nullptr);
        EXPECT_EQ(pauserestart::pressRestartAndAgree(pause), score > 0) << "only a game with points asks first";
        step(framesFor(1.0f));
        EXPECT_EQ(hinttally::count(), 0) << "the hints of the game before";
        key(vm::keycode::letter('H'));
        EXPECT_EQ(hinttally::count(), 1);
        layer->bGameOver = true;  // decided: the count stays for the game-over screen
        step(3);
        EXPECT_EQ(hinttally::count(), 1);
        TearDown();
    }
}

// Both hands mean the same things: every intent of the pad has a key (the
// pad's Start is Escape with nothing held), and the keys the hex board adds
// are the only ones without a button.
TEST_F(KeyTurnTest, TheKeyAndPadMapsShareTheirIntents) {
    using Intent = KeyTurnDriver::Intent;
    const std::pair<int, int> sameIntent[] = {
        {vm::keycode::kTab, vm::padbutton::kRightShoulder}, {vm::keycode::kLeft, vm::padbutton::kLeft},
        {vm::keycode::kRight, vm::padbutton::kRight},       {vm::keycode::kUp, vm::padbutton::kUp},
        {vm::keycode::kDown, vm::padbutton::kDown},         {vm::keycode::kReturn, vm::padbutton::kA},
        {vm::keycode::kBack, vm::padbutton::kB},            {vm::keycode::letter('R'), vm::padbutton::kX},
        {vm::keycode::letter('B'), vm::padbutton::kY},      {vm::keycode::letter('H'), vm::padbutton::kBack},
    };
    for (const auto& [key, button] : sameIntent) {
        ASSERT_TRUE(KeyTurnDriver::intentOfKey(key).has_value()) << key;
        EXPECT_EQ(KeyTurnDriver::intentOfKey(key), KeyTurnDriver::intentOfPadButton(button)) << key << " / " << button;
    }
    EXPECT_EQ(KeyTurnDriver::intentOfPadButton(vm::padbutton::kStart), Intent::Pause);
    EXPECT_EQ(KeyTurnDriver::intentOfKey(vm::keycode::kPageUp), Intent::MoveUpRight);
    EXPECT_EQ(KeyTurnDriver::intentOfKey(vm::keycode::letter('Q')), std::nullopt);
    EXPECT_EQ(KeyTurnDriver::intentOfPadButton(vm::padbutton::kNone), std::nullopt);
}

TEST_F(KeyTurnTest, LeavingWhileTheHintShowsLeavesNothingBehind) {
    // The same visit with and without a hint on screen when it ends.
    auto visit = [&](bool hint) {
        storeGame(rowCells(9, {9}), 0, {kSingle, kSquare3, kSquare3});
        auto* layer = openReady<MosaroComboLayer>();
        if (hint) key(vm::keycode::letter('H'));
        EXPECT_EQ(KeyTurnDriver::of(layer)->hintShown(), hint);
        runInScene(vm::Layer::create());  // the screen goes mid-hint
        step(2);
        vm::AutoreleasePool::instance().drain();
        return vm::Ref::liveObjectCount() - static_cast<int64_t>(vm::TextureCache::instance().count());
    };
    visit(false);  // caches filled
    const int64_t without = visit(false);
    EXPECT_EQ(visit(true), without);
}

class RotateKeysTest : public KeyTurnTest {
protected:
    void SetUp() override {
        KeyTurnTest::SetUp();
        MosaroGameManager::eCurGameMode = 1;
        addArmatures({"pingzitex", "pingzitexqipan", "nengliangp", "xinshou_shou1", "wenzi_4ge", "lianyi"});
    }
    MosaroRotateLayer* openWithCharge() {
        SRotateMatrixData& record = MosaroGameManager::playerRotateModeMatrixData;
        record = SRotateMatrixData{};
        record.score = 10;
        record.tray[0] = STrayPair{kBar3Row.group, kBar3Row.index};
        record.tray[1] = record.tray[2] = STrayPair{kSingle.group, kSingle.index};
        record.bottleCount = 1;
        return openReady<MosaroRotateLayer>();
    }
};

TEST_F(RotateKeysTest, BArmsTheBottleRTurnsTheChosenPieceAndAnArmedDropWaitsForTheHold) {
    auto* layer = openWithCharge();
    KeyTurnDriver* keys = KeyTurnDriver::of(layer);
    key(vm::keycode::letter('R'));  // not armed: nothing turns
    EXPECT_EQ(layer->pendingNodes[0]->plainShape().cellCount(), 3);
    const auto before = layer->pendingNodes[0]->plainShape();
    key(vm::keycode::letter('B'));
    ASSERT_TRUE(layer->bRotateArmed);
    EXPECT_EQ(layer->bottleCount, 0);
    key(vm::keycode::digit(1));
    EXPECT_EQ(layer->selectedNode, layer->pendingNodes[0]);  // chosen, not lifted
    key(vm::keycode::letter('R'));
    const auto after = layer->pendingNodes[0]->plainShape();
    EXPECT_NE(after.offset(1).dr, before.offset(1).dr);  // the row of three is a column now
    EXPECT_TRUE(layer->bRotateArmed);

    // An armed drop: the piece lifts after the hold, then lands.
    key(vm::keycode::digit(2));
    key(vm::keycode::kReturn);
    EXPECT_TRUE(keys->dropPending());
    step(framesFor(MosaroRotateLayer::kHoldSeconds + 0.2f));
    EXPECT_FALSE(keys->fingerDown());
    EXPECT_FALSE(layer->bRotateArmed);  // the first drop after a held lift disarms
    EXPECT_EQ(layer->pendingNodes.size(), 3u);  // refilled
}

}  // namespace
}  // namespace combotest
