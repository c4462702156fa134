// Keyboard input: key listeners attached to nodes. Every listener of a
// running, visible node hears each key, front-most node first, until one
// that swallows keys has heard it (a modal dialog keeps the back key from
// the screen behind it).
// Key codes follow the usual mobile-engine numbering that game code expects:
// 6 is the device back key (Escape on a desktop), 7 backspace, 10 return;
// the keys a game plays with (arrows, page keys, space, digits and letters)
// follow. While a focus group is up (FocusNavigator), the keys that move and
// press its focus go to it and no listener hears them.
#pragma once
#include <functional>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/input/ListenerList.h"

namespace vm {

class Node;

namespace keycode {
constexpr int kNone = 0;
constexpr int kBack = 6;  // also Escape
constexpr int kBackspace = 7;
constexpr int kTab = 8;
constexpr int kReturn = 10;
constexpr int kLeft = 20;
constexpr int kRight = 21;
constexpr int kUp = 22;
constexpr int kDown = 23;
constexpr int kPageUp = 24;
constexpr int kPageDown = 25;
constexpr int kSpace = 32;
// Digits and letters are their upper-case ASCII codes ('1', 'H').
constexpr int digit(int d) { return '0' + d; }
constexpr int letter(char c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }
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

private:
    void deliver(int keyCode, bool pressed);
    input::ListenerList<KeyListener> listeners_;
};

}  // namespace vm
