// MosaroPendingTileManager_Hex draw with the score and the generator of the
// live hex layer, found through its slot of gEnvObj. A missing layer draws
// as with score 0 from the process generator rather than crashing.
// Depends on: core/GlobalEnv.h, core/GameLayerHooks.h.
#include "core/GameLayerHooks.h"
#include "core/GlobalEnv.h"
#include "hex/shapes/MosaroPendingTileManager_Hex.h"

MosaroPendingTile_Hex* MosaroPendingTileManager_Hex::randTiles() {
    IGameLayerHooks* hooks = gEnv->hexLayer.as<IGameLayerHooks>();
    return randTilesForScore(hooks ? hooks->currentScore() : 0, hooks ? hooks->rulesRandom() : nullptr);
}
