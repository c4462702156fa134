// Instant actions; see InstantActions.h.
#include "engine/actions/InstantActions.h"

#include "engine/scene/Node.h"

namespace vm {

// Applies one change to target_ per call; only Place brings data of its own, the position to set.
void Show::execute() { target_->setVisible(true); }
void Hide::execute() { target_->setVisible(false); }
void Place::execute() { target_->setPosition(pos_); }
void RemoveSelf::execute() { target_->removeFromParentAndCleanup(true); }

}  // namespace vm
