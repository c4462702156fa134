// Keyboard input: key listeners attached to nodes. Every listener of a
// running, visible node hears each key, front-most node first, until one
// that swallows keys has heard it (a modal dialog keeps the back key from
// the screen behind it).
// Key codes follow the usual mobile-engine numbering that game code expects:
// 6 is the device back key (Escape on a desktop), 7 backspace, 10 return.
#pragma once
#include <functional>
#include <vector>

#include "engine/base/Ref.h"

namespace vm {

class Node;

namespace keycode {
constexpr int kNone = 0;
constexpr int kBack = 6;  // also Escape
constexpr int kBackspace = 7;
constexpr int kTab = 8;
constexpr int kReturn = 10;
}  // namespace keycode

class KeyListener : public Ref {
public:
    VM_CREATE_FUNC(KeyListener)
    bool init() { return true; }
    std::function<void(int keyCode)> onKeyPressed;
    std::function<void(int keyCode)> onKeyReleased;
    bool swallowKeys = false;  // listeners behind this one do not hear its keys
};

class KeyboardDispatcher {
public:
    void addListener(KeyListener* listener, Node* node);  // retained
    void removeListener(KeyListener* listener);
    void removeListenersFor(Node* node);
    size_t listenerCount() const { return listeners_.size(); }
    void keyPressed(int keyCode);
    void keyReleased(int keyCode);
    ~KeyboardDispatcher();

private:
    struct Binding {
        KeyListener* listener;
        Node* node;
    };
    void deliver(int keyCode, bool pressed);
    std::vector<Binding> listeners_;
};

}  // namespace vm
