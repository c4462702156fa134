// The browser page's entry: the launcher's options come from the page's
// query string ("?seed=5&lang=zh"), the asset pack and the Chinese font
// subset are preloaded into the page's file system, and the saves live in
// the folder the page keeps in IndexedDB (mounted before main runs).
#include <emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "core/GameApplication.h"
#include "core/GameRecorder.h"
#include "core/GameSeed.h"
#include "core/NextGame.h"
#include "core/scores/ScoresClient.h"
#include "engine/backend/web/WebRunner.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/store/KeyValueStore.h"
#include "host/library/AutoplayScreen.h"
#include "host/library/EventLog.h"
#include "host/library/LauncherOptions.h"
#include "host/library/WatchRun.h"
#include "host/web/PageOptions.h"
#include "host/web/PageScores.h"
#include "host/web/PauseOnReturn.h"
#include "host/web/WatchAddress.h"
#include "host/web/WebHost.h"
#include "server/parse/PlayerName.h"

namespace {

// Where the page mounts IndexedDB, where it preloads the pack and the font.
constexpr const char* kSavedFolder = "/data";
constexpr const char* kPackFolder = "/pack";
constexpr const char* kFontFolder = "/fonts";
// The background music comes after the menu is up, not in the first
// download: host/web/CMakeLists.txt leaves it out of the pack and names it.
constexpr const char* kLateMusic = VELMORA_LATE_MUSIC;
// A watched record plays in a folder of its own in memory, never over the
// player's saved games (as the desktop's --watch does).
constexpr const char* kWatchFolder = "/tmp/watch-data";
constexpr const char* kWatchFile = "/tmp/watch.vrec";

// The events of a watched game (docs/events.md lines), for the page's tests.
std::ostringstream watchEvents;
std::unique_ptr<EventLog> watchLog;

}  // namespace

// The event lines of the record being watched, valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* velmora_web_watch_events() {
    static std::string text;
    text = watchEvents.str();
    return text.c_str();
}

// The page address's query string ("?seed=5"), in memory from malloc.
EM_JS(char*, velmora_page_query, (), {
    var s = window.location.search || "";
    var n = lengthBytesUTF8(s) + 1;
    var p = _malloc(n);
    stringToUTF8(s, p, n);
    return p;
});

// The address's fragment ("#watch=..."), which the browser never sends to
// the server: a record too long for a query string goes there.
EM_JS(char*, velmora_page_fragment, (), {
    var s = window.location.hash || "";
    var n = lengthBytesUTF8(s) + 1;
    var p = _malloc(n);
    stringToUTF8(s, p, n);
    return p;
});

namespace {

std::string pageFragment() {
    char* f = velmora_page_fragment();
    std::string fragment = f ? f : "";
    std::free(f);
    return fragment;
}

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
    LauncherOptions& options = page.options;
    // ?watch=RECORD: a bad one gives one line and the ordinary menu.
    static watchrun::WatchRun watch;
    std::string record, error;
    const std::string fragment = pageFragment();
    if (page.watch.empty() && fragment.rfind("#watch=", 0) == 0) page.watch = fragment.substr(7);
    if (!page.watch.empty()) {
        if (!watchaddress::readWatchValue(page.watch, record, error)) {
            std::printf("velmora: ignoring ?watch: %s\n", error.c_str());
        } else {
            std::ofstream(kWatchFile, std::ios::binary | std::ios::trunc) << record;
            options.watch = kWatchFile;
            std::string folder = kWatchFolder;
            if (!watch.read(options, folder, error)) {
                std::printf("velmora: ignoring ?watch: %s\n", error.c_str());
                options.watch.clear();
            } else {
                gamerecord::setWatchedApart(true);  // its store is not the player's
            }
        }
    }
    const char* saved = options.watch.empty() ? kSavedFolder : kWatchFolder;
    std::error_code made;
    std::filesystem::create_directories(saved, made);
    vm::FileUtils::instance().setResourceRoots({kPackFolder, kFontFolder});
    vm::KeyValueStore::instance().open(saved);
    vm::FileUtils::instance().setWritablePath(saved);
    WebHost::install(options.chinese);

    static vm::desktop::RunOptions run;
    run.mute = options.mute;
    std::optional<long> seed = options.seed;
    const bool watching = !options.watch.empty();
    run.afterLaunch = [seed, watching] {
        if (seed) gameseed::seedProcess(*seed);
        // A watched record is only shown: nothing of it goes to the service.
        if (!watching) pagescores::start();
        // ?player-name=NAME: the player's name on the global boards (kept).
        if (!options.playerName.empty()) {
            const std::string why = velmora::scores::checkPlayerName(options.playerName);
            if (!why.empty()) std::printf("velmora: ignoring ?player-name: %s\n", why.c_str());
            else vm::KeyValueStore::instance().setString(ScoresClient::kNameKey, options.playerName);
        }
        if (options.gameSeed) gameseed::setNext(*options.gameSeed);  // ?game-seed=S
        // ?daily and ?challenge=CODE (a bad code: one line, the ordinary menu).
        nextgame::applyLaunchOptions(options.daily, options.challenge);
    };
    if (!options.watch.empty()) {
        watchLog = std::make_unique<EventLog>(watchEvents);
        vm::web::setSpeed(page.watchSpeed);
        // The game stays on its game-over screen, the way back to the menu.
        watch.keepRunning([](int, const std::string& line) { std::puts(line.c_str()); });
        if (!watch.prepare(options, run, error)) std::printf("velmora: ?watch: %s\n", error.c_str());
    }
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
