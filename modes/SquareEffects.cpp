#include "modes/SquareEffects.h"

#include "engine/scene/Node.h"

namespace squarefx {

vm::Node* addBurst(vm::Node*, const std::string&, const vm::Vec2&, int) { return nullptr; }

vm::Node* addFlight(vm::Node* parent, const std::string& file, const vm::Vec2& at, int zOrder) {
    if (!parent) return nullptr;
    vm::Node* carrier = vm::Node::create();
    if (!carrier) return nullptr;
    carrier->setPosition(at);
    parent->addChild(carrier, zOrder);
    if (vm::Node* emitter = addBurst(carrier, file, vm::Vec2(0, 0), 0)) emitter->setPosition(vm::Vec2(0, 0));
    return carrier;
}

}  // namespace squarefx
