// PendingTileManager draws that use the score and the generator of the live
// game layer, found through its slot of gEnvObj. A missing layer draws as
// with score 0 from the process generator rather than crashing.
// Depends on: core/GlobalEnv.h, core/GameLayerHooks.h.
#include "core/GameLayerHooks.h"
#include "core/GlobalEnv.h"
#include "square/shapes/PendingTileManager.h"

namespace {

template <class Slot>
IGameLayerHooks* liveLayer(const Slot& slot) {
    return slot.template as<IGameLayerHooks>();
}

template <class Slot>
int liveScore(const Slot& slot) {
    const IGameLayerHooks* hooks = liveLayer(slot);
    return hooks ? hooks->currentScore() : 0;
}

template <class Slot>
vm::SeededRandom* liveRandom(const Slot& slot) {
    IGameLayerHooks* hooks = liveLayer(slot);
    return hooks ? hooks->rulesRandom() : nullptr;
}

}  // namespace

MosaroPendingTile* PendingTileManager::randComboTiles() {
    return randTilesForScore(liveScore(gEnv->comboLayer), liveRandom(gEnv->comboLayer));
}

MosaroPendingTile* PendingTileManager::randBombTiles() {
    return randTilesForScore(liveScore(gEnv->bombLayer), liveRandom(gEnv->bombLayer));
}

MosaroPendingTile* PendingTileManager::randRotateTiles() {
    return randTilesCopyForScore(liveScore(gEnv->rotateLayer), liveRandom(gEnv->rotateLayer)).release();
}
