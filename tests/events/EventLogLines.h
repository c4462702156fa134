// EventLogLines: an event log written into memory and read back as JSON
// objects, for the event tests.
#pragma once
#include <nlohmann/json.hpp>

#include <sstream>
#include <string>
#include <vector>

#include "host/library/EventLog.h"

namespace eventtest {

using nlohmann::json;

class MemoryLog {
public:
    explicit MemoryLog(EventLog::FrameSource frame = {}) : log_(out_, std::move(frame)) {}
    // Every line written so far, parsed.
    std::vector<json> lines() const {
        std::vector<json> all;
        std::istringstream in(out_.str());
        for (std::string line; std::getline(in, line);) all.push_back(json::parse(line));
        return all;
    }
    std::vector<json> of(const std::string& kind) const {
        std::vector<json> picked;
        for (const json& line : lines())
            if (line.at("ev") == kind) picked.push_back(line);
        return picked;
    }
    std::string text() const { return out_.str(); }

private:
    std::ostringstream out_;
    EventLog log_;
};

}  // namespace eventtest
