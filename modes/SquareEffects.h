// SquareEffects: the short particle bursts of the square screens and the
// carrier of an energy flight. The engine has no particle node in this
// build, so a burst is left out (null); a flight still needs a node to
// move and to carry its amount, so it always gets a plain one.
// Depends on: engine scene.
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
