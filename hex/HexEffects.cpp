#include "hex/HexEffects.h"

#include "engine/scene/Node.h"

namespace hexfx {

// The engine's particle node is not part of this build yet: bursts are left out.
vm::Node* addBurst(vm::Node*, const std::string&, const vm::Vec2&, int) { return nullptr; }

}  // namespace hexfx
