#include "screens/GameScreens.h"

#include "hex/MosaroGameLayer_Hex.h"

namespace screens {

bool hasGameScreen(int mode) { return mode == 4; }

vm::Node* createGameScreen(int mode) {
    switch (mode) {
        case 4: return MosaroGameLayer_Hex::create();
        default: return nullptr;
    }
}

}  // namespace screens
