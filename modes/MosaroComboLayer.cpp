// MosaroComboLayer: the classic mode's shapes, best score, record and bottle.
#include "modes/MosaroComboLayer.h"

#include <algorithm>
#include <string>

#include "core/GlobalEnv.h"
#include "core/MosaroGameManager.h"
#include "engine/anim/Armature.h"
#include "modes/EnergyBottle.h"
#include "square/shapes/PendingTileManager.h"

namespace {

SComboMatrixData& classicRecord() { return MosaroGameManager::playerComboMatrixData; }

}  // namespace

MosaroComboLayer::MosaroComboLayer() { gEnvObj.comboLayer.set(this); }

MosaroComboLayer::~MosaroComboLayer() {
    gEnvObj.comboLayer.clearIf(this);
    saveOnLeave();
}

MosaroPendingTile* MosaroComboLayer::drawShape() {
    PendingTileManager* table = squareShapes();
    return table ? table->randComboTiles() : nullptr;
}

int MosaroComboLayer::bestScore() const { return MosaroGameManager::playerDataV2.comboMaxScore; }

void MosaroComboLayer::storeBestScore(int finalScore) {
    // The game that follows the tutorial keeps its own best.
    if (gameMode() == 0)
        MosaroGameManager::setComboMaxScore(finalScore);
    else
        MosaroGameManager::setTimeGameMaxScore(finalScore);
}

bool MosaroComboLayer::hasSavedGame() const { return MosaroGameManager::validComboModeMatrixData(); }

int MosaroComboLayer::savedScore() const { return classicRecord().score; }

void MosaroComboLayer::clearSavedGame() {
    // Every game on this screen (the menu's tutorial-button game too) resumes
    // from and saves to the classic record, so that is the one it resets.
    MosaroGameManager::SaveBatch batch;
    MosaroGameManager::resetComboModeMatrixData();
    classicRecord().score = 0;
    MosaroGameManager::saveData();
}

void MosaroComboLayer::writeSavedGame() {
    SComboMatrixData& record = classicRecord();
    writeBoard(record.cells);
    writeTray(record.tray);
    writeRecordScore(record, score);
    record.barValue = static_cast<int32_t>(energy);
    MosaroGameManager::saveData();
}

void MosaroComboLayer::readSavedGame() {
    const SComboMatrixData& record = classicRecord();
    // The record so far keeps the bottle's exact content, the record its whole part.
    const RecordSoFar* soFar = resumedRecord();
    const float stored = soFar && soFar->energy ? *soFar->energy : static_cast<float>(record.barValue);
    energy = std::clamp(stored, 0.0f, kEnergyFull);
    resetBottle();
    buildBoard(record.cells, false);
    buildStoredTray(record.tray);
}

bool MosaroComboLayer::extrasAtRest() const {
    return energyParticles.empty() && comboStep == ComboStep::None && !bComboActive && !bEnergyWillFill;
}

std::optional<float> MosaroComboLayer::exactEnergy() const {
    if (gameMode() != 0) return std::nullopt;
    return energy;
}

void MosaroComboLayer::restartExtras() {
    bEnergyWillFill = false;
    comboStep = ComboStep::None;
    comboFlight_ = nullptr;
    if (gameMode() != 0) return;
    energy = 0;
    resetBottle();
}

void MosaroComboLayer::resetBottle() {
    if (liquidArmature) liquidArmature->setPosition(vm::Vec2(liquidArmature->getPosition().x, trayY));
    if (bottleArmature) bottleArmature->getAnimation()->play("2nlp_changtai");
    // Flights of the game before belong to it: they go with it.
    for (const vm::RefPtr<vm::Node>& flight : energyParticles) flight->removeFromParent();
    energyParticles.clear();
    bEnergyWillFill = false;
    comboStep = ComboStep::None;
    comboFlight_ = nullptr;
}

void MosaroComboLayer::buildExtras() {
    energy = 0;
    bottlePos = vm::Vec2(bottleX, trayY);
    const EnergyBottle bottle = buildEnergyBottle(this, bottlePos, trayY, "2nlp_changtai", "Animation2",
                                                  [this](vm::Armature* a) { listenToMovements(a, true); });
    bottleParts = bottle;
    bottleClip = bottle.clip;
    bottleArmature = bottle.bottle;
    liquidArmature = bottle.liquid;
}
