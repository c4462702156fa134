/*
 * Reseeds one generator by how the game starts, and saves its place as a seed and a count of
 * draws.
 */
#include "core/GameDraws.h"

#include "core/GameSeed.h"
#include "core/NextGame.h"
#include "core/records/GameSeedRecord.h"

void GameDraws::beginFresh(int mode) { random_.reseed(nextgame::beginGame(mode)); }

void GameDraws::beginTutorial() { random_.reseed(gameseed::takeFresh()); }

void GameDraws::resume(int mode) {
    const std::optional<GameSeedRecord> saved = GameSeedRecord::load(mode);
    if (!saved) {
        random_.reseed(gameseed::take());
        nextgame::resumed(mode, random_.seed());
        return;
    }
    random_.reseed(saved->seed);
    // Reseeding starts the sequence over, so the draws already made are passed by: with drawn at
    // 7, the eighth comes next.
    random_.skip(saved->drawn);
    nextgame::resumed(mode, saved->seed);
}

void GameDraws::stage(int mode) const { GameSeedRecord{random_.seed(), random_.drawn()}.store(mode); }

void GameDraws::forget(int mode) const { GameSeedRecord::clear(mode); }
