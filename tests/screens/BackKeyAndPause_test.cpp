// The back key (Escape) on the game screens and their dialogs, and what an
// open pause dialog does to the game behind it: the game stands still, and
// nothing of it draws over the dialog.
#include <gtest/gtest.h>

#include "engine/store/KeyValueStore.h"

#include <functional>
#include <string>

#include "engine/actions/Actions.h"
#include "engine/input/KeyboardDispatcher.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "hex/MosaroGameLayer_Hex.h"
#include "modes/MosaroComboLayer.h"
#include "modes/MosaroGameLayer_Bomb.h"
#include "modes/MosaroRotateLayer.h"
#include "screens/MosaroMainMenuLayer.h"
#include "screens/MosaroOverLayer.h"
#include "screens/MosaroPauseLayer.h"
#include "tests/screens/ScreenFixture.h"

namespace {

using screentest::ScreenFixture;

class BackKeyTest : public ScreenFixture {
protected:
    // Looks at direct children only and returns the first of type T. Null means there is none,
    // which the tests read as a closed dialog.
    template <class T>
    T* childOf(vm::Node* layer) {
        for (vm::Node* child : layer->getChildren())
            if (auto* t = dynamic_cast<T*>(child)) return t;
        return nullptr;
    }
    // Sends the press and its release before a single step, so one call is one full tap of the
    // key.
    void backKey() {
        vm::Director::getInstance()->getKeyboardDispatcher().keyPressed(vm::keycode::kBack);
        vm::Director::getInstance()->getKeyboardDispatcher().keyReleased(vm::keycode::kBack);
        step();
    }
};

// Holds a factory instead of a finished layer, so each game is built in its own round, after the
// guide value is set.
struct GameCase {
    const char* name;
    std::function<vm::Layer*()> make;
};

TEST_F(BackKeyTest, BackKeyPausesEachGameAndResumesIt) {
    const GameCase games[] = {
        {"classic", [] { return static_cast<vm::Layer*>(MosaroComboLayer::create()); }},
        {"rotate", [] { return static_cast<vm::Layer*>(MosaroRotateLayer::create()); }},
        {"bomb", [] { return static_cast<vm::Layer*>(MosaroGameLayer_Bomb::create()); }},
        {"hex", [] { return static_cast<vm::Layer*>(MosaroGameLayer_Hex::create()); }},
    };
    // Past the tutorial, whose pause button is out of reach (KeyTurnTest).
    vm::KeyValueStore::instance().setInt("guide", 1);
    for (const GameCase& g : games) {
        SCOPED_TRACE(g.name);
        vm::Layer* game = g.make();
        ASSERT_NE(game, nullptr);
        runInScene(game);
        step(2);
        backKey();
        MosaroPauseLayer* pause = childOf<MosaroPauseLayer>(game);
        ASSERT_NE(pause, nullptr) << "the back key opens the pause dialog";
        EXPECT_EQ(pause->getLocalZOrder(), screens::kDialogZ);
        // The same key now has to reach the dialog, or the game behind it, and undo the pause.
        backKey();
        step();
        EXPECT_EQ(childOf<MosaroPauseLayer>(game), nullptr) << "and closes it again";
        // The flag and the mask are members of SquareGameLayer; a game of another type skips these
        // two checks.
        if (auto* square = dynamic_cast<SquareGameLayer*>(game)) {
            EXPECT_FALSE(square->bPaused);
            EXPECT_EQ(square->maskLayer, nullptr);
        }
        // Comparing pointers shows that the key neither left the game nor put a new one in its
        // place.
        EXPECT_EQ(screenOf<vm::Layer>(vm::Director::getInstance()->getRunningScene()), game) << "still in the game";
    }
}

TEST_F(BackKeyTest, BackKeyOnTheGameOverScreenGoesHomeWithoutPausing) {
    MosaroComboLayer* game = MosaroComboLayer::create();
    runInScene(game);
    step(2);
    MosaroGameManager::TotalScore = 10;
    dynamic_cast<IGameLayerHooks*>(game)->showGameOverLayer();
    step(30);
    ASSERT_NE(childOf<MosaroOverLayer>(game), nullptr);
    // Going home replaces the scene that holds the game; this reference keeps the layer alive so
    // its children can still be searched afterwards.
    vm::RefPtr<vm::Node> held(game);
    backKey();
    EXPECT_EQ(childOf<MosaroPauseLayer>(game), nullptr);
    EXPECT_NE(screenOf<MosaroMainMenuLayer>(settledScene()), nullptr);
}

TEST_F(BackKeyTest, BackKeyOnTheMenuDoesNothing) {
    MosaroMainMenuLayer* menu = MosaroMainMenuLayer::create();
    runInScene(menu);
    step(2);
    backKey();
    EXPECT_TRUE(sceneUnchanged());
    EXPECT_EQ(screenOf<MosaroMainMenuLayer>(vm::Director::getInstance()->getRunningScene()), menu);
}

TEST_F(BackKeyTest, PausedGameStandsStillUnderItsDialogAndGoesOnAfter) {
    MosaroComboLayer* game = MosaroComboLayer::create();
    runInScene(game);
    step(2);
    // A flying effect at the game's highest z-order (the falling blocks').
    vm::ColorLayer* effect = vm::ColorLayer::create({255, 255, 0, 255}, 20, 20);
    game->addChild(effect, 6666);
    effect->runAction(vm::MoveBy::create(1.0f, vm::Vec2(300, 0)));
    int timedSteps = 0;
    // This timer and the effect's move are separate actions on two nodes, the game and its child,
    // so the pause has to stop both.
    game->runAction(vm::Sequence::create({vm::Delay::create(0.5f),
                                         vm::CallFunction::create([&] { ++timedSteps; })}));
    // The final check counts these 15 steps as a quarter of a second: the effect has covered 75 of
    // its 300 units, and the timer still has 0.25 s to go.
    step(15);
    const float x = effect->getPosition().x;

    game->enterBtnRefresh(nullptr, vm::touchphase::kEnded);
    step();
    MosaroPauseLayer* pause = childOf<MosaroPauseLayer>(game);
    ASSERT_NE(pause, nullptr);
    // Two seconds outlast both the one-second move and the half-second delay, so either would have
    // finished if it still ran.
    stepSeconds(2.0f);
    EXPECT_FLOAT_EQ(effect->getPosition().x, x) << "effects stop while paused";
    EXPECT_EQ(timedSteps, 0) << "timed steps wait";

    // Drawing order: the effect lies under the dimming and the dialog.
    int effectAt = -1, maskAt = -1;
    const auto& frame = renderer().lastFrame();
    // The index in the frame serves as the drawing order, and a later match overwrites an earlier
    // one, so the last draw of each node is compared.
    for (size_t i = 0; i < frame.size(); ++i) {
        if (frame[i].source == effect) effectAt = int(i);
        if (frame[i].source == game->maskLayer) maskAt = int(i);
    }
    // An index still at -1 means the node was not drawn. Without this check a missing effect would
    // pass the comparison below, since -1 is less than any mask index.
    ASSERT_GE(effectAt, 0);
    ASSERT_GE(maskAt, 0);
    EXPECT_LT(effectAt, maskAt) << "nothing of the game draws over an open dialog";

    backKey();
    // One second covers what was left of both actions: 0.25 s of the delay and 0.75 s of the move.
    stepSeconds(1.0f);
    EXPECT_EQ(timedSteps, 1);
    // The remaining three quarters of the move are 225 units, counted from where the effect stood
    // when paused. A move that had run on or started over would end elsewhere.
    EXPECT_NEAR(effect->getPosition().x, x + 300.0f * 0.75f, 1.0f) << "the effect goes on from where it stood";
}

TEST_F(BackKeyTest, RestartFromThePauseDialogLeavesNoFrozenGame) {
    MosaroComboLayer* game = MosaroComboLayer::create();
    runInScene(game);
    step(2);
    game->enterBtnRefresh(nullptr, vm::touchphase::kEnded);
    step();
    MosaroPauseLayer* pause = childOf<MosaroPauseLayer>(game);
    ASSERT_NE(pause, nullptr);
    pause->onBtnRestart(nullptr, vm::touchphase::kEnded);
    step();
    // A new action on the same layer serves as the probe: its callback runs only if the layer's
    // actions are going again after the restart.
    int ran = 0;
    game->runAction(vm::CallFunction::create([&] { ++ran; }));
    step(2);
    EXPECT_EQ(ran, 1);
}

TEST_F(BackKeyTest, DialogDimmingCoversTheWholeScreenOfAnyShape) {
    vm::FileUtils::instance().setSearchPaths({"effect"});  // the pack's dimming pictures
    // One frame has the design's own shape, one is wider than tall and one is taller and narrower.
    for (vm::Size frame : {vm::Size(720, 1280), vm::Size(1280, 720), vm::Size(1080, 2340)}) {
        SCOPED_TRACE(testing::Message() << frame.width << "x" << frame.height);
        vm::Director::getInstance()->setFrameSize(int(frame.width), int(frame.height));
        vm::Director::getInstance()->setDesignResolutionSize(720, 1280, vm::ResolutionPolicy::FixedWidth);
        // Read back for each frame, since the visible size may differ from the 720x1280 design
        // size.
        const vm::Size visible = vm::Director::getInstance()->getVisibleSize();
        vm::Layer* game = vm::Layer::create();
        runInScene(game);
        MosaroPauseLayer* pause = MosaroPauseLayer::create();
        // The dialog is added straight to a plain layer, with no game to pause, so its own mask
        // has to do the covering.
        game->addChild(pause, screens::kDialogZ);
        step();
        ASSERT_NE(pause->getMask(), nullptr);
        const vm::Size s = pause->getMask()->getContentSize();
        // Converts two opposite corners of the mask to world space, so its position and scale
        // count and not just its content size. Half a unit of slack at each edge allows for
        // rounding.
        const vm::Vec2 a = pause->getMask()->convertToWorldSpace(vm::Vec2());
        const vm::Vec2 b = pause->getMask()->convertToWorldSpace(vm::Vec2(s.width, s.height));
        EXPECT_LE(a.x, 0.5f);
        EXPECT_LE(a.y, 0.5f);
        EXPECT_GE(b.x, visible.width - 0.5f);
        EXPECT_GE(b.y, visible.height - 0.5f);
    }
}

}  // namespace
