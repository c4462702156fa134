// FirstFinger: see FirstFinger.h.
#include "engine/backend/webcore/FirstFinger.h"

namespace vm::web {

// The held flag decides everything: a down event claims the finger's id, and motion or lift passes
// only with that id while held, so the id left behind after a lift is harmless.
bool FirstFinger::pass(const SDL_Event& e) {
    switch (e.type) {
        case SDL_FINGERDOWN:
            if (held_) return false;
            held_ = true;
            finger_ = e.tfinger.fingerId;
            return true;
        case SDL_FINGERMOTION:
            return held_ && e.tfinger.fingerId == finger_;
        case SDL_FINGERUP:
            if (!held_ || e.tfinger.fingerId != finger_) return false;
            held_ = false;
            return true;
        default:
            return true;
    }
}

}  // namespace vm::web
