/*
 * Picks one best score from the two stored player records by the kind of game that ended; it reads
 * them and changes nothing.
 */
#include "screens/EndedGameBest.h"

#include "core/MosaroGameManager.h"
#include "screens/DialogOwnerKinds.h"

namespace screens {

int bestScoreOfEndedGame(int ownerKind) {
    const SPlayerData& v1 = MosaroGameManager::playerData;
    const SPlayerDataV2& v2 = MosaroGameManager::playerDataV2;
    switch (ownerKind) {
        // eCurGameMode must still hold the ended game's mode here: 0 reads comboMaxScore, another
        // value reads timeMaxScore.
        case kOwnerClassic:
            // The classic screen runs the post-tutorial game under another mode.
            return MosaroGameManager::eCurGameMode == 0 ? v2.comboMaxScore : v2.timeMaxScore;
        case kOwnerRotate: return v1.gameMaxScore;
        case kOwnerBomb: return v1.bombMaxScore;
        case kOwnerHex: return v2.hexMaxScore;
        default: return MosaroGameManager::bBombLayer ? v1.bombMaxScore : v1.gameMaxScore;
    }
}

}  // namespace screens
