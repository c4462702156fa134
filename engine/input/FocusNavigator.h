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
    // A group that takes typing (a name field): while it is active, Space
    // reaches the key listeners as a typed space instead of pressing the focus.
    void setTyping(Node* scope, bool typing);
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
    // Finds the focus and puts the ring on it (or hides it): after focus
    // input and whenever the focus groups changed.
    void placeRing();
    // Every frame, by the ring: it follows its target (dialogs slide and
    // grow in) without looking for the focus again, unless the groups
    // changed or the target went away; after a touch it only stays hidden.
    void followRing();
    // `node` is being destroyed: no longer a group, nor the ring's target.
    void forget(Node* node);
    const Sprite* ring() const { return ring_; }

    ~FocusNavigator();

private:
    struct Scope {
        Node* node;
        std::string defaultName;
        bool typing = false;
    };
    Focusable* defaultTarget(const std::vector<Focusable*>& all, const Scope& scope) const;
    const Scope* active() const;

    std::vector<Scope> scopes_;
    Node* focusScope_ = nullptr;   // the group the focus below belongs to
    Node* focusNode_ = nullptr;    // compared only, never followed unless still a target
    std::string ringPicture_;
    Sprite* ring_ = nullptr;       // a child of the scene it was made in
    // The node the ring is on; it tells forget() when it goes (counted as
    // an input listener), so it is safe to follow.
    Node* ringTarget_ = nullptr;
    bool groupsChanged_ = true;    // a group came or went since the focus was last found
    void setRingTarget(Node* node);
};

}  // namespace vm
