/*
 * Adds particles to a parent in two ways: a burst is the particle system itself and ends on its
 * own, while a flight is a plain node around the emitter, which the caller moves and removes.
 */
#include "modes/SquareEffects.h"

#include "engine/fx/ParticleSystem.h"
#include "engine/scene/Node.h"

namespace squarefx {

vm::Node* addBurst(vm::Node* parent, const std::string& file, const vm::Vec2& at, int zOrder) {
    if (!parent) return nullptr;
    vm::ParticleSystem* burst = vm::ParticleSystem::create(file);
    if (!burst) return nullptr;
    burst->setPosition(at);
    // The rotate layer drops the returned pointer, so the burst has to leave its parent by itself.
    burst->setAutoRemoveOnFinish(true);
    parent->addChild(burst, zOrder);
    return burst;
}

vm::Node* addFlight(vm::Node* parent, const std::string& file, const vm::Vec2& at, int zOrder) {
    if (!parent) return nullptr;
    vm::Node* carrier = vm::Node::create();
    if (!carrier) return nullptr;
    carrier->setPosition(at);
    parent->addChild(carrier, zOrder);
    // The emitter travels with the carrier and goes when the carrier does.
    if (vm::ParticleSystem* emitter = vm::ParticleSystem::create(file)) carrier->addChild(emitter, 0);
    return carrier;
}

}  // namespace squarefx
