// The browser page's entry: the launcher's options come from the page's
// query string ("?seed=5&lang=zh"), the asset pack and the Chinese font
// subset are preloaded into the page's file system, and the saves live in
// the folder the page keeps in IndexedDB (mounted before main runs).
#include <emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/GameApplication.h"
#include "core/GameSeed.h"
#include "core/NextGame.h"
#include "engine/backend/web/WebRunner.h"
#include "engine/backend/webcore/QueryArguments.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/store/KeyValueStore.h"
#include "host/library/LauncherOptions.h"
#include "host/web/WebHost.h"

namespace {

// Where the page mounts IndexedDB, where it preloads the pack and the font.
constexpr const char* kSavedFolder = "/data";
constexpr const char* kPackFolder = "/pack";
constexpr const char* kFontFolder = "/fonts";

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
    std::vector<std::string> args = vm::web::queryArguments(pageQuery());
    args.insert(args.begin(), "velmora");
    std::vector<const char*> argv;
    for (const std::string& a : args) argv.push_back(a.c_str());
    // Options outlive main: the page keeps running after it returns.
    static LauncherOptions options;
    std::string error;
    if (!parseLauncherOptions(int(argv.size()), argv.data(), options, error)) {
        std::fprintf(stderr, "velmora: %s (page options are the launcher's: ?seed=5&lang=zh)\n", error.c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(launcherUsage("velmora").c_str(), stdout);
        return 0;
    }
    vm::FileUtils::instance().setResourceRoots({kPackFolder, kFontFolder});
    if (options.dataDir.empty()) options.dataDir = kSavedFolder;
    vm::KeyValueStore::instance().open(options.dataDir);
    vm::FileUtils::instance().setWritablePath(options.dataDir);
    WebHost::install(options.chinese);

    static vm::desktop::RunOptions run;
    run.width = options.width;
    run.height = options.height;
    run.mute = options.mute;
    run.frames = options.frames;
    std::optional<long> seed = options.seed;
    run.afterLaunch = [seed] {
        if (seed) gameseed::seedProcess(*seed);
        if (options.gameSeed) gameseed::setNext(*options.gameSeed);  // ?game-seed=S
        // ?daily and ?challenge=CODE (a bad code: one line, the ordinary menu).
        nextgame::applyLaunchOptions(options.daily, options.challenge);
    };
    if (!vm::web::start(*velmoraNativeStart(), run)) return 1;
    return 0;
}
