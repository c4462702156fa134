#include "screens/GameScreens.h"

#include "engine/scene/Node.h"

namespace screens {

bool hasGameScreen(int) { return false; }

vm::Node* createGameScreen(int mode) {
    switch (mode) {
        default:
            return nullptr;
    }
}

}  // namespace screens
