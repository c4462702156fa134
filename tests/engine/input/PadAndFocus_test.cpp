// Gamepad and focus input: the stick presses and releases direction buttons
// with some slack, pads come and go (a pulled pad leaves nothing held), the
// front-most focus group takes the arrow keys, Return and the pad's A while
// it is up and no key listener hears them, the focus moves to the nearest
// target in each direction and a press reaches the focused target only;
// the last input kind follows the player's hands.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/ControllerDispatcher.h"
#include "engine/input/FocusNavigator.h"
#include "engine/render/Texture.h"
#include "engine/scene/Sprite.h"
#include "engine/input/Focusable.h"
#include "engine/input/InputKind.h"
#include "engine/input/KeyboardDispatcher.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "tests/support/HeadlessEngine.h"

using namespace vm;

namespace {

// A focus target of 100 x 60 centred on its position.
class Target : public Node, public Focusable {
public:
    static Target* create(const std::string& name, Vec2 at, std::vector<std::string>* log) {
        Target* t = makeObject<Target>();
        t->setName(name);
        t->setPosition(at);
        t->log_ = log;
        return t;
    }
    bool canTakeFocus() const override { return enabled && isRunning(); }
    Rect focusBox() const override {
        const Vec2 c = convertToWorldSpace(Vec2());
        return Rect(c.x - 50, c.y - 30, 100, 60);
    }
    void pressFromFocus() override { log_->push_back("pressed " + getName()); }
    bool focusIsRound() const override { return round; }
    bool enabled = true;
    bool round = false;

protected:
    std::vector<std::string>* log_ = nullptr;
};

class PadAndFocus : public testsupport::HeadlessEngine {
protected:
    void SetUp() override {
        HeadlessEngine::SetUp();
        root_ = Layer::create();
        runInScene(root_);
        KeyListener* k = KeyListener::create();
        k->onKeyPressed = [this](int code) { log_.push_back("key " + std::to_string(code)); };
        Director::getInstance()->getKeyboardDispatcher().addListener(k, root_);
        ControllerListener* p = ControllerListener::create();
        p->onButtonPressed = [this](int b) { log_.push_back("down " + std::to_string(b)); };
        p->onButtonReleased = [this](int b) { log_.push_back("up " + std::to_string(b)); };
        p->onConnectionChanged = [this](int n) { log_.push_back("pads " + std::to_string(n)); };
        Director::getInstance()->getControllerDispatcher().addListener(p, root_);
    }
    // A dialog with a 2 x 2 grid of targets: a b over c d.
    Node* dialog(int z) {
        Node* d = Node::create();
        root_->addChild(d, z);
        d->addChild(Target::create("a", {200, 800}, &log_));
        d->addChild(Target::create("b", {500, 800}, &log_));
        d->addChild(Target::create("c", {200, 500}, &log_));
        d->addChild(Target::create("d", {500, 500}, &log_));
        return d;
    }
    static std::string focusedName() {
        Focusable* f = Director::getInstance()->getFocusNavigator().focused();
        return f ? dynamic_cast<Node*>(f)->getName() : "";
    }
    ControllerDispatcher& pads() { return Director::getInstance()->getControllerDispatcher(); }
    KeyboardDispatcher& keys() { return Director::getInstance()->getKeyboardDispatcher(); }
    FocusNavigator& focus() { return Director::getInstance()->getFocusNavigator(); }

