// EnergyBottle: the bottle the classic and rotate screens fill with energy,
// built once: the back picture, a clip shaped by the inner picture that
// holds the glass and the liquid, the bottle's animation on top and the
// liquid's animation, whose y is the liquid level. The modes differ only in
// the movements they play and what they add on top. A missing picture or
// animation leaves that part out (its pointer null); the rest still works.
// Depends on: engine Node, Sprite, ClippingNode, Armature.
#pragma once
#include <functional>

#include "engine/base/Geometry.h"

namespace vm {
class Armature;
class Node;
}  // namespace vm

struct EnergyBottle {
    vm::Node* back = nullptr;
    vm::Node* clip = nullptr;
    vm::Armature* bottle = nullptr;
    vm::Armature* liquid = nullptr;
};

// Builds the bottle centred at `at` on `layer`, the liquid at level
// `liquidY`. `listen` wires the bottle's events before it starts
// `idleMovement`; the liquid plays `liquidMovement` at half speed.
// Moves every part of the bottle (the liquid's rise or fall included) by `by`.
void shiftEnergyBottle(const EnergyBottle& bottle, const vm::Vec2& by);

EnergyBottle buildEnergyBottle(vm::Node* layer, const vm::Vec2& at, float liquidY, const char* idleMovement,
                               const char* liquidMovement, const std::function<void(vm::Armature*)>& listen);
