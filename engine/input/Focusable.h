// Focusable: a node the focus ring can land on and press (buttons are).
#pragma once
#include "engine/base/Geometry.h"

namespace vm {

class Node;

class Focusable {
public:
    virtual ~Focusable() = default;
    // Shown, enabled and able to take a press now.
    virtual bool canTakeFocus() const = 0;
    // The box the ring goes round, in canvas points.
    virtual Rect focusBox() const = 0;
    // Acts as a tap on it would.
    virtual void pressFromFocus() = 0;
    // True for a round target: the ring is a circle round it, not a box.
    virtual bool focusIsRound() const { return false; }
};

}  // namespace vm
