// ArmatureAnimation: see ArmatureAnimation.h.
#include "engine/anim/ArmatureAnimation.h"

#include "engine/anim/Armature.h"
#include "engine/base/AssetReport.h"

namespace vm {

// The lookup comes first, so an unknown name leaves the current movement, its playhead and its
// pending events untouched.
void ArmatureAnimation::play(const std::string& movementName, int loop) {
    const MovementData* m = owner_->getArmatureData().findMovement(movementName);
    if (!m) {
        AssetReport::instance().missingPart("movement", owner_->getArmatureName(), movementName);
        return;
    }
    // If a callback made this call, the event loop in update() sees the new number and drops its
    // remaining events.
    ++generation_;
    current_ = movementName;
    // Any positive value loops forever: play(name, 2) does not mean two passes.
    evaluator_.reset(m, loop < 0 ? m->loop : loop > 0);
    owner_->applyPose();
}

// current_ is kept, so getCurrentMovementID() still names the last movement. With no movement set,
// isPlaying() and isComplete() are both false.
void ArmatureAnimation::stop() {
    ++generation_;
    evaluator_.reset(nullptr, false);
    // The bones keep the pose they have.
}

bool ArmatureAnimation::isPlaying() const { return evaluator_.movement() && !evaluator_.isFinished(); }
bool ArmatureAnimation::isComplete() const { return evaluator_.movement() && evaluator_.isFinished(); }

bool ArmatureAnimation::hasMovement(const std::string& movementName) const {
    return owner_->getArmatureData().findMovement(movementName) != nullptr;
}

void ArmatureAnimation::update(float dt) {
    if (paused_ || !isPlaying()) return;
    // A callback may remove the armature; keep it alive until we return.
    RefPtr<Armature> keep(owner_);
    std::vector<MovementOccurrence> occurrences;
    evaluator_.advance(double(dt) * speed_, occurrences);
    // Posed before the events go out, so callbacks find the bones where this step put them.
    owner_->applyPose();

    // Both are copied because a callback may call play(), which changes generation_ and current_
    // while this loop still uses the old values.
    const unsigned generation = generation_;
    const std::string movement = current_;
    for (const MovementOccurrence& o : occurrences) {
        // Tested before each event, since the callback of the one before may have played, stopped
        // or removed the armature.
        if (generation_ != generation || !owner_->isRunning()) break;
        if (o.kind == MovementOccurrence::Kind::FrameEvent) {
            FrameEventCallback cb = frameCallback_;  // the callback may replace itself
            if (cb) cb(owner_->getBoneAt(o.event->bone), o.event->name, o.event->frame, o.currentFrame);
            continue;
        }
        MovementEventType type = o.kind == MovementOccurrence::Kind::Start      ? MovementEventType::START
                                 : o.kind == MovementOccurrence::Kind::Complete ? MovementEventType::COMPLETE
                                                                                : MovementEventType::LOOP_COMPLETE;
        MovementEventCallback cb = movementCallback_;
        if (cb) cb(owner_, type, movement);
    }
}

}  // namespace vm
