// SquareEffects: the short particle bursts of the square screens and the
// carrier of an energy flight. A missing particle file leaves a burst out
// (null); a flight still needs a node to move and to carry its amount, so
// it always gets one, holding the emitter when the file can be made.
// Depends on: engine scene and particles.
#pragma once
#include <string>

#include "engine/base/Geometry.h"

namespace vm {
class Node;
}

namespace squarefx {

// A self-removing burst from `file` at `at` in `parent`; null when it cannot be made.
vm::Node* addBurst(vm::Node* parent, const std::string& file, const vm::Vec2& at, int zOrder);

// A node at `at` in `parent` carrying the emitter of `file` when one can be
// made; never null for a live parent.
vm::Node* addFlight(vm::Node* parent, const std::string& file, const vm::Vec2& at, int zOrder);

}  // namespace squarefx
