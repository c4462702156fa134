// Touch delivery: front-most first, claiming, swallowing, moved/ended only to
// claimers, nothing for hidden or off-stage nodes.
#include <gtest/gtest.h>

#include "engine/input/KeyboardDispatcher.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/input/TouchListener.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "tests/support/HeadlessEngine.h"

using namespace vm;

namespace {
// Sends touches and key releases through the dispatchers and compares what the listeners heard, in
// order, with an expected log. A probe hangs listeners on scene nodes, and their callbacks append
// to one shared vector, so the log shows both who was asked and when. The scene is put on stage
// before listeners are attached and input is sent. A probe must stay at its address until the last
// touch of its test, because the callbacks hold a pointer to it.
struct Probe {
    std::vector<std::string> log;
    TouchListener* attach(Node* node, const std::string& name, bool claim, bool swallow) {
        TouchListener* l = TouchListener::create();
        l->setSwallowTouches(swallow);
        l->onTouchBegan = [this, name, claim](Touch*, TouchEvent*) {
            log.push_back(name + ":began");
            // The return value is the claim: false means this listener hears no more of the touch.
            return claim;
        };
        l->onTouchMoved = [this, name](Touch*, TouchEvent*) { log.push_back(name + ":moved"); };
        l->onTouchEnded = [this, name](Touch* t, TouchEvent*) {
            // The x is cut to a whole number to keep the log text simple, so an end at (7, 5) is
            // logged as "ended@7".
            log.push_back(name + ":ended@" + std::to_string(int(t->getLocation().x)));
        };
        Director::getInstance()->getTouchDispatcher().addListener(l, node);
        return l;
    }
};
}  // namespace

using TouchDispatch = testsupport::HeadlessEngine;

// The front node is added to the scene first but its listener is attached last, so neither order
// can pass for the z order (10 before 1). The back listener would claim too, yet it does not even
// get a began.
TEST_F(TouchDispatch, FrontMostIsAskedFirstAndSwallowingStopsTheRest) {
    Layer* root = Layer::create();
    Node* back = Node::create();
    Node* front = Node::create();
    root->addChild(front, 10);
    root->addChild(back, 1);
    runInScene(root);
    Probe p;
    p.attach(back, "back", true, false);
    p.attach(front, "front", true, true);
    touchBegan(Vec2(5, 5));
    touchMoved(Vec2(6, 5));
    touchEnded(Vec2(7, 5));
    EXPECT_EQ(p.log, (std::vector<std::string>{"front:began", "front:moved", "front:ended@7"}));
}

// All three are asked since nobody swallows, and the refusal of b in the middle must not stop the
// touch from reaching c behind it.
TEST_F(TouchDispatch, NonSwallowingClaimersShareATouchAndRefusersGetNoMoreOfIt) {
    Layer* root = Layer::create();
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    root->addChild(a, 3);
    root->addChild(b, 2);
    root->addChild(c, 1);
    runInScene(root);
    Probe p;
    p.attach(a, "a", true, false);
    p.attach(b, "b", false, false);
    p.attach(c, "c", true, false);
    touchBegan(Vec2(1, 1));
    touchEnded(Vec2(2, 1));
    EXPECT_EQ(p.log, (std::vector<std::string>{"a:began", "b:began", "c:began", "a:ended@2", "c:ended@2"}));
}

TEST_F(TouchDispatch, HiddenOrOffStageNodesGetNothing) {
    Layer* root = Layer::create();
    Node* hiddenParent = Node::create();
    Node* child = Node::create();
    hiddenParent->addChild(child);
    root->addChild(hiddenParent);
    runInScene(root);
    Node* offStage = Node::create();
    // No parent owns this node, so the test holds its own reference until the release at the end.
    offStage->retain();
    Probe p;
    p.attach(child, "child", true, true);
    p.attach(offStage, "off", true, true);
    // The child's own flag stays visible; hiding its parent has to be enough to silence it.
    hiddenParent->setVisible(false);
    touchBegan(Vec2(1, 1));
    touchEnded(Vec2(1, 1));
    EXPECT_TRUE(p.log.empty());
    hiddenParent->setVisible(true);
    touchBegan(Vec2(1, 1));
    EXPECT_EQ(p.log, (std::vector<std::string>{"child:began"}));
    offStage->release();
}

// The listener has already claimed the touch when its node goes, so both the listener and its
// claim have to be gone before the end arrives.
TEST_F(TouchDispatch, ListenerDiesWithItsNodeEvenMidTouch) {
    Layer* root = Layer::create();
    Node* n = Node::create();
    root->addChild(n);
    runInScene(root);
    Probe p;
    p.attach(n, "n", true, true);
    touchBegan(Vec2(1, 1));
    n->removeFromParent();
    step();  // n is freed
    EXPECT_EQ(Director::getInstance()->getTouchDispatcher().listenerCount(), 0u);
    touchEnded(Vec2(1, 1));  // must not reach the dead node
    EXPECT_EQ(p.log, (std::vector<std::string>{"n:began"}));
}

TEST_F(TouchDispatch, KeysReachRunningListeners) {
    Layer* root = Layer::create();
    runInScene(root);
    std::vector<int> released;
    KeyListener* k = KeyListener::create();
    k->onKeyReleased = [&](int code) { released.push_back(code); };
    Director::getInstance()->getKeyboardDispatcher().addListener(k, root);
    Director::getInstance()->getKeyboardDispatcher().keyReleased(keycode::kBack);
    // The literal 6 pins the numeric value of the back key that listeners receive.
    EXPECT_EQ(released, (std::vector<int>{6}));
}

TEST_F(TouchDispatch, SwallowingKeyListenerKeepsTheKeyFromThoseBehind) {
    Layer* root = Layer::create();
    Layer* front = Layer::create();
    root->addChild(front, 10);
    runInScene(root);
    struct Case {
        bool swallow;
        std::vector<std::string> heard;
    };
    // The listener at the back is added first in both rounds, so being heard second comes from the
    // scene order and not from the order of adding.
    for (const Case& c : {Case{false, {"front", "back"}}, Case{true, {"front"}}}) {
        SCOPED_TRACE(c.swallow);
        std::vector<std::string> heard;
        KeyListener* back = KeyListener::create();
        back->onKeyReleased = [&](int) { heard.push_back("back"); };
        KeyListener* dialog = KeyListener::create();
        dialog->onKeyReleased = [&](int) { heard.push_back("front"); };
        dialog->swallowKeys = c.swallow;
        auto& keys = Director::getInstance()->getKeyboardDispatcher();
        keys.addListener(back, root);
        keys.addListener(dialog, front);
        keys.keyReleased(keycode::kBack);
        EXPECT_EQ(heard, c.heard);
        // Both callbacks refer to this round's local vector, so they must be removed before it
        // goes out of scope; left in place, they would write to a dead vector in the next round.
        keys.removeListener(back);
        keys.removeListener(dialog);
    }
}
