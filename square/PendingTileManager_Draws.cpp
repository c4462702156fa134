// PendingTileManager draws that use the score of the live game layer, found
// through its slot of gEnvObj. A missing layer draws as with score 0 rather
// than crashing. Depends on: core/GlobalEnv.h, core/GameLayerHooks.h.
#include "core/GameLayerHooks.h"
#include "core/GlobalEnv.h"
#include "square/shapes/PendingTileManager.h"

namespace {

template <class Slot>
int liveScore(const Slot& slot) {
    const IGameLayerHooks* hooks = slot.template as<IGameLayerHooks>();
    return hooks ? hooks->currentScore() : 0;
}

}  // namespace

MosaroPendingTile* PendingTileManager::randComboTiles() { return randTilesForScore(liveScore(gEnv->comboLayer)); }

MosaroPendingTile* PendingTileManager::randBombTiles() { return randTilesForScore(liveScore(gEnv->bombLayer)); }

MosaroPendingTile* PendingTileManager::randRotateTiles() {
    return randTilesCopyForScore(liveScore(gEnv->rotateLayer)).release();
}
