// ClassicScreen: see ClassicScreen.h.
#include "bench/support/ClassicScreen.h"

#include "bench/support/BenchWorld.h"
#include "bench/support/Positions.h"
#include "core/GlobalEnv.h"
#include "core/MosaroGameManager.h"
#include "engine/store/KeyValueStore.h"
#include "modes/MosaroComboLayer.h"
#include "square/MosaroGameElement.h"
#include "square/MosaroPendingElement.h"
#include "square/MosaroPendingNode.h"

namespace bench {

// Sets up a classic position by writing it into the game manager's static record, then lets the
// screen build itself from that record, so the record must be stored before the screen is opened.
// Drops go through the world's touch calls, with frames stepped in between so that the screen can
// react. The shape table is installed only if none is set.
void storeClassicGame(const sq::SquareBoard& board, int score, const std::array<STrayPair, 3>& tray, int color) {
    if (!gEnvObj.squareTileManager) gEnvObj.squareTileManager = &shapeTable();
    vm::KeyValueStore::instance().setInt("guide", 1);
    MosaroGameManager::eCurGameMode = 0;
    SComboMatrixData& record = MosaroGameManager::playerComboMatrixData;
    record = SComboMatrixData{};
    for (int i = 0; i < sq::kCellCount; ++i)
        if (board.filled.test(i)) record.cells[i] = color;
    record.score = score;
    for (size_t i = 0; i < tray.size(); ++i) record.tray[i] = tray[i];
    record.barValue = 0;
}

MosaroComboLayer* openClassicScreen(BenchWorld& world) {
    MosaroComboLayer* layer = MosaroComboLayer::create();
    if (!layer) return nullptr;
    world.runInScene(layer);
    // The restored cells drop into place and the tray grows in.
    world.step(90);
    return layer;
}

vm::Vec2 dropPoint(MosaroComboLayer* layer, int slot, int row, int col) {
    const MosaroPendingNode* piece = layer->pendingNodes[static_cast<size_t>(slot)];
    // Solves touch + piece offset + anchor position = cell point for the touch.
    return layer->getPointByRowCol(row, col) - piece->getOffsetSize() - piece->anchorElement->getPosition();
}

void dropPiece(BenchWorld& world, MosaroComboLayer* layer, int slot, int row, int col, int steps) {
    const vm::Vec2 from = layer->slotCentre(slot);
    const vm::Vec2 to = dropPoint(layer, slot, row, col);
    world.touchBegan(from);
    world.step();
    // With 8 steps the moves cover 1/8, 2/8 up to 8/8 of the way, so the last one is already at
    // the release point.
    for (int i = 1; i <= steps; ++i) {
        world.touchMoved(from + (to - from) * (float(i) / float(steps)));
        world.step();
    }
    world.touchEnded(to);
    world.step();
}

MosaroComboLayer* startSixLineClearing(BenchWorld& world, const char*& error) {
    // The old screen must leave before the new position is stored, or its save on leaving could
    // overwrite the record.
    world.runInScene(nullptr);
    storeClassicGame(fullBoardButCorner(), 1000, {STrayPair{8, 0}, STrayPair{2, 0}, STrayPair{7, 0}});
    MosaroComboLayer* layer = openClassicScreen(world);
    if (!layer || layer->pendingNodes.size() != 3) {
        error = "the classic screen did not open with its tray";
        return nullptr;
    }
    dropPiece(world, layer, 0, 0, 2);
    // Cell (0, 0) starts inside the gap, so finding it filled proves the piece landed.
    const MosaroGameElement* corner = layer->board[0][0];
    if (!corner || !corner->isFilled) {
        error = "the drop was refused";
        return nullptr;
    }
    return layer;
}

}  // namespace bench
