// DailyButton: the menu's "Daily" choice: today's daily challenge of the
// chosen mode (its seed from the UTC date and the mode, the same on every
// device), started as the play button starts a game.
#pragma once
#include <functional>

#include "engine/base/Geometry.h"

namespace vm {
class Button;
class Node;
}  // namespace vm

namespace screens {

// A "Daily" button with its label on `menu` at `at`; `play` starts the game.
vm::Button* addDailyButton(vm::Node* menu, vm::Vec2 at, std::function<void()> play);

}  // namespace screens
