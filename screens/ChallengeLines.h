// ChallengeLines: the game-over screen's lines about the challenges of the
// game that ended: which day's daily challenge it was, the friend's score to
// beat (and whether it was beaten), and the code that challenges a friend to
// this game, copied to the clipboard where the platform has one.
#pragma once
#include <string>
#include <vector>

#include "engine/base/Geometry.h"

namespace vm {
class Node;
}

namespace screens {

// The lines for the game on screen (nextgame::current) ended at `score`.
std::vector<std::string> challengeLines(int mode, unsigned score, bool chinese, bool copied);
// Adds them under `parent`, the first at `at`, each `step` lower; copies the code.
void addChallengeLines(vm::Node* parent, int mode, unsigned score, vm::Vec2 at, float step, int z);

}  // namespace screens
