// FocusNavigator: playing menus and dialogs without a pointer. A screen or
// dialog registers itself as a focus group; the front-most group that is
// running and shown is the active one, and its Focusable descendants are
// what the focus moves between. While a group is active the arrow keys and
// the d-pad (or stick) move the focus to the nearest target in that
// direction, Return, Space and the pad's A press it (on their release, as a
// tap ends), and those keys reach no key listener. The ring (a picture the game names) is drawn round the
// focused target while the player uses keys or a pad, never after a touch.
#pragma once
#include <string>
#include <vector>

#include "engine/base/Geometry.h"

namespace vm {

class Focusable;
class Node;
class Sprite;

class FocusNavigator {
public:
    enum class Direction { Left, Right, Up, Down };

    // `defaultName`: the name of the target focused first ("" = the top-left
    // one); adding a group again only sets a default it names.
    void addScope(Node* scope, const std::string& defaultName = "");
    void removeScope(Node* scope);
    bool isScope(const Node* node) const;
    // The front-most group that is running and shown, or null.
    Node* activeScope() const;
    // The focused target of the active group (its default until moved).
    Focusable* focused();
    std::vector<Focusable*> targets() const;

    bool move(Direction direction);
    // Presses the focused target; false with nothing to press.
    bool press();

    // The dispatchers offer each key and pad button first; true when taken.
    bool takeKey(int keyCode, bool pressed);
    bool takePadButton(int button, bool pressed);

    // The picture drawn round the focus, stretched to the target's box.
    void setRingPicture(const std::string& name) { ringPicture_ = name; }
    // Puts the ring on the focus (or hides it); also run every frame by the ring.
    void placeRing();
    const Sprite* ring() const { return ring_; }

    ~FocusNavigator();

private:
    struct Scope {
        Node* node;
        std::string defaultName;
    };
    Focusable* defaultTarget(const std::vector<Focusable*>& all, const Scope& scope) const;
    const Scope* active() const;

    std::vector<Scope> scopes_;
    Node* focusScope_ = nullptr;   // the group the focus below belongs to
    Node* focusNode_ = nullptr;    // compared only, never followed unless still a target
    std::string ringPicture_;
    Sprite* ring_ = nullptr;       // a child of the scene it was made in
};

}  // namespace vm
