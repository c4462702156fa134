// MosaroGameLayer_Bomb: the bomb mode's shapes, best score and record.
#include "modes/MosaroGameLayer_Bomb.h"

#include <algorithm>

#include "core/GlobalEnv.h"
#include "core/MosaroGameManager.h"
#include "engine/base/Log.h"
#include "engine/input/Touch.h"
#include "square/MosaroGameElement.h"
#include "square/MosaroPendingNode.h"
#include "square/shapes/PendingTileManager.h"

namespace {

SBombMatrixData& bombRecord() { return MosaroGameManager::playerBombMatrixData; }

}  // namespace

int MosaroGameLayer_Bomb::bombCrushSoundCounter = 0;

MosaroGameLayer_Bomb::MosaroGameLayer_Bomb() {
    gEnvObj.bombLayer.set(this);
    originYShift = 0;
    trayXShift = 0;
    slotSpacing = kBombSlotSpacing;
    pieceTrayScale = kBombTrayScale;
    // The lifted piece draws over the tray, and one going back stays with it.
    liftedZOrder = kLiftedZ;
    returnZOrder = kTrayZ;
}

// A press goes on to the square flow only when it lands in the slotRect of a pending piece;
// elsewhere it ripples the pond and scares the fish near it. With the game over or touches
// disabled it does neither. Every path outside the base call returns true.
bool MosaroGameLayer_Bomb::onTouchBegan(vm::Touch* touch, vm::TouchEvent* event) {
    if (bGameOver || !bTouchEnabled) return true;
    const vm::Vec2 p = touch->getLocation();
    const bool onPiece = std::any_of(pendingNodes.begin(), pendingNodes.end(),
                                     [&p](const MosaroPendingNode* piece) { return piece->slotRect.containsPoint(p); });
    if (onPiece) return SquareGameLayer::onTouchBegan(touch, event);
    fishPond.addRipple(p, 1.0f);
    fishPond.scareFishNear(p);
    return true;
}

// The game-over display waits one second on the layer's own timer instead of opening in the same
// call.
void MosaroGameLayer_Bomb::onNoPieceFits() {
    runAfter(1.0f, [this] { showGameOver(); });
}

// saveOnLeave is called here and not left to a base destructor: while this body runs, virtual
// calls still reach this class's overrides such as writeSavedGame, and afterwards they no longer
// would.
MosaroGameLayer_Bomb::~MosaroGameLayer_Bomb() {
    gEnvObj.bombLayer.clearIf(this);
    saveOnLeave();
}

MosaroPendingTile* MosaroGameLayer_Bomb::drawShape() {
    PendingTileManager* table = squareShapes();
    return table ? table->randBombTiles() : nullptr;
}

int MosaroGameLayer_Bomb::bestScore() const { return MosaroGameManager::playerData.bombMaxScore; }

void MosaroGameLayer_Bomb::storeBestScore(int finalScore) { MosaroGameManager::setBombGameMaxScore(finalScore); }

bool MosaroGameLayer_Bomb::hasSavedGame() const { return MosaroGameManager::validBombMatrixData(); }

int MosaroGameLayer_Bomb::savedScore() const { return bombRecord().score; }

void MosaroGameLayer_Bomb::clearSavedGame() {
    MosaroGameManager::SaveBatch batch;  // one save of the records
    MosaroGameManager::resetBombMatrixData();
    // Zeroed before saveData, so the stored record and savedScore both give 0 from here on.
    bombRecord().score = 0;
    MosaroGameManager::saveData();
}

void MosaroGameLayer_Bomb::writeSavedGame() {
    SBombMatrixData& record = bombRecord();
    for (int r = 0; r < kBoardSize; ++r)
        for (int c = 0; c < kBoardSize; ++c) {
            const MosaroGameElement* cell = cellAt(r, c);
            SBombCell& entry = record.cells[r * kBoardSize + c];
            // The filled test comes first, so a bomb flag on an unfilled cell is not saved; a
            // missing cell is stored as a default entry too.
            if (!cell || !cell->isFilled)
                entry = SBombCell{};
            else if (cell->isBomb)
                entry = SBombCell{kBombColor, 1, cell->bombCount};
            else
                entry = SBombCell{cell->colorIndex, 0, 0};
        }
    writeTray(record.tray);
    // Stored as it stands; readSavedGame reduces it, so a saved 12 comes back as 2 and a negative
    // count as 0.
    record.movesSinceBomb = movesSinceBomb;
    writeRecordScore(record, score);
    MosaroGameManager::saveData();
}

// Loads in two passes: buildBoard lays out the plain colours with bomb cells left empty, then the
// loop turns those cells into bombs with their counts. The bomb pass must come second, as it
// changes cells of the finished board.
void MosaroGameLayer_Bomb::readSavedGame() {
    const SBombMatrixData& record = bombRecord();
    int32_t colors[kBoardCells];
    // Only an isBomb of exactly 1 marks a bomb; any other value loads as a plain colour. The
    // second pass tests the same way, so each entry is handled by one pass alone.
    for (int i = 0; i < kBoardCells; ++i) colors[i] = record.cells[i].isBomb == 1 ? kEmptyCell : record.cells[i].color;
    buildBoard(colors, false);
    for (int r = 0; r < kBoardSize; ++r)
        for (int c = 0; c < kBoardSize; ++c) {
            const SBombCell& entry = record.cells[r * kBoardSize + c];
            MosaroGameElement* cell = cellAt(r, c);
            if (!cell || entry.isBomb != 1) continue;
            // A stored count outside 1-9 cannot come from a game; it would
            // explode on loading, so it is kept to the counts a bomb can show.
            int count = entry.bombCount;
            if (count < 1 || count > MosaroGameElement::kBombStartCount) {
                vm::logWarning("bomb game: stored bomb count " + std::to_string(count) + " at (" + std::to_string(r) +
                               ", " + std::to_string(c) + ") is out of range; kept within 1-9");
                // A stored 0 becomes 1 and a stored 14 becomes 9.
                count = std::clamp(count, 1, MosaroGameElement::kBombStartCount);
            }
            cell->changeToBomb();
            cell->setBombCount(count);
            // buildBoard was given this cell as empty, so it is marked filled here; otherwise the
            // next writeSavedGame would store it as a default entry and lose the bomb.
            cell->isFilled = true;
        }
    // Only the count modulo five matters; kept there, it cannot overflow.
    movesSinceBomb = std::max(record.movesSinceBomb, 0) % kBombEvery;
    buildStoredTray(record.tray);
}

// Without this reset a new game on the same layer would start with the previous game's progress
// towards its next bomb.
void MosaroGameLayer_Bomb::restartExtras() {
    movesSinceBomb = 0;
    shaking_ = false;
}
