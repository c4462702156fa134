// FocusLook: how the focus ring looks in this game: its own aqua colour
// (the chosen mode's tile glows gold), a box round wide buttons and tiles,
// a circle round the round buttons.
#pragma once
#include <string>

namespace vm {
class FocusNavigator;
}

namespace screens::focuslook {

inline constexpr const char* kRingPicture = "ui_focus_ring.png";
inline constexpr const char* kRoundRingPicture = "ui_focus_ring_round.png";

// True for the pictures of the round buttons (home, pause, sound, music...).
bool isRoundButtonPicture(const std::string& normalPicture);

// Gives the navigator both rings and the buttons the rule above.
void install(vm::FocusNavigator& navigator);

}  // namespace screens::focuslook
