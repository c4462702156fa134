// ModeCard: the modal card with one mode's rule (see ModeCards.h): the
// mode's tile, its name, the rule in the player's language and "tap to
// play" on a panel over a dimmed screen. A tap anywhere or the back key
// dismisses it and marks the card seen. Over a game it holds the game still
// until it goes.
#pragma once
#include <functional>

#include "engine/input/Focusable.h"
#include "engine/scene/Layer.h"

namespace vm {
class Node;
class Sprite;
}

class ModeCard : public vm::Layer, public vm::Focusable {
public:
    // Null for a mode without a card. `holdsParent`: pause what it is added
    // to (a game) while it is shown.
    static ModeCard* create(int mode, bool holdsParent);
    using vm::Layer::init;
    bool init(int mode, bool holdsParent);
    void onEnter() override;
    void onExit() override;

    void dismiss();
    // Keys and pads: the card is the one target of its own focus group,
    // so Return, Space or the pad's A button dismiss it as a tap does.
    bool canTakeFocus() const override { return !dismissed_; }
    vm::Rect focusBox() const override;
    void pressFromFocus() override { dismiss(); }
    int getMode() const { return mode_; }
    vm::Node* getPanel() const { return panel_; }
    // Runs once the card has gone.
    std::function<void()> onDismissed;

private:
    void holdParent();
    void releaseParent();

    int mode_ = -1;
    bool holdsParent_ = false;
    bool dismissed_ = false;
    vm::Node* panel_ = nullptr;   // a child
    vm::Node* heldParent_ = nullptr;
};
