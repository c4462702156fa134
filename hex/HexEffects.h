// HexEffects: the short self-removing particle bursts of the hex screen. A
// missing particle file only leaves the burst out.
// Depends on: engine scene and particles.
#pragma once
#include <string>

#include "engine/base/Geometry.h"

namespace vm {
class Node;
}

namespace hexfx {

// Adds a burst from `file` at `at` in `parent`, removing itself when done.
// Returns the emitter node, or null when the file cannot be made.
vm::Node* addBurst(vm::Node* parent, const std::string& file, const vm::Vec2& at, int zOrder);

}  // namespace hexfx
