// FileUtils: see FileUtils.h.
#include "engine/base/FileUtils.h"

#include <cstdio>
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
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty()) return {};
    std::lock_guard<std::mutex> lock(cacheMutex_);
    if (auto it = foundPaths_.find(name); it != foundPaths_.end()) return it->second;
    std::string found = searchFor(name);
    if (!found.empty()) foundPaths_.emplace(name, found);
    return found;
}

std::string FileUtils::searchFor(const std::string& name) const {
    fs::path asGiven(name);
    if (asGiven.is_absolute()) return isRegularFile(asGiven) ? name : std::string();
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
    // Read a block at a time (a stream iterator goes a character at a time:
    // a picture's load spent most of its reading there).
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (!in) return std::nullopt;
    std::vector<unsigned char> data;
    unsigned char block[16384];
    size_t got = 0;
    while ((got = std::fread(block, 1, sizeof block, in)) > 0) data.insert(data.end(), block, block + got);
    const bool failed = std::ferror(in) != 0;
    std::fclose(in);
    if (failed) return std::nullopt;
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
    return std::string(bytes->begin(), bytes->end());
}

std::string FileUtils::writablePath() const {
    std::string dir = writablePath_;
    if (dir.empty()) dir = (fs::temp_directory_path() / "velmora").string();
    std::error_code ec;
    fs::create_directories(dir, ec);
    return dir;
}

}  // namespace vm
