/*
 * Turns a mode number into a new game layer and passes a tutorial hold on to the square-board
 * layers.
 */
#include "screens/GameScreens.h"

#include "hex/MosaroGameLayer_Hex.h"
#include "modes/MosaroComboLayer.h"
#include "modes/MosaroGameLayer_Bomb.h"
#include "modes/MosaroRotateLayer.h"

namespace screens {

vm::Node* createGameScreen(int mode) {
    switch (mode) {
        case 0: return MosaroComboLayer::create();
        case 1: return MosaroRotateLayer::create();
        case 3: return MosaroGameLayer_Bomb::create();
        case 4: return MosaroGameLayer_Hex::create();
        default: return nullptr;
    }
}

// The cast gives null for a null node or another kind of layer, and the call then does nothing.
void holdTutorial(vm::Node* game, bool held) {
    if (auto* square = dynamic_cast<SquareGameLayer*>(game)) square->holdGuide(held);
}

}  // namespace screens
