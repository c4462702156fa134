// The layout and animation stages: the sources under assets/src/layouts and
// assets/src/anims are already in the engine's formats; this stage checks
// that each holds every widget, action, movement and frame event the
// manifest lists, notes the pictures each names, and writes it compactly.
#include <set>
#include <stdexcept>

#include "Generator.h"

namespace ag {

namespace {

// Walks the tree depth first and does two jobs in one pass: it gathers the widget names and
// reports each picture to the pack. A widget without a name still has its pictures reported and
// its children visited. Since names is a set, two widgets that share a name leave a single entry.
void collectWidgets(const Json& w, std::set<std::string>& names, const std::string& file, PackWriter& pack) {
    if (w.contains("name")) names.insert(w["name"].get<std::string>());
    // An empty string under one of these keys means that no picture is set, so it is not reported
    // as a reference.
    for (const char* key : {"normal", "pressed", "disabled", "image", "charMap"})
        if (w.contains(key) && !w[key].get<std::string>().empty()) pack.reference(file, w[key].get<std::string>());
    if (w.contains("children"))
        for (const auto& c : w["children"]) collectWidgets(c, names, file, pack);
}

// Tests w itself first, then each child's whole subtree in order, so the first match in document
// order wins when a name occurs twice. The pointer refers into the caller's document and is valid
// while that document lives unchanged. Null means that no widget in the subtree has the name.
const Json* findWidget(const Json& w, const std::string& name) {
    if (w.value("name", "") == name) return &w;
    if (w.contains("children"))
        for (const auto& c : w["children"])
            if (const Json* f = findWidget(c, name)) return f;
    return nullptr;
}

// The widget's type as the manifest names it.
bool kindMatches(const Json& widget, const std::string& kind) { return widget.value("type", "") == kind; }

}  // namespace

// Each check throws at the first mismatch, so a layout reaches writeText after passing all of its
// own checks. Layouts earlier in the manifest have been handed to the pack by then.
void writeLayouts(const Manifest& manifest, const std::string& srcDir, PackWriter& pack) {
    for (const auto& asset : manifest.json.at("assets")) {
        if (asset.at("kind").get<std::string>() != "layout") continue;
        std::string name = asset.at("name").get<std::string>();
        Json doc = readJsonFile(srcDir + "/layouts/" + name);
        std::set<std::string> widgets;
        // Must run before the action check further down, which looks up the target of each track
        // in this set.
        collectWidgets(doc.at("root"), widgets, name, pack);
        for (const auto& w : asset.at("widgets")) {
            std::string wn = w.at("name").get<std::string>();
            const Json* found = findWidget(doc.at("root"), wn);
            if (!found) throw std::runtime_error(name + ": no widget '" + wn + "'");
            if (!kindMatches(*found, w.at("kind").get<std::string>()))
                throw std::runtime_error(name + ": widget '" + wn + "' should be a " + w.at("kind").get<std::string>());
            // The second search starts at the parent and covers its whole subtree, so "under" is
            // met at any depth, not just by a direct child.
            if (w.contains("under")) {
                const Json* parent = findWidget(doc.at("root"), w["under"].get<std::string>());
                if (!parent || !findWidget(*parent, wn))
                    throw std::runtime_error(name + ": widget '" + wn + "' should sit under '" + w["under"].get<std::string>() + "'");
            }
            // A key that the manifest leaves out is not checked. One that it lists must be present
            // in the widget with an equal JSON value: for a cellWidth of 32, the number 32 passes,
            // while the string "32" or a missing key throws.
            for (const char* key : {"charMap", "cellWidth", "cellHeight", "startChar"})
                if (w.contains(key) && (!found->contains(key) || (*found)[key] != w[key]))
                    throw std::runtime_error(name + ": widget '" + wn + "' needs " + key + " " + w[key].dump());
        }
        // The file may have no actions at all. The set then stays empty, and the first action the
        // manifest lists is reported as missing.
        std::set<std::string> actions;
        if (doc.contains("actions"))
            for (const auto& a : doc["actions"]) {
                actions.insert(a.at("name").get<std::string>());
                for (const auto& t : a.at("tracks"))
                    if (!widgets.count(t.at("widget").get<std::string>()))
                        throw std::runtime_error(name + ": action " + a["name"].get<std::string>() + " animates a missing widget " +
                                                 t["widget"].get<std::string>());
            }
        for (const auto& a : asset.at("actions"))
            if (!actions.count(a.get<std::string>())) throw std::runtime_error(name + ": no action '" + a.get<std::string>() + "'");
        pack.writeText(asset.at("folder").get<std::string>(), name, doc.dump(1) + "\n");
    }
}

// Follows the same pattern as writeLayouts: look up what the manifest asks for, throw at the first
// difference, and write the file once its checks have passed.
void writeAnimations(const Manifest& manifest, const std::string& srcDir, PackWriter& pack) {
    for (const auto& asset : manifest.json.at("assets")) {
        if (asset.at("kind").get<std::string>() != "animation") continue;
        std::string name = asset.at("name").get<std::string>();
        Json doc = readJsonFile(srcDir + "/anims/" + name);
        std::string armatureName = asset.at("armature").get<std::string>();
        // Points into doc, so doc has to stay unmodified until the movements have been checked.
        const Json* armature = nullptr;
        for (const auto& a : doc.at("armatures"))
            if (a.at("name").get<std::string>() == armatureName) armature = &a;
        if (!armature) throw std::runtime_error(name + ": no armature '" + armatureName + "'");
        // Display pictures are taken from the bones of the chosen armature, while the sheets below
        // belong to the whole file.
        for (const auto& b : armature->at("bones"))
            if (b.contains("displays"))
                for (const auto& d : b["displays"]) pack.reference(name, d.get<std::string>());
        if (doc.contains("sheets"))
            for (const auto& s : doc["sheets"]) pack.reference(name, s.get<std::string>());
        for (const auto& want : asset.at("movements")) {
            std::string mn = want.at("name").get<std::string>();
            const Json* mv = nullptr;
            for (const auto& m : armature->at("movements"))
                if (m.at("name").get<std::string>() == mn) mv = &m;
            if (!mv) throw std::runtime_error(name + ": no movement '" + mn + "'");
            // A movement without a loop key counts as one that does not loop.
            if (mv->value("loop", false) != want.at("loop").get<bool>())
                throw std::runtime_error(name + ": movement '" + mn + "' should " + (want["loop"].get<bool>() ? "" : "not ") + "loop");
            // The duration is counted in frames, so dividing by the frame rate gives seconds: 45
            // frames at the default rate of 60 last 0.75 s.
            double seconds = mv->at("duration").get<double>() / mv->value("frameRate", 60.0);
            double wanted = want.at("seconds").get<double>();
            // Allows 2 percent either way. For a wanted 0.75 s the range is 0.735 to 0.765 s, so
            // at 60 frames per second 45 frames pass, while 44 (0.733 s) and 46 (0.767 s) throw.
            if (seconds < wanted * 0.98 || seconds > wanted * 1.02)
                throw std::runtime_error(name + ": movement '" + mn + "' lasts " + std::to_string(seconds) + " s, the manifest says " +
                                         std::to_string(wanted));
            // Events are compared by name alone. The frame at which one fires is not checked, and
            // events the manifest does not list are accepted.
            std::set<std::string> events;
            if (mv->contains("events"))
                for (const auto& e : (*mv)["events"]) events.insert(e.at("name").get<std::string>());
            for (const auto& e : want.at("events"))
                if (!events.count(e.get<std::string>()))
                    throw std::runtime_error(name + ": movement '" + mn + "' has no frame event '" + e.get<std::string>() + "'");
        }
        pack.writeText(asset.at("folder").get<std::string>(), name, doc.dump(1) + "\n");
    }
}

}  // namespace ag
