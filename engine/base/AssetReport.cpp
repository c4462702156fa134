// AssetReport: see AssetReport.h.
#include "engine/base/AssetReport.h"

#include <algorithm>

#include "engine/base/Log.h"

namespace vm {

// Keeps one entry per kind and name, in the order first reported, and logs only when an entry is
// added. A repeat with another reason is dropped.
AssetReport& AssetReport::instance() {
    static AssetReport report;
    return report;
}

void AssetReport::missing(const std::string& kind, const std::string& name, const std::string& reason) {
    bool seen = std::any_of(entries_.begin(), entries_.end(),
                            [&](const MissingAsset& e) { return e.kind == kind && e.name == name; });
    if (seen) return;
    entries_.push_back({kind, name, reason});
    logWarning("missing " + kind + " \"" + name + "\": " + reason);
}

void AssetReport::missingPart(const std::string& kind, const std::string& owner, const std::string& part) {
    // Owner "hero" and part "arm" are recorded as "hero#arm", so each part has its own entry.
    missing(kind, owner + "#" + part, "no " + kind + " named \"" + part + "\" in \"" + owner + "\"");
}

// Names reported before will warn again after this.
void AssetReport::clear() { entries_.clear(); }

}  // namespace vm
