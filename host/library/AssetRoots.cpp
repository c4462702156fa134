// AssetRoots: see AssetRoots.h.
#include "host/library/AssetRoots.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>

namespace {

bool isDir(const std::string& path) {
    struct stat st {};
    // stat() follows symbolic links, so a link to a folder counts as one; a missing path gives
    // false.
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string parentOf(const std::string& dir) {
    size_t slash = dir.find_last_of('/');
    // "/usr/bin" gives "/usr", while "/usr", "/" and a name without a slash give "/"; a loop that
    // climbs with this function therefore ends at the root.
    if (slash == std::string::npos || slash == 0) return "/";
    return dir.substr(0, slash);
}

}  // namespace

std::vector<std::string> assetRootsFor(const std::string& exeDir) {
    std::vector<std::string> roots;
    if (exeDir.empty()) return roots;
    std::string installed = parentOf(exeDir) + "/share/velmora";
    if (isDir(installed)) roots.push_back(installed);
    for (std::string dir = exeDir;; dir = parentOf(dir)) {
        // The root is turned into an empty string, otherwise the path would start with two
        // slashes.
        std::string pack = (dir == "/" ? std::string() : dir) + "/assets/pack";
        if (isDir(pack)) {
            roots.push_back(pack);
            break;
        }
        if (dir == "/") break;
    }
    return roots;
}

bool isAssetPack(const std::string& dir) {
    // Every pack has its interface folder; a source checkout's assets/
    // folder (pack and sources) does not.
    return !dir.empty() && isDir(dir) && isDir(dir + "/gameui");
}

bool chooseAssetRoot(const std::string& option, const char* env, const std::string& exeDir,
                     std::vector<std::string>& roots, std::string& error) {
    roots.clear();
    std::string named, source;
    if (!option.empty()) {
        named = option;
        source = "--assets";
    } else if (env && *env) {
        named = env;
        source = "VELMORA_ASSETS";
    }
    // A non-empty source marks that a folder was named; a bad one fails here rather than falling
    // back to the variable or the search.
    if (!source.empty()) {
        if (!isAssetPack(named)) {
            error = source + " names \"" + named + "\", which is not an asset pack (no gameui folder in it)";
            return false;
        }
        roots.push_back(named);
        return true;
    }
    roots = assetRootsFor(exeDir);
    if (roots.size() > 1) roots.resize(1);  // one pack: the installed one wins over a source tree
    return true;
}

std::string executableDir() {
    char buf[PATH_MAX];
    // readlink() adds no terminating zero, so one byte is kept back for the one written below at
    // buf[n].
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return {};
    buf[n] = '\0';
    return parentOf(buf);
}
