// DesktopEntry: the launcher's entry into the library (see DesktopEntry.h).
#include "host/library/DesktopEntry.h"

#include <cstdio>
#include <cstdlib>
#include <optional>

#include "core/GameApplication.h"
#include "core/GameSeed.h"
#include "core/NextGame.h"
#include "core/platform/DesktopHost.h"
#include "core/scores/OnlineScores.h"
#include "core/scores/ScoresClient.h"
#include "engine/backend/sdl/DesktopRunner.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/net/HttpClient.h"
#if VELMORA_HAVE_NATIVE_HTTP
#include "engine/net/native/NativeHttpClient.h"
#endif
#include "engine/store/FolderLock.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/StoreLocation.h"
#include "host/library/AssetRoots.h"
#include "host/library/AutoplayRun.h"
#include "host/library/AutoplayScreen.h"
#include "host/library/LauncherExtras.h"
#include "host/library/LauncherOptions.h"
#include "host/library/WatchRun.h"
#include "server/parse/PlayerName.h"

namespace {

// The store and the files the game writes share one folder, and one running
// game owns it: two would overwrite each other's saves. A folder that
// cannot be locked is never written. Returns 0, or the exit code of a
// refused launch.
int openDataFolder(const LauncherOptions& options) {
    const std::string dataDir = options.dataDir.empty() ? vm::KeyValueStore::defaultDirectory() : options.dataDir;
    static vm::store::FolderLock folderLock;  // held until the process ends
    vm::KeyValueStore& store = vm::KeyValueStore::instance();
    std::string why;
    if (dataDir.empty() || !vm::store::prepareDirectory(dataDir, why)) {
        store.open(options.dataDir);  // says why it stays in memory
        return 0;
    }
    switch (folderLock.acquire(dataDir, why)) {
        case vm::store::FolderLock::Result::Busy:
            std::fprintf(stderr, "velmora: the data folder %s (close that game or choose another --data-dir)\n",
                         why.c_str());
            return kExitFolderInUse;
        case vm::store::FolderLock::Result::Unavailable:
            store.openInMemory(dataDir, "it cannot be locked against a second game (" + why + ")");
            break;
        case vm::store::FolderLock::Result::Held:
            // A store kept in memory has said so already; one that writes
            // says what kept the lock file from use.
            if (store.open(dataDir) && !folderLock.note().empty())
                vm::logWarning("data folder: " + folderLock.note() +
                               "; the folder itself is locked, so a second game is still refused");
            break;
    }
    vm::FileUtils::instance().setWritablePath(dataDir);
    return 0;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int velmora_desktop_main(int argc, char** argv) {
    LauncherOptions options;
    std::string error;
    if (!parseLauncherOptions(argc, argv, options, error)) {
        std::fprintf(stderr, "velmora: %s (see --help)\n", error.c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(launcherUsage("velmora").c_str(), stdout);
        return 0;
    }

    std::vector<std::string> roots;
    if (!chooseAssetRoot(options.assetsDir, std::getenv("VELMORA_ASSETS"), executableDir(), roots, error)) {
        std::fprintf(stderr, "velmora: %s\n", error.c_str());
        return 2;
    }
    if (roots.empty())
        vm::logWarning("no asset pack found next to the launcher (give one with --assets DIR or VELMORA_ASSETS): "
                       "pictures and sounds will be missing");
    vm::FileUtils::instance().setResourceRoots(roots);

    // A record is read (and refused) before anything is opened; without
    // --data-dir it plays in a private folder.
    watchrun::WatchRun watch;
    if (!watch.read(options, options.dataDir, error)) {
        std::fprintf(stderr, "velmora: %s\n", error.c_str());
        return watchrun::kWatchRefused;
    }

    // --scores and --player-name are checked before anything is opened; a
    // watch plays offline whatever was given.
    std::unique_ptr<HttpClient> scoresHttp;
    if (!options.scores.empty() && options.watch.empty()) {
#if VELMORA_HAVE_NATIVE_HTTP
        scoresHttp = vm::net::NativeHttpClient::make(options.scores, error);
#else
        error = "this build has no network client";
#endif
        if (!scoresHttp) {
            std::fprintf(stderr, "velmora: --scores %s: %s\n", quoteArgument(options.scores).c_str(), error.c_str());
            return 2;
        }
    }
    if (!options.playerName.empty()) {
        const std::string why = velmora::scores::checkPlayerName(options.playerName);
        if (!why.empty()) {
            std::fprintf(stderr, "velmora: --player-name %s: %s\n", quoteArgument(options.playerName).c_str(),
                         why.c_str());
            return 2;
        }
    }

    DesktopHost::install(options.chinese);

    vm::desktop::RunOptions run;
    run.width = options.width;
    run.height = options.height;
    run.headless = options.headless;
    run.mute = options.mute;
    run.frames = options.frames;
    run.screenshot = options.screenshot;
    if (options.shotAtRest)
        run.shotReady = [] {
            const autoplay::LiveGame game = autoplay::liveGame();
            return !game || autoplay::boardAtRest(game);
        };
    // The window opens before the game sets its search folders: the icon
    // is named by its place in the pack.
    run.icon = "common/velmora_icon.png";
    std::optional<long> seed = options.seed;
    std::optional<uint64_t> gameSeed = options.gameSeed;
    // The launch handler seeds from the clock; a fixed seed replaces it.
    // The run below is inside this function: the transport outlives the call.
    run.afterLaunch = [seed, gameSeed, daily = options.daily, challenge = options.challenge, &scoresHttp,
                       name = options.playerName] {
        if (seed) gameseed::seedProcess(*seed);
        if (gameSeed) gameseed::setNext(*gameSeed);
        nextgame::applyLaunchOptions(daily, challenge);
        if (!name.empty()) vm::KeyValueStore::instance().setString(ScoresClient::kNameKey, name);
        if (scoresHttp) onlinescores::install(std::move(scoresHttp));
    };
    // Every option and file is checked before the data folder is touched:
    // a launch that is refused leaves the player's store as it was.
    // --autoplay, --record and --replay ride on the same loop.
    autoplay::AutoplayRun scripted;
    if (!scripted.prepare(options, run, error)) {
        std::fprintf(stderr, "velmora: %s (see --help)\n", error.c_str());
        return 2;
    }
    if (!watch.prepare(options, run, error)) {
        std::fprintf(stderr, "velmora: %s (see --help)\n", error.c_str());
        return 2;
    }
    // --events and --strict-assets too.
    LauncherExtras extras;
    if (!extras.prepare(options, run, error)) {
        std::fprintf(stderr, "velmora: %s (see --help)\n", error.c_str());
        return 2;
    }
    // A strict run without --data-dir plays in a private folder of its own.
    if (!(options.strictAssets && options.dataDir.empty())) {
        if (const int refused = openDataFolder(options)) return refused;
    }

    GameApplication* app = velmoraNativeStart();
    const int runCode = vm::desktop::run(*app, run);
    // A game that ended as the window closed is still sent (or kept in the outbox).
    onlinescores::settleBeforeExit(3.0);
    onlinescores::uninstall();
    return extras.finish(watch.finish(scripted.finish(runCode)));
}
