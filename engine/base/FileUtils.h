// FileUtils: where assets are found and where the game may write.
//
// Assets are asked for by bare file name. A name is looked up in each search
// folder in order, each folder taken relative to each resource root (the
// generated asset pack in the source tree, or the installed share folder).
// A name that contains a '/' is also tried as given, relative to each root.
// Found paths are remembered until the roots or the search folders change, so
// a name asked for every frame costs no file-system look-up after the first;
// a name not found is looked for again each time (it may be written later).
#pragma once
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace vm {

class FileUtils {
public:
    static FileUtils& instance();

    // Roots that the search folders are relative to, tried in order.
    void setResourceRoots(std::vector<std::string> roots);
    const std::vector<std::string>& resourceRoots() const { return roots_; }

    // The ordered search folder list (replaces the previous one).
    void setSearchPaths(std::vector<std::string> paths);
    const std::vector<std::string>& searchPaths() const { return searchPaths_; }

    // Full path of the first match, or empty when the file is nowhere.
    std::string fullPathForFilename(const std::string& name) const;
    // Forgets the remembered paths (files moved or removed behind our back).
    void purgeCachedPaths();
    // Changes whenever the roots, the search folders or the remembered paths
    // change: caches keyed by asset name compare it to know they are stale.
    uint64_t searchGeneration() const;
    bool isFileExist(const std::string& name) const { return !fullPathForFilename(name).empty(); }

    // Whole file contents; nullopt when missing or unreadable.
    std::optional<std::string> readText(const std::string& name) const;
    std::optional<std::vector<unsigned char>> readBytes(const std::string& name) const;
    static std::optional<std::vector<unsigned char>> readFileAtPath(const std::string& path);

    // Folder for files the game creates (screenshots); created on demand.
    void setWritablePath(std::string dir) { writablePath_ = std::move(dir); }
    std::string writablePath() const;

private:
    std::string searchFor(const std::string& name) const;

    std::vector<std::string> roots_;
    std::vector<std::string> searchPaths_;
    std::string writablePath_;
    // Asset loading also runs on the animation loader's thread.
    mutable std::mutex cacheMutex_;
    mutable std::unordered_map<std::string, std::string> foundPaths_;
    uint64_t generation_ = 1;
};

}  // namespace vm
