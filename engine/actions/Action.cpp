// Action: see Action.h.
#include "engine/actions/Action.h"

namespace vm {

void Action::startWithTarget(Node* target) {
    target_ = target;
    // Lets a finished action run again; cancelled_ is not cleared here.
    done_ = false;
}

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
}

float ActionInterval::step(float dt) {
    if (done_) return dt;
    elapsed_ += double(dt);
    if (elapsed_ + kTimeEpsilon >= double(duration_)) {
        done_ = true;
        update(1.0f);
        // With duration 0.5 and 0.4 elapsed, a dt of 0.25 leaves about 0.15. Finishing within the
        // epsilon can make this slightly negative, hence the clamp.
        double left = elapsed_ - double(duration_);
        return left > 0 ? float(left) : 0.0f;
    }
    update(float(elapsed_ / double(duration_)));
    return 0.0f;
}

float ActionInstant::step(float dt) {
    if (!done_) {
        done_ = true;
        execute();
    }
    return dt;
}

}  // namespace vm
