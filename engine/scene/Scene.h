// Scene: the root of a screen's node tree. It spans the visible canvas.
#pragma once
#include "engine/scene/Node.h"

namespace vm {

class Scene : public Node {
public:
    VM_CREATE_FUNC(Scene)
    bool init() override;
};

}  // namespace vm
