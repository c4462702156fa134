// StoreLocation: see StoreLocation.h. Depends on POSIX only.
#include "engine/store/StoreLocation.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vm::store {

namespace {

std::string envValue(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

std::string errnoText(int err) { return std::strerror(err); }

bool isDirectory(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::string joinPath(const std::string& dir, const std::string& name) {
    if (dir.empty() || dir.back() == '/') return dir + name;
    return dir + "/" + name;
}

std::string defaultStoreDirectory() {
    if (std::string d = envValue("VELMORA_DATA_DIR"); !d.empty()) return d;
    if (std::string x = envValue("XDG_DATA_HOME"); !x.empty() && x.front() == '/')
        return joinPath(x, "velmora");
    std::string home = envValue("HOME");
    if (home.empty()) {
        if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) home = pw->pw_dir;
    }
    if (home.empty()) return {};
    return joinPath(home, ".local/share/velmora");
}

bool prepareDirectory(const std::string& dir, std::string& reason) {
    if (dir.empty()) {
        reason = "no data folder is known (set VELMORA_DATA_DIR or HOME)";
        return false;
    }
    struct stat st {};
    if (::stat(dir.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return true;
        reason = "'" + dir + "' exists but is not a folder";
        return false;
    }
    // Create each missing component in turn, like mkdir -p.
    for (size_t pos = 1; pos <= dir.size(); ++pos) {
        if (pos != dir.size() && dir[pos] != '/') continue;
        const std::string part = dir.substr(0, pos);
        if (isDirectory(part)) continue;
        if (::mkdir(part.c_str(), 0700) != 0 && !(errno == EEXIST && isDirectory(part))) {
            reason = "cannot create folder '" + part + "': " + errnoText(errno);
            return false;
        }
    }
    return true;
}

bool canCreateFilesIn(const std::string& dir, std::string& reason, bool* noSpace) {
    auto failed = [&](int err) {
        reason = "cannot write in folder '" + dir + "': " + errnoText(err);
        if (noSpace) *noSpace = noSpaceError(err);
        return false;
    };
    std::string probe = joinPath(dir, ".store-probe-XXXXXX");
    const int fd = ::mkstemp(probe.data());
    if (fd < 0) return failed(errno);
    // One byte, so a full disk shows up here rather than mid-game.
    const char byte = 0;
    const bool wrote = ::write(fd, &byte, 1) == 1;
    const int writeErr = errno;
    ::close(fd);
    ::unlink(probe.c_str());
    if (!wrote) return failed(writeErr);
    return true;
}

namespace {
bool gSyncing = true;
}

void setSyncing(bool on) { gSyncing = on; }
bool syncing() { return gSyncing; }

bool noSpaceError(int err) { return err == ENOSPC || err == EDQUOT || err == EFBIG; }

bool pathExists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

std::string moveAside(const std::string& file, std::string& reason) {
    // The files SQLite keeps beside a store: its write-ahead log and its
    // shared memory (WAL mode), its rollback journal.
    static constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};
    const std::string base = file + ".damaged-" + std::to_string(static_cast<long long>(std::time(nullptr)));
    std::string target = base;
    auto taken = [](const std::string& name) {
        if (pathExists(name)) return true;
        for (const char* suffix : kCompanions)
            if (pathExists(name + suffix)) return true;
        return false;
    };
    for (int n = 2; taken(target); ++n) {
        if (n > 1000) {
            reason = "no free name next to '" + file + "'";
            return {};
        }
        target = base + "-" + std::to_string(n);
    }
    if (::rename(file.c_str(), target.c_str()) != 0) {
        reason = "cannot rename '" + file + "': " + errnoText(errno);
        return {};
    }
    // The companions belong to the damaged file; a fresh store must not
    // replay them, so failing to move one means no fresh store here.
    for (const char* suffix : kCompanions) {
        const std::string from = file + suffix;
        if (pathExists(from) && ::rename(from.c_str(), (target + suffix).c_str()) != 0) {
            reason = "cannot rename '" + from + "': " + errnoText(errno);
            return {};
        }
    }
    // Make the new names durable before a fresh store is created in the
    // old one's place; otherwise a crash could bring the damaged file back
    // beside (or instead of) the fresh one.
    const size_t slash = file.find_last_of('/');
    const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : file.substr(0, slash);
    const int fd = syncing() ? ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
    return target;
}

}  // namespace vm::store
