// FirstFinger: lets only the first finger on the screen through, as the
// game plays with one touch on a phone: a second finger put down while the
// first is held is ignored until it lifts, and the next touch after the
// first lifts is the new first finger. Mouse and other events pass.
#pragma once
#include <SDL.h>

namespace vm::web {

class FirstFinger {
public:
    // True when `event` should reach the game.
    bool pass(const SDL_Event& event);
    // Forget the held finger (its touch was cancelled, e.g. the page hid).
    void reset() { held_ = false; }

private:
    bool held_ = false;
    SDL_FingerID finger_ = 0;
};

}  // namespace vm::web
