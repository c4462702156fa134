// MosaroRotateLayer: the rotate mode's shapes, best score and record.
#include "modes/MosaroRotateLayer.h"

#include <algorithm>
#include <new>

#include "core/GlobalEnv.h"
#include "core/MosaroGameManager.h"
#include "core/records/RotateTrayTurns.h"
#include "square/MosaroPendingNode.h"
#include "square/shapes/PendingTileManager.h"

namespace {

SRotateMatrixData& rotateRecord() { return MosaroGameManager::playerRotateModeMatrixData; }

}  // namespace

int MosaroRotateLayer::rotateCrushSoundCounter = 0;

MosaroRotateLayer::MosaroRotateLayer() { gEnvObj.rotateLayer.set(this); }

MosaroRotateLayer::~MosaroRotateLayer() {
    gEnvObj.rotateLayer.clearIf(this);
    saveOnLeave();
}

// Each piece owns its shape, so turning it never changes the table.
MosaroPendingTile* MosaroRotateLayer::drawShape() {
    PendingTileManager* table = squareShapes();
    return table ? table->randRotateTiles() : nullptr;
}

MosaroPendingTile* MosaroRotateLayer::storedShape(int group, int index) {
    PendingTileManager* table = squareShapes();
    const MosaroPendingTile* entry = table ? table->getTiles(group, index) : nullptr;
    if (!entry) return drawShape();
    auto* copy = new (std::nothrow) MosaroPendingTile();
    if (copy) copy->cloneData(*entry);
    return copy;
}

int MosaroRotateLayer::bestScore() const { return MosaroGameManager::playerData.gameMaxScore; }

void MosaroRotateLayer::storeBestScore(int finalScore) { MosaroGameManager::setGameMaxScore(finalScore); }

bool MosaroRotateLayer::hasSavedGame() const { return MosaroGameManager::validRotateMatrixData(); }

int MosaroRotateLayer::savedScore() const { return rotateRecord().score; }

void MosaroRotateLayer::clearSavedGame() {
    MosaroGameManager::SaveBatch batch;  // one save of the records
    MosaroGameManager::resetRotateMatrixData();
    rotateRecord().score = 0;
    RotateTrayTurns{}.store();
    MosaroGameManager::saveData();
}

void MosaroRotateLayer::writeSavedGame() {
    SRotateMatrixData& record = rotateRecord();
    writeBoard(record.cells);
    writeRecordScore(record, score);
    writeTray(record.tray);
    record.bottleCount = bottleCount;
    record.bottleEnergy = bottleEnergy;
    // The record names each piece's shape as drawn; its turns and the armed
    // state (a charge already spent) go under their own key.
    RotateTrayTurns turns;
    for (size_t i = 0; i < pendingNodes.size() && i < turns.turns.size(); ++i)
        turns.turns[i] = quarterTurns(pendingNodes[i]);
    turns.armed = bRotateArmed;
    turns.store();
    MosaroGameManager::saveData();
}

void MosaroRotateLayer::readSavedGame() {
    const SRotateMatrixData& record = rotateRecord();
    buildBoard(record.cells, false);
    buildStoredTray(record.tray);
    const RotateTrayTurns turns = RotateTrayTurns::load();
    for (size_t i = 0; i < pendingNodes.size() && i < turns.turns.size(); ++i)
        for (int t = 0; t < turns.turns[i]; ++t) quarterTurn(pendingNodes[i]);
    if (turns.armed) armRotation();
    // Negative amounts cannot come from a game; they read as none.
    bottleCount = std::max(record.bottleCount, 0);
    bottleEnergy = std::max(record.bottleEnergy, 0);
    update_NLP_State();
}

void MosaroRotateLayer::restartExtras() {
    // The armed state and its hints stay as they were.
    bottleCount = 0;
    bottleEnergy = 0;
    update_NLP_State();
}
