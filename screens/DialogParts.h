// DialogParts: the pieces every screen and dialog here is built from: a
// dimming mask sprite, a touch claim that keeps touches from what lies
// below, and buttons wired by name to handlers that act on a finished press.
#pragma once
#include <functional>
#include <string>

#include "engine/ui/Button.h"

namespace vm {
class Node;
class Sprite;
class Widget;
}  // namespace vm

namespace screens {

// A handler of a press: the sender and the touch phase.
using ButtonHandler = std::function<void(vm::Ref* sender, int phase)>;

inline bool isEnded(int phase) { return phase == vm::touchphase::kEnded; }

// The dimming picture covering everything the window shows (it is 128
// units square), added to `parent` at `z`. Null when the picture is missing.
vm::Sprite* addDimmingMask(vm::Node* parent, const std::string& picture, int z, bool visible);

// The size the screen holding `node` was laid out for (its scene's), or the
// visible size for a node not yet on a screen. A dialog centres itself on
// its screen, which stays as it was laid out when the window is resized.
vm::Size screenFrameOf(const vm::Node* node);

// Claims and swallows every touch that reaches `node`, so nothing below it
// sees one (modal dialogs).
void swallowAllTouches(vm::Node* node);

// Calls `onBack` when the back key (Escape) is released and keeps the key
// from the screens behind `node`.
void onBackKey(vm::Node* node, std::function<void()> onBack);

// The button `name` anywhere under `root`, with `handler` attached; null
// (and nothing attached) when there is no such button.
vm::Button* wireButton(vm::Widget* root, const std::string& name, ButtonHandler handler);

// Gives a button its normal and pressed pictures; the disabled one is empty.
void setButtonImages(vm::Button* button, const std::string& normal, const std::string& pressed);

}  // namespace screens
