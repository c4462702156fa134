// TouchListener: one-touch-at-a-time listener attached to a node. The
// began callback claims a touch by returning true; moved, ended and cancelled
// then follow for that touch only. A swallowing listener that claims a touch
// hides it from every listener behind it.
#pragma once
#include <functional>

#include "engine/base/Ref.h"
#include "engine/input/Touch.h"

namespace vm {

class TouchListener : public Ref {
public:
    VM_CREATE_FUNC(TouchListener)
    bool init() { return true; }

    std::function<bool(Touch*, TouchEvent*)> onTouchBegan;
    std::function<void(Touch*, TouchEvent*)> onTouchMoved;
    std::function<void(Touch*, TouchEvent*)> onTouchEnded;
    std::function<void(Touch*, TouchEvent*)> onTouchCancelled;

    void setSwallowTouches(bool s) { swallow_ = s; }
    bool isSwallowTouches() const { return swallow_; }
    void setEnabled(bool e) { enabled_ = e; }
    bool isEnabled() const { return enabled_; }

private:
    bool swallow_ = false;
    bool enabled_ = true;
};

}  // namespace vm
