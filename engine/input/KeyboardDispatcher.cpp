// KeyboardDispatcher: see KeyboardDispatcher.h.
#include "engine/input/KeyboardDispatcher.h"

#include "engine/input/FocusNavigator.h"
#include "engine/input/InputDispatch.h"
#include "engine/input/InputKind.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"

namespace vm {

// Passes each key to noteInput() first, then to the focus navigator, and to the attached listeners
// only if the navigator did not take it.
void KeyboardDispatcher::addListener(KeyListener* l, Node* node) { listeners_.add(l, node); }

void KeyboardDispatcher::removeListener(KeyListener* l) { listeners_.remove(l); }

void KeyboardDispatcher::removeListenersFor(Node* node) { listeners_.removeFor(node); }

void KeyboardDispatcher::keyPressed(int code) {
    input::noteInput(input::InputRecord::key(code, true));
    if (Director::getInstance()->getFocusNavigator().takeKey(code, true)) return;
    deliver(code, true);
}

void KeyboardDispatcher::keyReleased(int code) {
    input::noteInput(input::InputRecord::key(code, false));
    if (Director::getInstance()->getFocusNavigator().takeKey(code, false)) return;
    deliver(code, false);
}

void KeyboardDispatcher::deliver(int code, bool pressed) {
    // Only listeners are cut off during a transition; the navigator was offered the key before
    // this.
    if (Director::getInstance()->isInTransition()) return;
    for (KeyListener* l : listeners_.frontToBack()) {
        // The order was fixed before the first callback, and an earlier one may have detached this
        // listener.
        if (!listeners_.attached(l)) continue;
        auto& fn = pressed ? l->onKeyPressed : l->onKeyReleased;
        if (fn) fn(code);
        // Swallowing applies even when the listener has no handler for this half of the key.
        if (l->swallowKeys) break;
    }
}

}  // namespace vm
