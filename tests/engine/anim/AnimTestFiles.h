// Test helpers: where the animation fixtures live and how to read them.
#pragma once
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace animtest {

inline std::string repoPath(const std::string& relative) {
    const char* root = std::getenv("VELMORA_SOURCE_DIR");
    return std::string(root && *root ? root : ".") + "/" + relative;
}

inline std::string fixtureDir() { return repoPath("tests/data/anim"); }

inline std::string readWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace animtest