    Layer* root_ = nullptr;
    std::vector<std::string> log_;
};

std::string pad(const char* what, int button) { return std::string(what) + " " + std::to_string(button); }

TEST_F(PadAndFocus, TheStickPressesPastHalfWayAndReleasesUnderAThird) {
    using namespace padbutton;
    const struct {
        float x, y;
        std::vector<std::string> heard;
    } steps[] = {
        {0.4f, 0.0f, {}},                                   // not yet
        {0.6f, 0.0f, {pad("down", kRight)}},
        {0.4f, 0.0f, {}},                                   // slack: still held
        {0.2f, 0.0f, {pad("up", kRight)}},
        {-0.9f, 0.0f, {pad("down", kLeft)}},
        {0.9f, 0.0f, {pad("up", kLeft), pad("down", kRight)}},  // flicked across
        {0.9f, -0.7f, {pad("down", kUp)}},                  // the axes are their own
        {0.0f, 0.0f, {pad("up", kRight), pad("up", kUp)}},
    };
    for (const auto& s : steps) {
        log_.clear();
        pads().stickMoved(s.x, s.y);
        EXPECT_EQ(log_, s.heard) << s.x << "," << s.y;
    }
}

TEST_F(PadAndFocus, PadsComeAndGoAndAPulledPadLeavesNothingHeld) {
    pads().controllerAdded(4);
    pads().controllerAdded(4);  // told twice
    pads().controllerAdded(9);
    EXPECT_EQ(pads().connectedCount(), 2);
    pads().stickMoved(0, 1);
    pads().controllerRemoved(9);
    pads().controllerRemoved(4);
    pads().controllerRemoved(4);
    EXPECT_EQ(log_, (std::vector<std::string>{"pads 1", "pads 2", pad("down", padbutton::kDown), "pads 1",
                                              pad("up", padbutton::kDown), "pads 0"}));
}

TEST_F(PadAndFocus, WithoutAFocusGroupKeysAndButtonsReachTheListeners) {
    keys().keyPressed(keycode::kLeft);
    pads().buttonPressed(padbutton::kA);
    EXPECT_EQ(log_, (std::vector<std::string>{"key " + std::to_string(keycode::kLeft), pad("down", padbutton::kA)}));
}

TEST_F(PadAndFocus, TheFrontMostGroupTakesTheFocusKeysAndMovesByDirection) {
    Node* back = dialog(1);
    focus().addScope(back, "d");
    Node* front = dialog(2);
    focus().addScope(front);
    EXPECT_EQ(focus().activeScope(), front);
    EXPECT_EQ(focusedName(), "a");  // no default named: the top-left one

    const struct {
        int key;
        const char* focused;
    } moves[] = {
        {keycode::kRight, "b"}, {keycode::kRight, "b"},  // nothing further right
        {keycode::kDown, "d"},  {keycode::kLeft, "c"}, {keycode::kUp, "a"},
    };
    for (const auto& m : moves) {
        keys().keyPressed(m.key);
        EXPECT_EQ(focusedName(), m.focused) << m.key;
    }
    keys().keyPressed(keycode::kReturn);
    EXPECT_TRUE(log_.empty());  // a press is made on the release
    keys().keyReleased(keycode::kReturn);
    pads().buttonPressed(padbutton::kRight);
    pads().buttonPressed(padbutton::kA);
    pads().buttonReleased(padbutton::kA);
    keys().keyPressed(keycode::kBack);  // not a focus key: the listeners hear it
    EXPECT_EQ(log_, (std::vector<std::string>{"pressed a", "pressed b", "key " + std::to_string(keycode::kBack)}));

    // The front dialog goes: the one behind is active with its own default.
    front->removeFromParent();
    EXPECT_EQ(focus().activeScope(), back);
    EXPECT_EQ(focusedName(), "d");
}

TEST_F(PadAndFocus, HiddenGroupsAndTargetsThatCannotTakeFocusAreSkipped) {
    Node* d = dialog(1);
    focus().addScope(d, "a");
    dynamic_cast<Target*>(d->getChildByName("a"))->enabled = false;
    EXPECT_EQ(focusedName(), "b");  // the default cannot take it: top-left of the rest
    keys().keyPressed(keycode::kLeft);
    EXPECT_EQ(focusedName(), "c");  // a is skipped: the nearest one to the left is lower down
    d->setVisible(false);
    EXPECT_EQ(focus().activeScope(), nullptr);
    log_.clear();
    keys().keyPressed(keycode::kReturn);
    EXPECT_EQ(log_, (std::vector<std::string>{"key " + std::to_string(keycode::kReturn)}));
}

TEST_F(PadAndFocus, AButtonBarelyToOneSideButFarAwayIsNotInThatDirection) {
    Node* d = Node::create();
    root_->addChild(d);
    d->addChild(Target::create("corner", {80, 150}, &log_));
    d->addChild(Target::create("top", {70, 1200}, &log_));
    d->addChild(Target::create("off the canvas", {-300, 150}, &log_));  // a folded-away panel's
    focus().addScope(d, "corner");
    keys().keyPressed(keycode::kLeft);
    EXPECT_EQ(focusedName(), "corner");
    keys().keyPressed(keycode::kUp);
    EXPECT_EQ(focusedName(), "top");
}

TEST_F(PadAndFocus, TheLastInputKindFollowsTheHandsAndTheObserverHearsAll) {
    std::vector<input::InputRecord> heard;
    input::setInputObserver([&](const input::InputRecord& r) { heard.push_back(r); });
    Director::getInstance()->getTouchDispatcher().touchBegan(3, {10, 10});
    EXPECT_EQ(input::lastInputKind(), input::InputKind::Touch);
    keys().keyPressed(keycode::kUp);
    EXPECT_EQ(input::lastInputKind(), input::InputKind::Keyboard);
    pads().stickMoved(0.1f, 0);  // a resting stick's drift is not a gamepad player
    EXPECT_EQ(input::lastInputKind(), input::InputKind::Keyboard);
    pads().buttonPressed(padbutton::kB);
    EXPECT_EQ(input::lastInputKind(), input::InputKind::Gamepad);
    input::setInputObserver({});
    ASSERT_EQ(heard.size(), 4u);
    EXPECT_EQ(heard[0].type, input::InputRecord::Type::TouchBegan);
    EXPECT_EQ(heard[1], input::InputRecord::key(keycode::kUp, true));
    EXPECT_EQ(heard[2].type, input::InputRecord::Type::PadStick);
    EXPECT_EQ(heard[3], input::InputRecord::pad(padbutton::kB, true));
}

}  // namespace

