// HintLine: the game-over screen's line on hints: how many the game used,
// or that it was played without one, in the game's language.
#pragma once
#include <string>

#include "engine/base/Geometry.h"

namespace vm {
class Node;
}

namespace screens {
std::string hintLineText(int hints, bool chinese);
// The line for the game just ended, centred on `at` in `parent`.
void addHintLine(vm::Node* parent, vm::Vec2 at, int z);
}  // namespace screens
