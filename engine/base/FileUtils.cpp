// FileUtils: see FileUtils.h.
#include "engine/base/FileUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>

namespace vm {

namespace fs = std::filesystem;

FileUtils& FileUtils::instance() {
    static FileUtils utils;
    return utils;
}

void FileUtils::setResourceRoots(std::vector<std::string> roots) {
    std::lock_guard<std::mutex> lock(cacheMutex_);
    roots_ = std::move(roots);
    foundPaths_.clear();
    // Raised under the same lock that clears the paths, so a cache comparing generations sees the
    // change together with the new roots.
    ++generation_;
}

void FileUtils::setSearchPaths(std::vector<std::string> paths) {
    std::lock_guard<std::mutex> lock(cacheMutex_);
    searchPaths_ = std::move(paths);
    foundPaths_.clear();
    ++generation_;
}

void FileUtils::purgeCachedPaths() {
    std::lock_guard<std::mutex> lock(cacheMutex_);
    foundPaths_.clear();
    ++generation_;
}

uint64_t FileUtils::searchGeneration() const {
    std::lock_guard<std::mutex> lock(cacheMutex_);
    return generation_;
}

static bool isRegularFile(const fs::path& p) {
    // The error_code overload does not throw: a path that cannot be examined counts as no file.
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty()) return {};
    // Held through the search as well, since searchFor reads roots_ and searchPaths_ without
    // locking. searchFor must not take this mutex itself, as it is not recursive.
    std::lock_guard<std::mutex> lock(cacheMutex_);
    if (auto it = foundPaths_.find(name); it != foundPaths_.end()) return it->second;
    std::string found = searchFor(name);
    if (!found.empty()) foundPaths_.emplace(name, found);
    return found;
}

std::string FileUtils::searchFor(const std::string& name) const {
    fs::path asGiven(name);
    // An absolute name is never joined to a root; it either exists as given or is not found.
    if (asGiven.is_absolute()) return isRegularFile(asGiven) ? name : std::string();
    // Roots are the outer loop, so an earlier root wins over any folder of a later one. With roots
    // A, B and folders x, y the order is A/x, A/y, A, B/x, B/y, B.
    for (const auto& root : roots_) {
        for (const auto& folder : searchPaths_) {
            fs::path p = fs::path(root) / folder / name;
            if (isRegularFile(p)) return p.string();
        }
        fs::path p = fs::path(root) / name;
        if (isRegularFile(p)) return p.string();
    }
    return {};
}

std::optional<std::vector<unsigned char>> FileUtils::readFileAtPath(const std::string& path) {
    // Read in as few calls as the file's size allows (a stream iterator goes
    // a character at a time: a picture's load spent most of its time there).
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat info {};
    std::vector<unsigned char> data;
    // One byte past the size, so the read that finds the end needs no growth.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0)
        data.resize(static_cast<size_t>(info.st_size) + 1);
    size_t have = 0;
    for (;;) {
        // A 100-byte file starts with 101 bytes: one read gets 100, the next finds the end in the
        // spare byte. An empty or non-regular file starts with no buffer and gets 16384 bytes
        // here, because a read of length 0 would look like the end.
        if (have == data.size()) data.resize(have + std::max<size_t>(have / 2, 16384));  // it grew
        const ssize_t got = ::read(fd, data.data() + have, data.size() - have);
        // A signal interrupted the read before any data came; nothing is lost by asking again.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (got == 0) break;
        have += static_cast<size_t>(got);
    }
    ::close(fd);
    // Cuts off the spare byte and any unused growth, so the size is exactly what was read.
    data.resize(have);
    return data;
}

std::optional<std::vector<unsigned char>> FileUtils::readBytes(const std::string& name) const {
    std::string path = fullPathForFilename(name);
    if (path.empty()) return std::nullopt;
    return readFileAtPath(path);
}

std::optional<std::string> FileUtils::readText(const std::string& name) const {
    auto bytes = readBytes(name);
    if (!bytes) return std::nullopt;
    // Bytes are taken unchanged, with no decoding or line-ending conversion; an empty file gives
    // an empty string, not nullopt.
    return std::string(bytes->begin(), bytes->end());
}

std::string FileUtils::writablePath() const {
    std::string dir = writablePath_;
    if (dir.empty()) dir = (fs::temp_directory_path() / "velmora").string();
    std::error_code ec;
    // A failure here is not reported: the path is returned either way, so callers learn of it when
    // they write.
    fs::create_directories(dir, ec);
    return dir;
}

}  // namespace vm
