// KeyboardDispatcher: see KeyboardDispatcher.h.
#include "engine/input/KeyboardDispatcher.h"

#include <algorithm>

#include "engine/input/FocusNavigator.h"
#include "engine/input/InputDispatch.h"
#include "engine/input/InputKind.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"

namespace vm {

// Passes each key press and release to the listeners bound to nodes, after noting the input and
// offering the key to the focus navigator. Both entry points meet in deliver, which works through
// a retained snapshot so that callbacks may add or remove listeners. Each binding holds one
// reference to its listener and one count in its node's inputListenerCount, which the scene walk
// uses to find nodes worth asking.
KeyboardDispatcher::~KeyboardDispatcher() {
    for (auto& b : listeners_) b.listener->release();
}

void KeyboardDispatcher::addListener(KeyListener* l, Node* node) {
    if (!l || !node) return;
    l->retain();
    listeners_.push_back({l, node});
    ++node->inputListenerCount;
}

void KeyboardDispatcher::removeListener(KeyListener* l) {
    for (auto it = listeners_.begin(); it != listeners_.end(); ++it) {
        if (it->listener != l) continue;
        --it->node->inputListenerCount;
        // Kept aside because erase invalidates the iterator; released last, as that may destroy
        // the listener.
        KeyListener* dead = it->listener;
        listeners_.erase(it);
        dead->release();
        return;
    }
}

void KeyboardDispatcher::removeListenersFor(Node* node) {
    // Collected first, because removeListener erases from the list being searched.
    std::vector<KeyListener*> mine;
    for (auto& b : listeners_)
        if (b.node == node) mine.push_back(b.listener);
    for (KeyListener* l : mine) removeListener(l);
}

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
    if (Director::getInstance()->isInTransition()) return;
    std::vector<KeyListener*> order;
    for (Node* n : input::listenerNodesFrontToBack())
        for (auto& b : listeners_)
            if (b.node == n) order.push_back(b.listener);
    for (KeyListener* l : order) l->retain();
    for (KeyListener* l : order) {
        // An earlier callback may have removed this listener or stopped its node, so the binding
        // is looked up again.
        auto it = std::find_if(listeners_.begin(), listeners_.end(), [&](const Binding& b) { return b.listener == l; });
        if (it == listeners_.end() || !it->node->isRunning()) continue;
        auto& fn = pressed ? l->onKeyPressed : l->onKeyReleased;
        if (fn) fn(code);
        // Swallowing applies even when no callback is set for this key direction.
        if (l->swallowKeys) break;
    }
    for (KeyListener* l : order) l->release();
}

}  // namespace vm
