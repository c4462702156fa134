// HintTally: the hints a player asked for in the game on screen, for the
// game-over screen. A new game (or a screen opened on a saved one) starts
// again from none.
#pragma once

namespace hinttally {
void reset();
void add();
int count();
}  // namespace hinttally
