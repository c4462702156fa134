// GameApplication: launching (random seed, canvas, frame rate, asset folders,
// saved records, shape tables, game manager, current mode, loading screen)
// and the background and foreground handlers. This file is the composition
// root: the only core file that creates a screen.
#include "core/GameApplication.h"

#include <cstdlib>
#include <ctime>

#include "core/GameEvents.h"
#include "core/GameSeed.h"
#include "core/LeaderboardKeeper.h"
#include "core/GameLayerHooks.h"
#include "core/GlobalEnv.h"
#include "core/MosaroGameManager.h"
#include "core/platform/MosaroGlobalPlatform.h"
#include "core/scores/OnlineScores.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/input/FocusNavigator.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/store/KeyValueStore.h"
#include "hex/shapes/MosaroPendingTileManager_Hex.h"
#include "screens/LeaderboardDialog.h"
#include "screens/MosaroLoadingLayer.h"
#include "screens/PlayerNameDialog.h"
#include "square/shapes/PendingTileManager.h"

namespace {

constexpr float kDesignWidth = 720;
constexpr float kDesignHeight = 1280;
constexpr float kTallestFittedToHeight = 16.0f / 9.0f;  // 1.7777778f
// The widest shape of the canvas table (a 4:3 tablet, 1536 x 2048): up to
// it a portrait window lays screens out across its whole width.
constexpr float kWidestPortraitWidth = 960;
// A window wider than tall: the board screens put the board beside the
// score and tray, and the menu and dialogs stand at a scale where their
// smallest words stay readable on a 720-pixel-high window (0.8).
constexpr float kLandscapeWidth = 1500;   // the narrowest landscape canvas
constexpr float kLandscapeHeight = 900;   // the lowest one
constexpr float kWidestLandscapeWidth = 1600;  // 16:9; wider windows centre it

// A game in progress survives the process being ended in the background.
void saveLiveGame(IGameLayerHooks* layer) {
    if (!layer) return;
    if (!layer->isGameOver()) layer->saveMatrixData();
    MosaroGameManager::saveData();
}

// Portrait: taller than 16:9, all 720 units of width stay visible and the
// height grows; otherwise all 1280 units of height stay visible and the
// width grows up to the tablet's 960. Landscape: at least 900 units high
// and 1500 wide, up to 1600 wide.
void fitCanvasToFrame(vm::Director* director) {
    vm::Size frame = director->getFrameSize();
    if (frame.width <= 0 || frame.height <= 0) return;  // a minimised window has no shape to fit
    if (frame.width > frame.height) {
        const bool fitHeight = frame.width / frame.height >= kLandscapeWidth / kLandscapeHeight;
        director->setWidestVisibleWidth(kWidestLandscapeWidth);
        director->setDesignResolutionSize(kLandscapeWidth, kLandscapeHeight,
                                          fitHeight ? vm::ResolutionPolicy::FixedHeight
                                                    : vm::ResolutionPolicy::FixedWidth);
        return;
    }
    float ratio = frame.height / frame.width;
    bool fitWidth = ratio > kTallestFittedToHeight || MosaroGlobalPlatform::isIphoneX();
    // Wider than the widest tablet: that layout in the middle, the pond's
    // backdrop filling the sides.
    director->setWidestVisibleWidth(kWidestPortraitWidth);
    director->setDesignResolutionSize(kDesignWidth, kDesignHeight,
                                      fitWidth ? vm::ResolutionPolicy::FixedWidth
                                               : vm::ResolutionPolicy::FixedHeight);
}

}  // namespace

void GameApplication::fitCanvasToFrame() { ::fitCanvasToFrame(vm::Director::getInstance()); }

void GameApplication::applicationDidChangeFrameSize() { fitCanvasToFrame(); }

bool GameApplication::applicationDidFinishLaunching() {
    gameseed::seedProcess(static_cast<long>(std::time(nullptr)));

    vm::Director* director = vm::Director::getInstance();
    ::fitCanvasToFrame(director);
    director->setAnimationInterval(1.0 / 60.0);
    director->getFocusNavigator().setRingPicture("ui_focus_ring.png");

    setResourceSearchPath();

    // Records are static and were loaded above, before the manager exists.
    MosaroGameManager::getInstance();
    // Finished games are kept on the device; hosts without a games service
    // open the game's own leaderboard screen.
    leaderboardkeeper::install();
    leaderboardkeeper::setOpener([] { LeaderboardDialog::openOverRunningScene(); });
    // Online (a host installed the scores client), the name is asked for once.
    onlinescores::setNameAsker([] { PlayerNameDialog::openOverRunningScene(); });

    int mode = vm::KeyValueStore::instance().getInt("curGameMode", 0);
    MosaroGameManager::eCurGameMode = (mode >= 0 && mode <= 4) ? mode : 0;

    vm::Scene* scene = vm::Scene::create();
    if (scene) {
        // A loading screen that cannot be built leaves an empty first scene.
        if (MosaroLoadingLayer* loading = MosaroLoadingLayer::create()) {
            scene->addChild(loading);
            gameevents::sceneShown(*loading);
        }
        director->runWithScene(scene);
    }
    return true;
}

void GameApplication::setResourceSearchPath() {
    vm::FileUtils::instance().setSearchPaths({"effect", "classiceffect", "data", "gameui", "loading", "rate",
                                              "common", "particle", "anim", "soundeffect", "ui_wz"});
    MosaroGameManager::loadData();
    postInitialize();
}

void GameApplication::postInitialize() {
    // The shape managers live for the whole process; a second launch in the
    // same process (tests) keeps the ones it has.
    if (!gEnv->squareTileManager) {
        gEnv->squareTileManager = new PendingTileManager();
        gEnv->squareTileManager->init();
    }
    if (!gEnv->hexTileManager) {
        gEnv->hexTileManager = new MosaroPendingTileManager_Hex();
        gEnv->hexTileManager->init();
    }
}

void GameApplication::applicationDidEnterBackground() {
    vm::Director::getInstance()->stopAnimation();
    saveLiveGame(gEnv->comboLayer.as<IGameLayerHooks>());
    saveLiveGame(gEnv->hexLayer.as<IGameLayerHooks>());
    saveLiveGame(gEnv->bombLayer.as<IGameLayerHooks>());
    // The rotate game is saved the same way, so a process ended in the
    // background does not lose its moves.
    saveLiveGame(gEnv->rotateLayer.as<IGameLayerHooks>());
    vm::AudioEngine::instance().pauseBackgroundMusic();
    registerPushMessage();
}

void GameApplication::applicationWillEnterForeground() {
    vm::Director::getInstance()->startAnimation();
    if (MosaroGameManager::MusicOn) vm::AudioEngine::instance().resumeBackgroundMusic();
}

GameApplication* velmoraNativeStart() {
    static GameApplication* application = [] {
        vm::logInfo("native start");
        return new GameApplication();
    }();
    return application;
}
