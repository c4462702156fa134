#include "screens/GameScreens.h"

#include "hex/MosaroGameLayer_Hex.h"
#include "modes/MosaroComboLayer.h"

namespace screens {

bool hasGameScreen(int mode) { return mode == 0 || mode == 4; }

vm::Node* createGameScreen(int mode) {
    switch (mode) {
        case 0: return MosaroComboLayer::create();
        case 4: return MosaroGameLayer_Hex::create();
        default: return nullptr;
    }
}

}  // namespace screens
