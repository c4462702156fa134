// The listener list the touch, key and pad dispatchers share: front-most
// node first, a listener removed during a delivery is not called after it,
// one whose node left the scene hears nothing, and a node counts the
// listeners attached to it until they are removed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/ControllerDispatcher.h"
#include "engine/input/KeyboardDispatcher.h"
#include "engine/input/ListenerList.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "tests/support/HeadlessEngine.h"

using namespace vm;

namespace {

class ListenerListTest : public testsupport::HeadlessEngine {};

TEST_F(ListenerListTest, OrderRemovalDuringADeliveryAndNodesThatLeft) {
    Layer* screen = Layer::create();
    Node* back = Node::create();
    Node* front = Node::create();
    Node* gone = Node::create();
    screen->addChild(back, 1);
    screen->addChild(front, 2);
    screen->addChild(gone, 3);
    runInScene(screen);

    std::vector<std::string> heard;
    KeyboardDispatcher& keys = Director::getInstance()->getKeyboardDispatcher();
    ControllerDispatcher& pads = Director::getInstance()->getControllerDispatcher();
    KeyListener* backKeys = KeyListener::create();
    backKeys->onKeyPressed = [&](int) { heard.push_back("back key"); };
    ControllerListener* backPad = ControllerListener::create();
    backPad->onButtonPressed = [&](int) { heard.push_back("back pad"); };
    // The front listener takes the back node's listeners away while it hears.
    KeyListener* frontKeys = KeyListener::create();
    frontKeys->onKeyPressed = [&](int) {
        heard.push_back("front key");
        keys.removeListenersFor(back);
    };
    ControllerListener* frontPad = ControllerListener::create();
    frontPad->onButtonPressed = [&](int) {
        heard.push_back("front pad");
        pads.removeListenersFor(back);
    };
    KeyListener* goneKeys = KeyListener::create();
    goneKeys->onKeyPressed = [&](int) { heard.push_back("gone key"); };
    keys.addListener(backKeys, back);
    keys.addListener(frontKeys, front);
    keys.addListener(goneKeys, gone);
    pads.addListener(backPad, back);
    pads.addListener(frontPad, front);
    EXPECT_EQ(back->inputListenerCount, 2);
    gone->retain();
    gone->removeFromParentAndCleanup(false);

    keys.keyPressed(keycode::kLeft);
    pads.buttonPressed(padbutton::kA);
    EXPECT_EQ(heard, (std::vector<std::string>{"front key", "front pad"}));
    EXPECT_EQ(back->inputListenerCount, 0);
    EXPECT_EQ(keys.listenerCount(), 2u);
    EXPECT_EQ(pads.listenerCount(), 1u);
    keys.removeListenersFor(gone);
    EXPECT_EQ(gone->inputListenerCount, 0);
    gone->release();
}

}  // namespace
