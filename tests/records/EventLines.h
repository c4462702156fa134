// EventLines: the game's own lines of an event log (drops, clears, the
// gravity fall, scores, game over), each with its frame counted from the
// frame the first game screen was shown, so logs of runs that reached the
// game on different frames, or in different windows, compare line by line.
#pragma once
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/replay/LauncherProcess.h"

namespace recordstest {

inline std::vector<std::string> gameLines(const std::string& path) {
    static const std::set<std::string> kinds = {"drop", "clear", "gravity", "score", "gameover"};
    std::istringstream lines(launchertest::readFile(path));
    std::string line;
    long start = -1;
    std::vector<std::string> out;
    while (std::getline(lines, line)) {
        nlohmann::json e = nlohmann::json::parse(line, nullptr, false);
        if (!e.is_object()) continue;
        const std::string ev = e.value("ev", "");
        if (start < 0 && ev == "scene" && e.value("name", "").rfind("Mosaro", 0) == 0 &&
            e.value("name", "") != "MosaroMainMenuLayer" && e.value("name", "") != "MosaroLoadingLayer")
            start = e.value("frame", 0L);
        if (!kinds.count(ev)) continue;
        e["frame"] = e.value("frame", 0L) - start;
        out.push_back(e.dump());
    }
    return out;
}

}  // namespace recordstest
