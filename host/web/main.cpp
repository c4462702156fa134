// The browser page's entry: the launcher's options come from the page's
// query string ("?seed=5&lang=zh"), the asset pack and the Chinese font
// subset are preloaded into the page's file system, and the saves live in
// the folder the page keeps in IndexedDB (mounted before main runs).
#include <emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/GameApplication.h"
#include "core/GameSeed.h"
#include "core/NextGame.h"
#include "engine/backend/web/WebRunner.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/store/KeyValueStore.h"
#include "host/library/AutoplayScreen.h"
#include "host/web/PageOptions.h"
#include "host/web/PauseOnReturn.h"
#include "host/web/WebHost.h"

namespace {

// Where the page mounts IndexedDB, where it preloads the pack and the font.
constexpr const char* kSavedFolder = "/data";
constexpr const char* kPackFolder = "/pack";
constexpr const char* kFontFolder = "/fonts";
// The background music comes after the menu is up, not in the first
// download: host/web/CMakeLists.txt leaves it out of the pack and names it.
constexpr const char* kLateMusic = VELMORA_LATE_MUSIC;

}  // namespace

// The page address's query string ("?seed=5"), in memory from malloc.
EM_JS(char*, velmora_page_query, (), {
    var s = window.location.search || "";
    var n = lengthBytesUTF8(s) + 1;
    var p = _malloc(n);
    stringToUTF8(s, p, n);
    return p;
});

namespace {

std::string pageQuery() {
    char* q = velmora_page_query();
    std::string query = q ? q : "";
    std::free(q);
    return query;
}

}  // namespace

int main() {
    // Any address starts the game: what it cannot use is only logged.
    // Options outlive main: the page keeps running after it returns.
    static PageOptions page = readPageOptions(pageQuery());
    for (const std::string& line : page.notes) std::puts(line.c_str());
    const LauncherOptions& options = page.options;
    vm::FileUtils::instance().setResourceRoots({kPackFolder, kFontFolder});
    vm::KeyValueStore::instance().open(kSavedFolder);
    vm::FileUtils::instance().setWritablePath(kSavedFolder);
    WebHost::install(options.chinese);

    static vm::desktop::RunOptions run;
    run.mute = options.mute;
    std::optional<long> seed = options.seed;
    run.afterLaunch = [seed] {
        if (seed) gameseed::seedProcess(*seed);
        if (options.gameSeed) gameseed::setNext(*options.gameSeed);  // ?game-seed=S
        // ?daily and ?challenge=CODE (a bad code: one line, the ordinary menu).
        nextgame::applyLaunchOptions(options.daily, options.challenge);
    };
    // Paused as the page comes back (not as it goes, where the button's
    // click would sound as the player leaves).
    vm::web::setPageListener([](bool hidden) {
        if (!hidden) pauseLiveGame();
    });
    vm::web::setLateMusic({kLateMusic}, [] {
        return autoplay::settledScreen() && (autoplay::mainMenu() != nullptr || bool(autoplay::liveGame()));
    });
    if (!vm::web::start(*velmoraNativeStart(), run)) {
        // The page says what went wrong and what to try (shell.html).
        EM_ASM({ if (window.velmoraPage) window.velmoraPage.fail('webgl'); });
        return 1;
    }
    return 0;
}
