// MosaroGameManager: the mode, the switches, the result of the last game,
// the advert cadence, the best-score setters and the routing of the host's
// advert and consent events. The saved records live in core/records.
#include "core/MosaroGameManager.h"

#include "core/BuildSettings.h"
#include "core/GameEvents.h"
#include "core/GameLayerHooks.h"
#include "core/GlobalEnv.h"
#include "core/platform/MosaroGlobalPlatform.h"
#include "engine/audio/AudioEngine.h"
#include "engine/store/KeyValueStore.h"

int MosaroGameManager::eCurGameMode = 0;
bool MosaroGameManager::SoundOn = false;
bool MosaroGameManager::MusicOn = false;
int MosaroGameManager::TotalScore = 0;
bool MosaroGameManager::bNewRecord = false;
bool MosaroGameManager::bBombLayer = false;
MainMenuPointer MosaroGameManager::pMainMenuLayer;
bool MosaroGameManager::bInEEA = false;
bool MosaroGameManager::PreparedFullAd = false;
int MosaroGameManager::PlayFullAdCount = 0;
bool MosaroGameManager::bReceiveInterstitialAds = false;

MosaroGameManager* MosaroGameManager::getInstance() {
    // Made once and never destroyed: the game's state outlives every screen.
    static MosaroGameManager* instance = [] {
        auto* manager = new MosaroGameManager();
        manager->initGame();
        return manager;
    }();
    return instance;
}

void MosaroGameManager::initGame() {
    auto& store = vm::KeyValueStore::instance();
    SoundOn = store.getInt("soundeffect", 1) == 1;
    MusicOn = store.getInt("soundmusic", 1) == 1;
}

void MosaroGameManager::playSoundEffect(std::string name) {
    if (!SoundOn) return;
    gameevents::sound(name);
    vm::AudioEngine::instance().playEffect(name, false, 1.0f, 0.0f, 1.0f);
}

void MosaroGameManager::playMusic(const std::string& name, bool loop) {
    auto& audio = vm::AudioEngine::instance();
    audio.stopBackgroundMusic(false);
    audio.setBackgroundMusicVolume(0.5f);
    audio.playBackgroundMusic(name, loop);
    // Loaded and positioned either way, so switching music on only resumes it.
    if (!MusicOn) audio.pauseBackgroundMusic();
}

namespace {

// Only a strictly greater score counts; it is stored and saved before it is
// reported, so a lost report never loses the best.
void raiseBest(int32_t& best, int score, const char* leaderboardId) {
    if (score <= best) return;
    best = score;
    MosaroGameManager::saveData();
    MosaroGameManager::afterSave([leaderboardId, score] { MosaroGlobalPlatform::reportScore(leaderboardId, score); });
}

}  // namespace

void MosaroGameManager::setComboMaxScore(int score) {
    raiseBest(playerDataV2.comboMaxScore, score, settings::classicLeaderboardId);
}

void MosaroGameManager::setGameMaxScore(int score) {
    raiseBest(playerData.gameMaxScore, score, settings::rotateLeaderboardId);
}

void MosaroGameManager::setBombGameMaxScore(int score) {
    raiseBest(playerData.bombMaxScore, score, settings::bombLeaderboardId);
}

void MosaroGameManager::setTimeGameMaxScore(int score) {
    // The classic game after the tutorial: its own best, the rotate leaderboard.
    raiseBest(playerDataV2.timeMaxScore, score, settings::rotateLeaderboardId);
}

void MosaroGameManager::setHexGameMaxScore(int score) {
    raiseBest(playerDataV2.hexMaxScore, score, settings::hexLeaderboardId);
}

void MosaroGameManager::prepareFullAd() {
    if (PreparedFullAd) return;  // at most one request outstanding
    MosaroGlobalPlatform::prepareFullAd();
    PreparedFullAd = true;
}

void MosaroGameManager::playFullAd() {
    ++PlayFullAdCount;
    if (PlayFullAdCount > 0 && PreparedFullAd) {
        MosaroGlobalPlatform::showFullAd();
        PreparedFullAd = false;
        PlayFullAdCount = 0;
        bReceiveInterstitialAds = false;
    }
}

void MosaroGameManager::showGameOverLayer() {
    IGameLayerHooks* layer = nullptr;
    switch (eCurGameMode) {
    case 0: layer = gEnv->comboLayer.as<IGameLayerHooks>(); break;
    case 1: layer = gEnv->rotateLayer.as<IGameLayerHooks>(); break;
    case 3:
        // The menu's tutorial button sets mode 3 but opens the classic screen;
        // the advert closed at the end of that game must reopen its flow, or
        // its game-over screen would never appear.
        layer = gEnv->bombLayer.as<IGameLayerHooks>();
        if (!layer) layer = gEnv->comboLayer.as<IGameLayerHooks>();
        break;
    case 4: layer = gEnv->hexLayer.as<IGameLayerHooks>(); break;
    default: break;  // mode 2 has no game screen
    }
    // Only a screen waiting for its advert goes on, and only once: a stray or
    // repeated event would open a game-over screen over a live game.
    if (layer && layer->takeAdvertWait()) layer->showGameOverLayer();
}

void MosaroGameManager::showChangeConsentButton() {
    bInEEA = true;  // a menu made later reads it itself
    if (IMainMenuHooks* menu = pMainMenuLayer.hooks()) menu->showChangeConsentButton();
}
