// EndNotice: the words that tell how a game ended, where the classic
// screen shows "No More Moves": a picture that grows in and stays until
// the game-over screen comes (the bomb screen's "The bomb went off!").
// Depends on: engine scene and actions.
#pragma once
#include <string>

#include "engine/base/Geometry.h"

namespace vm {
class Node;
}

namespace squarefx {

inline constexpr const char* kEndNoticeName = "endnotice";

// `picture` grown in at `at` on `layer` at `zOrder`; null without it.
vm::Node* showEndNotice(vm::Node* layer, const std::string& picture, const vm::Vec2& at, int zOrder);

}  // namespace squarefx
