// Shared helpers of the asset pack tests: where the pack and its sources
// are, the manifest, and the list of files in a pack folder tree.
#pragma once
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/HeadlessEngine.h"

namespace packtest {

inline std::string packDir() { return testsupport::sourceDir() + "/assets/pack"; }
inline std::string srcDir() { return testsupport::sourceDir() + "/assets/src"; }

inline std::string readAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline const nlohmann::json& manifest() {
    static const nlohmann::json m = nlohmann::json::parse(readAll(srcDir() + "/manifest.json"));
    return m;
}

inline std::vector<std::string> searchFolders() { return manifest().at("searchFolders").get<std::vector<std::string>>(); }

// "folder/name" -> full path, for every regular file under `root`.
inline std::map<std::string, std::filesystem::path> filesUnder(const std::string& root) {
    std::map<std::string, std::filesystem::path> out;
    if (!std::filesystem::is_directory(root)) return out;
    for (const auto& e : std::filesystem::recursive_directory_iterator(root))
        if (e.is_regular_file()) out[std::filesystem::relative(e.path(), root).generic_string()] = e.path();
    return out;
}

inline bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace packtest
