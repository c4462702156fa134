#include "core/GameDraws.h"

#include "core/GameSeed.h"
#include "core/records/GameSeedRecord.h"

void GameDraws::beginFresh() { random_.reseed(gameseed::take()); }

void GameDraws::beginTutorial() { random_.reseed(gameseed::takeFresh()); }

void GameDraws::resume(int mode) {
    const std::optional<GameSeedRecord> saved = GameSeedRecord::load(mode);
    if (!saved) {
        beginFresh();
        return;
    }
    random_.reseed(saved->seed);
    random_.skip(saved->drawn);
}

void GameDraws::stage(int mode) const { GameSeedRecord{random_.seed(), random_.drawn()}.store(mode); }

void GameDraws::forget(int mode) const { GameSeedRecord::clear(mode); }
