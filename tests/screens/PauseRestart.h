// Restart on a game's pause dialog as a player does it: the pause button,
// then Restart, then "yes" when the dialog first asks (a game with points).
#pragma once

#include <gtest/gtest.h>

#include "engine/base/Ref.h"
#include "engine/ui/Button.h"
#include "screens/CommonSure.h"
#include "screens/MosaroPauseLayer.h"

namespace pauserestart {

inline MosaroPauseLayer* pauseDialogOf(vm::Node* game) {
    MosaroPauseLayer* pause = nullptr;
    for (vm::Node* child : game->getChildren())
        if (auto* p = dynamic_cast<MosaroPauseLayer*>(child)) pause = p;
    return pause;
}

// Restart on an open pause dialog, agreeing if asked; true when it asked.
inline bool pressRestartAndAgree(MosaroPauseLayer* pause) {
    vm::RefPtr<MosaroPauseLayer> keep(pause);  // a restart at once takes the dialog away
    pause->onBtnRestart(nullptr, vm::touchphase::kEnded);
    for (vm::Node* child : pause->getChildren())
        if (auto* sure = dynamic_cast<CommonSure*>(child)) {
            sure->onSure(nullptr, vm::touchphase::kEnded);
            return true;
        }
    return false;
}

}  // namespace pauserestart
