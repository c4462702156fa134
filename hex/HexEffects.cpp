/*
 * Builds a particle emitter, places it and gives it to the parent, under which it lives until it
 * finishes.
 */
#include "hex/HexEffects.h"

#include "engine/fx/ParticleSystem.h"

namespace hexfx {

vm::Node* addBurst(vm::Node* parent, const std::string& file, const vm::Vec2& at, int zOrder) {
    if (!parent) return nullptr;
    vm::ParticleSystem* burst = vm::ParticleSystem::create(file);
    if (!burst) return nullptr;
    burst->setPosition(at);
    // The emitter takes itself off the parent, so a caller may ignore the returned pointer.
    burst->setAutoRemoveOnFinish(true);
    parent->addChild(burst, zOrder);
    return burst;
}

}  // namespace hexfx
