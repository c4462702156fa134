// The classic and rotate screens laid out again: the bottle beside the tray
// moves with it, and so do the energy flights on their way to it.
#include "engine/anim/Armature.h"
#include "engine/scene/Sprite.h"
#include "modes/MosaroComboLayer.h"
#include "modes/MosaroRotateLayer.h"

void MosaroComboLayer::shiftExtras(const vm::Vec2& bottle, const vm::Vec2&) {
    shiftEnergyBottle(bottleParts, bottle);
    bottlePos = bottlePos + bottle;
    for (const auto& flight : energyParticles)
        if (flight) flight->shiftWithActions(bottle);
}

void MosaroRotateLayer::shiftExtras(const vm::Vec2& bottle, const vm::Vec2& tray) {
    shiftEnergyBottle(bottleParts, bottle);
    bottlePos = bottlePos + bottle;
    bottleRect.origin = bottleRect.origin + bottle;
    if (handHint) handHint->shiftWithActions(bottle);
    for (vm::Node* flight : energyParticles)
        if (flight) flight->shiftWithActions(bottle);
    for (vm::Armature* hint : rotateHints)
        if (hint) hint->shiftWithActions(tray);
    if (armedLine) armedLine->shiftWithActions(tray);
}
