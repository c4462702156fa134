// DesktopEntry: the launcher's entry into the library (see DesktopEntry.h).
#include "host/library/DesktopEntry.h"

#include <cstdio>
#include <cstdlib>
#include <optional>

#include "core/GameApplication.h"
#include "core/GameSeed.h"
#include "core/NextGame.h"
#include "core/platform/DesktopHost.h"
#include "engine/backend/sdl/DesktopRunner.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/store/FolderLock.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/StoreLocation.h"
#include "host/library/AssetRoots.h"
#include "host/library/AutoplayRun.h"
#include "host/library/LauncherExtras.h"
#include "host/library/LauncherOptions.h"
#include "host/library/WatchRun.h"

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

    // The store and the files the game writes share one folder, and one
    // running game owns it: two would overwrite each other's saves.
    std::string dataDir = options.dataDir.empty() ? vm::KeyValueStore::defaultDirectory() : options.dataDir;
    static vm::store::FolderLock folderLock;  // held until the process ends
    if (!dataDir.empty() && !(options.strictAssets && options.dataDir.empty())) {
        std::string why;
        if (vm::store::prepareDirectory(dataDir, why) &&
            folderLock.acquire(dataDir, why) == vm::store::FolderLock::Result::Busy) {
            std::fprintf(stderr, "velmora: the data folder %s (close that game or choose another --data-dir)\n",
                         why.c_str());
            return kExitFolderInUse;
        }
    }
    vm::KeyValueStore::instance().open(options.dataDir);
    if (!dataDir.empty()) vm::FileUtils::instance().setWritablePath(dataDir);

    DesktopHost::install(options.chinese);

    GameApplication* app = velmoraNativeStart();
    vm::desktop::RunOptions run;
    run.width = options.width;
    run.height = options.height;
    run.headless = options.headless;
    run.mute = options.mute;
    run.frames = options.frames;
    run.screenshot = options.screenshot;
    // The window opens before the game sets its search folders: the icon
    // is named by its place in the pack.
    run.icon = "common/velmora_icon.png";
    std::optional<long> seed = options.seed;
    std::optional<uint64_t> gameSeed = options.gameSeed;
    // The launch handler seeds from the clock; a fixed seed replaces it.
    run.afterLaunch = [seed, gameSeed, daily = options.daily, challenge = options.challenge] {
        if (seed) gameseed::seedProcess(*seed);
        if (gameSeed) gameseed::setNext(*gameSeed);
        nextgame::applyLaunchOptions(daily, challenge);
    };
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
    return extras.finish(watch.finish(scripted.finish(vm::desktop::run(*app, run))));
}
