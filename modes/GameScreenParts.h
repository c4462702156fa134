// GameScreenParts: the pieces every board screen (square and hex) builds the
// same way: the ground picture, the "game.json" layout with its corners,
// buttons and score labels, the screen's touch listener and a member call
// after a delay on the screen's own clock.
// Depends on: engine scene, input, ui, actions.
#pragma once
#include <functional>

#include "engine/input/TouchDispatcher.h"
#include "engine/input/TouchListener.h"
#include "engine/scene/Director.h"
#include "modes/BoardScreenShape.h"
#include "modes/KeyTurnDriver.h"

namespace vm {
class Node;
class Ref;
class TextAtlas;
}  // namespace vm

namespace screenparts {

using ButtonHandler = std::function<void(vm::Ref*, int)>;

struct GameLayout {
    vm::TextAtlas* scoreLabel = nullptr;
    vm::TextAtlas* bestLabel = nullptr;
    vm::Node* bestIcon = nullptr;  // the star before the best score
};

// The star and the best score as one pair centred under the score strip,
// however many digits the best has (checked where the screen is drawn; it
// moves them only when the number's width changed).
void centreBestPair(vm::Node* icon, vm::Node* label);

// "KS_ground.jpg" at the back of `screen`, covering everything the window
// shows (beside a centred game too) at any window shape.
void addGround(vm::Node* screen, float w, float h);

// "game.json" on `screen` with its corner widgets placed for `shape`, the
// back and replay buttons wired, the score at 0 and the best at `best`.
// Without the layout both labels are null.
GameLayout addGameLayout(vm::Node* screen, const BoardScreenShape& shape, int best, ButtonHandler onBack,
                         ButtonHandler onReplay);
// Moves the layout's corner widgets (on `screen`) to where `shape` puts them.
void placeGameLayout(vm::Node* screen, const BoardScreenShape& shape);

// Runs `fn` after `seconds` as an action of `node`: it goes with the node.
void runAfter(vm::Node* node, float seconds, std::function<void()> fn);

// Registers a touch listener that passes began, moved and ended to the
// screen's onTouchBegan / onTouchMoved / onTouchEnded, and adds the keyboard
// and pad turn, which plays through the same handlers.
template <class Screen>
void listenToTouches(Screen* screen) {
    if (KeyTurnDriver* keys = KeyTurnDriver::create(keyturn::boardOf(screen))) screen->addChild(keys);
    vm::TouchListener* listener = vm::TouchListener::create();
    listener->onTouchBegan = [screen](vm::Touch* t, vm::TouchEvent* e) { return screen->onTouchBegan(t, e); };
    listener->onTouchMoved = [screen](vm::Touch* t, vm::TouchEvent* e) { screen->onTouchMoved(t, e); };
    listener->onTouchEnded = [screen](vm::Touch* t, vm::TouchEvent* e) { screen->onTouchEnded(t, e); };
    vm::Director::getInstance()->getTouchDispatcher().addListener(listener, screen);
}

}  // namespace screenparts
