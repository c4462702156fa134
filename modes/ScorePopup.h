// ScorePopup: the rising "+points" of a placement: the number in the digit
// map "shuzijiafen.png" and a plus sign, rising by `rise`, then falling back
// while fading out, then removed. Missing pictures leave their part out.
// The pair is moved sideways, when needed, to stay between `minX` and `maxX`
// (the board's edges), so a drop at an edge scores over the board.
// Depends on: engine scene, actions, ui.
#pragma once
#include "engine/base/Geometry.h"

namespace vm {
class Node;
}

void showScorePopup(vm::Node* layer, const vm::Vec2& p, int value, float rise, float minX, float maxX);
