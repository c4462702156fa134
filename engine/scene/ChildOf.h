// childOf: the first direct child of a node that is of a given kind, for code
// that finds a screen's parts by what they are rather than by name.
#pragma once
#include "engine/scene/Node.h"

namespace vm {

template <class T>
T* childOf(Node* parent) {
    if (!parent) return nullptr;
    for (Node* child : parent->getChildren())
        if (auto* t = dynamic_cast<T*>(child)) return t;
    return nullptr;
}

}  // namespace vm
