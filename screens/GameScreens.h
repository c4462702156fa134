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

}  // namespace screens
