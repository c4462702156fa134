// AssetReport: the single place where a missing or unreadable asset is told.
// Each name is warned about once; the list is kept so a strict run can fail
// on it and name every asset that was asked for and not found.
#pragma once
#include <string>
#include <vector>

namespace vm {

struct MissingAsset {
    std::string kind;    // "image", "layout", "animation", "particle", "sound", ...
    std::string name;    // the bare file name that was asked for
    std::string reason;  // "not found", or what was wrong with the file
};

class AssetReport {
public:
    static AssetReport& instance();
    // Warns once per (kind, name) and records the entry.
    void missing(const std::string& kind, const std::string& name, const std::string& reason = "not found");
    // Names a part of an asset that was looked up and is not there (a widget,
    // movement or frame event); recorded the same way.
    void missingPart(const std::string& kind, const std::string& owner, const std::string& part);
    const std::vector<MissingAsset>& entries() const { return entries_; }
    void clear();

private:
    std::vector<MissingAsset> entries_;
};

}  // namespace vm
