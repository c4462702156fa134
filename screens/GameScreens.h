// GameScreens: the game layer that opens for a mode (0 classic, 1 rotate,
// 3 bomb, 4 hex). The one place in screens/ that knows the game layers.
#pragma once

namespace vm {
class Node;
}

namespace screens {

// A new game layer for `mode`, or null (mode 2, or a layer that failed to
// build).
vm::Node* createGameScreen(int mode);

// Holds the tutorial of a game screen hidden and still (a card is read over
// it first), or lets it start; nothing on a screen without one.
void holdTutorial(vm::Node* game, bool held);

}  // namespace screens
