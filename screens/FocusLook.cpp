/*
 * Hands the focus navigator its two ring pictures and gives the buttons a rule that tells round
 * pictures from wide ones by the start of their file name.
 */
#include "screens/FocusLook.h"

#include "engine/input/FocusNavigator.h"
#include "engine/ui/Button.h"

namespace screens::focuslook {

namespace {
bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }
}  // namespace

bool isRoundButtonPicture(const std::string& name) {
    // "ui_btn_wide…" are the wide answer buttons; every other "ui_btn_" is round.
    if (startsWith(name, "ui_btn_wide")) return false;
    // Reached after the wide test, which must come first: "ui_btn_wide" also starts with
    // "ui_btn_".
    return startsWith(name, "ui_btn_") || startsWith(name, "KS_button") || startsWith(name, "music_") ||
           startsWith(name, "sound_");
}

void install(vm::FocusNavigator& navigator) {
    navigator.setRingPicture(kRingPicture, kRoundRingPicture);
    vm::Button::setRoundPictureRule(isRoundButtonPicture);
}

}  // namespace screens::focuslook
