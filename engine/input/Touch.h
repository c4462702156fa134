// Touch: one finger (or the mouse button) in canvas coordinates.
#pragma once
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace vm {

class Touch : public Ref {
public:
    static Touch* create(int id, Vec2 at) { return makeObject<Touch>(id, at); }
    bool init(int id, Vec2 at) {
        id_ = id;
        start_ = previous_ = location_ = at;
        return true;
    }
    int getId() const { return id_; }
    Vec2 getLocation() const { return location_; }
    Vec2 getPreviousLocation() const { return previous_; }
    Vec2 getStartLocation() const { return start_; }
    Vec2 getDelta() const { return location_ - previous_; }
    void moveTo(Vec2 at) {
        previous_ = location_;
        location_ = at;
    }

private:
    int id_ = 0;
    Vec2 location_, previous_, start_;
};

// The event a touch callback receives beside the touch (reserved for
// propagation control; the touch carries everything the game needs).
class TouchEvent {
public:
    void stopPropagation() { stopped_ = true; }
    bool isStopped() const { return stopped_; }
private:
    bool stopped_ = false;
};

}  // namespace vm