namespace {

// A target that counts how often the navigator asks whether it can take the
// focus: once per look over the group's targets.
class CountingTarget : public Target {
public:
    static CountingTarget* create(const std::string& name, Vec2 at, std::vector<std::string>* log) {
        CountingTarget* t = makeObject<CountingTarget>();
        t->setName(name);
        t->setPosition(at);
        t->log_ = log;
        return t;
    }
    bool canTakeFocus() const override {
        ++asked;
        return Target::canTakeFocus();
    }
    mutable int asked = 0;
};

}  // namespace

// The ring follows its target every frame, but looks over the group's
// targets again only on focus input or when the groups change: a dialog
// opened and left alone costs no walk of its nodes per frame.
TEST_F(PadAndFocus, TheRingLooksForTheFocusOnlyOnFocusInputOrANewGroup) {
    focus().setRingPicture("ui/btn.png");
    Node* d = dialog(10);
    CountingTarget* other = CountingTarget::create("e", {650, 800}, &log_);
    d->addChild(other);
    focus().addScope(d, "a");
    keys().keyPressed(keycode::kRight);  // keys in use: the ring shows, on b
    step();
    ASSERT_NE(focus().ring(), nullptr);
    EXPECT_TRUE(focus().ring()->isVisible());
    const int before = other->asked;
    step(60);
    EXPECT_EQ(other->asked, before) << "no look over the targets while nothing changes";
    keys().keyPressed(keycode::kRight);  // focus input: looked over again, the ring on e
    step();
    EXPECT_GT(other->asked, before);
    EXPECT_EQ(focusedName(), "e");
    // A new group in front: the ring goes to it without any key.
    Node* front = Node::create();
    root_->addChild(front, 20);
    front->addChild(Target::create("f", {300, 300}, &log_));
    focus().addScope(front, "f");
    step(2);
    const Rect box = dynamic_cast<Focusable*>(front->getChildren().front())->focusBox();
    EXPECT_NEAR(focus().ring()->getPosition().x, box.origin.x + box.size.width / 2, 0.5f);
    // Its target removed: the ring leaves it at once, safely, for the
    // group behind (its first target again).
    front->removeFromParent();
    step(2);
    EXPECT_EQ(focusedName(), "a");
}

// A dialog opened by a key that is not a focus key (Escape opening the
// pause dialog) shows the ring at once, on a screen that had none yet; a
// round target gets the round picture, as large across as it is high, and
// a box-shaped one the box picture stretched round it.
TEST_F(PadAndFocus, ADialogOpenedByAKeyShowsTheRingRoundOnARoundTarget) {
    focus().setRingPicture("ui/btn.png", "ui/btn_down.png");
    keys().keyPressed(keycode::kBack);  // the player's hands are on the keys
    keys().keyReleased(keycode::kBack);
    step();
    EXPECT_EQ(focus().ring(), nullptr) << "no group yet, no ring";
    Node* d = dialog(10);
    auto* roundOne = dynamic_cast<Target*>(d->getChildByName("a"));
    ASSERT_NE(roundOne, nullptr);
    roundOne->round = true;
    focus().addScope(d, "a");
    step();
    ASSERT_NE(focus().ring(), nullptr) << "the ring comes with the group, without a focus key";
    EXPECT_TRUE(focus().ring()->isVisible());
    const Sprite* ring = focus().ring();
    ASSERT_NE(ring->getTexture(), nullptr);
    EXPECT_NE(ring->getTexture()->name().find("btn_down.png"), std::string::npos);
    const Size picture = ring->getContentSize();
    EXPECT_NEAR(picture.width * ring->getScaleX(), picture.height * ring->getScaleY(), 0.01f) << "a circle";
    EXPECT_NEAR(picture.width * ring->getScaleX(), 100 + 20, 0.01f) << "round the target's larger side";
    keys().keyPressed(keycode::kRight);  // to b, a box
    step();
    EXPECT_EQ(focusedName(), "b");
    EXPECT_NE(ring->getTexture()->name().find("btn.png"), std::string::npos);
    EXPECT_NEAR(picture.width * ring->getScaleX(), 120, 0.01f);
    EXPECT_NEAR(picture.height * ring->getScaleY(), 80, 0.01f);
    // After a touch, a new group shows no ring.
    input::setLastInputKind(input::InputKind::Touch);
    Node* other = dialog(20);
    focus().addScope(other);
    step();
    EXPECT_FALSE(focus().ring()->isVisible());
}
