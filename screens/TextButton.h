// TextButton: a button that is a word on a card (the pack's card picture
// stretched to the button's size, its label over it), for choices that have
// no picture of their own: the leaderboard's views, the name dialog's keys.
#pragma once
#include <functional>
#include <string>

#include "engine/base/Geometry.h"

namespace vm {
class Button;
class Node;
class Text;
}  // namespace vm

namespace screens {

// Adds it to `parent` at `z` (its label at z + 1, named NAME + "label");
// `press` runs on a finished press. Null when the card picture is missing.
vm::Button* addTextButton(vm::Node* parent, const std::string& name, const std::string& label, vm::Vec2 at,
                          vm::Size size, int z, std::function<void()> press, float fontSize = 26);
// The label of a button made so (null for another).
vm::Text* textButtonLabel(vm::Button* button);

// A line of text centred at `at`, shrunk to `maxWidth` when wider, added to
// `parent` at `z`; null when no text could be made.
vm::Text* addFittedText(vm::Node* parent, const std::string& text, float size, const vm::Color3B& color, vm::Vec2 at,
                        float maxWidth, int z);

}  // namespace screens
