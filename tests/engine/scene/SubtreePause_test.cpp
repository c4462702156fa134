// Freezing part of a scene: updates, timers, actions, animations' and
// emitters' updates stop under the paused node, the spared subtree goes on,
// and everything continues from where it stood once resumed.
#include <gtest/gtest.h>

#include "engine/actions/Actions.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/SubtreePause.h"
#include "tests/support/HeadlessEngine.h"

using namespace vm;

namespace {

class Ticker : public Node {
public:
    VM_CREATE_FUNC(Ticker)
    bool init() override {
        // Registered in init(), so every Ticker made through create() counts without further
        // setup.
        scheduleUpdate();
        return true;
    }
    void update(float) override { ++ticks; }
    int ticks = 0;
};

class SubtreePause : public testsupport::HeadlessEngine {};

TEST_F(SubtreePause, FreezesAllButTheSparedDialogAndGoesOnWhereItStood) {
    Layer* game = Layer::create();
    Ticker* effect = Ticker::create();
    Node* mover = Node::create();
    Ticker* stencilTicker = Ticker::create();
    // The stencil is handed to the clipping node instead of being added with addChild(), so a
    // pause that followed only added children could miss it.
    ClippingNode* clip = ClippingNode::create(stencilTicker);
    game->addChild(effect);
    game->addChild(mover);
    game->addChild(clip);
    runInScene(game);
    mover->runAction(MoveBy::create(1.0f, Vec2(60, 0)));
    int timerRuns = 0;
    game->schedule([&](float) { ++timerRuns; }, 0.0f, "tick");
    step(30);  // half the move
    const float half = mover->getPosition().x;
    // One frame moves the node by 60 / 60 = 1, so the tolerance allows for a frame more or less at
    // the start.
    EXPECT_NEAR(half, 30, 1.5);

    Ticker* dialog = Ticker::create();
    Ticker* dialogChild = Ticker::create();
    dialog->addChild(dialogChild);
    // The dialog hangs below the very node that gets paused, so the pause has to leave out a
    // branch inside its own subtree.
    game->addChild(dialog, 1000);
    pauseSubtree(game, dialog);
    // Read after the pause with no frame in between, which is why the checks below can ask for
    // exact counts.
    const int effectTicks = effect->ticks, stencilTicks = stencilTicker->ticks, timer = timerRuns;
    const int dialogTicks = dialog->ticks;
    step(120);
    EXPECT_EQ(effect->ticks, effectTicks);
    EXPECT_EQ(stencilTicker->ticks, stencilTicks) << "a clipping node's stencil is frozen too";
    EXPECT_EQ(timerRuns, timer);
    EXPECT_FLOAT_EQ(mover->getPosition().x, half);
    EXPECT_EQ(dialog->ticks, dialogTicks + 120) << "the dialog itself keeps running";
    EXPECT_GT(dialogChild->ticks, 100);

    resumeSubtree(game, dialog);
    // 30 frames before the pause and 30 now make up the full second; the 120 frozen ones must not
    // count towards the move.
    step(30);
    EXPECT_EQ(effect->ticks, effectTicks + 30);
    EXPECT_NEAR(mover->getPosition().x, 60, 0.01) << "the move ends where it would have";
    EXPECT_EQ(timerRuns, timer + 30);
}

// Two pauses over the same nodes: the first resume does not unpause what the
// second still holds, and the node runs again only after both resumes.
TEST_F(SubtreePause, PausesNestAndEachHoldsUntilItsOwnResume) {
    Layer* game = Layer::create();
    Ticker* effect = Ticker::create();
    game->addChild(effect);
    Ticker* dialog = Ticker::create();
    game->addChild(dialog, 1000);
    runInScene(game);
    pauseSubtree(game, dialog);   // the dialog freezes its game
    pauseSubtree(effect);         // something else holds one effect as well
    EXPECT_EQ(pausesOver(effect), 2);
    EXPECT_EQ(pausesOver(dialog), 0);
    const int ticks = effect->ticks;
    resumeSubtree(game, dialog);
    step(10);
    EXPECT_EQ(effect->ticks, ticks) << "resumed while another pause still held it";
    EXPECT_EQ(pausesOver(effect), 1);
    resumeSubtree(effect);
    step(10);
    EXPECT_EQ(effect->ticks, ticks + 10);
    // A resume without its pause changes nothing.
    pauseSubtree(game);
    resumeSubtree(effect);
    step(5);
    EXPECT_EQ(effect->ticks, ticks + 10);
    resumeSubtree(game);
    step(5);
    EXPECT_EQ(effect->ticks, ticks + 15);
}

// What is added under a frozen subtree, or started on a frozen node, waits
// with it; the spared dialog's new children run.
TEST_F(SubtreePause, WhatIsAddedOrStartedUnderAFrozenSubtreeIsFrozen) {
    Layer* game = Layer::create();
    Node* board = Node::create();
    game->addChild(board);
    Ticker* dialog = Ticker::create();
    game->addChild(dialog, 1000);
    runInScene(game);
    pauseSubtree(game, dialog);
    Ticker* added = Ticker::create();
    board->addChild(added);
    Node* mover = Node::create();
    board->addChild(mover);
    mover->runAction(MoveBy::create(0.5f, Vec2(30, 0)));
    int late = 0;
    game->scheduleOnce([&](float) { ++late; }, 0.1f, "late");
    Ticker* dialogChild = Ticker::create();
    dialog->addChild(dialogChild);
    step(60);
    EXPECT_EQ(added->ticks, 0);
    EXPECT_FLOAT_EQ(mover->getPosition().x, 0);
    EXPECT_EQ(late, 0);
    EXPECT_GT(dialogChild->ticks, 50);
    resumeSubtree(game, dialog);
    step(60);
    EXPECT_EQ(added->ticks, 60);
    EXPECT_NEAR(mover->getPosition().x, 30, 0.01);
    EXPECT_EQ(late, 1);
}

}  // namespace
