// StrictParts: see StrictParts.h.
#include "host/library/StrictParts.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/anim/ArmatureData.h"
#include "engine/base/AssetReport.h"
#include "engine/base/FileUtils.h"
#include "engine/ui/LayoutData.h"

namespace strictassets {

namespace {

using nlohmann::json;

// Reads in binary mode so the bytes reach the parsers untranslated. When the file does not open,
// `text` keeps what it held, so callers must test the result first.
bool readText(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream all;
    all << in.rdbuf();
    text = all.str();
    return true;
}

// The file as the game finds it; null when it is missing (the game's own
// request reports that) or unreadable.
bool gameFile(const std::string& name, std::string& text) {
    const std::string path = vm::FileUtils::instance().fullPathForFilename(name);
    return !path.empty() && readText(path, text);
}

// Parses the layout once, then looks up each listed name in it. Nothing is returned: the
// AssetReport is the only result. A file that is missing or does not parse ends the check with no
// part reports.
void checkLayout(const json& entry) {
    const std::string file = entry.at("name").get<std::string>();
    std::string text;
    if (!gameFile(file, text)) return;
    const vm::LayoutParseResult parsed = vm::parseLayout(text);
    if (!parsed) return;  // the layout reader reports a broken file
    const vm::WidgetData& root = parsed.layout->root;
    for (const json& w : entry.value("widgets", json::array())) {
        const std::string name = w.at("name").get<std::string>();
        const vm::WidgetData* parent = &root;
        // "under" narrows the search to one named widget's subtree, so a widget of the same name
        // elsewhere does not count. When that parent is itself absent, the report names the wanted
        // widget, not the parent.
        if (w.contains("under")) parent = vm::findWidgetData(root, w["under"].get<std::string>());
        if (!parent || !vm::findWidgetData(*parent, name)) vm::AssetReport::instance().missingPart("widget", file, name);
    }
    for (const json& a : entry.value("actions", json::array())) {
        const std::string name = a.get<std::string>();
        bool has = false;
        for (const auto& t : parsed.layout->actions) has = has || t.name == name;
        if (!has) vm::AssetReport::instance().missingPart("layout action", file, name);
    }
}

void checkAnimation(const json& entry) {
    const std::string file = entry.at("name").get<std::string>();
    const std::string armature = entry.value("armature", std::string());
    std::string text;
    if (!gameFile(file, text)) return;
    const vm::AnimationParseResult parsed = vm::parseAnimationFile(text, file);
    if (!parsed.data) return;
    const vm::ArmatureData* arm = nullptr;
    for (const auto& candidate : parsed.data->armatures)
        if (candidate.name == armature) arm = &candidate;
    // Without the armature none of its movements can be looked up, so this one report stands for
    // them all.
    if (!arm) {
        vm::AssetReport::instance().missingPart("armature", file, armature);
        return;
    }
    for (const json& want : entry.value("movements", json::array())) {
        const std::string name = want.at("name").get<std::string>();
        const vm::MovementData* m = arm->findMovement(name);
        if (!m) {
            vm::AssetReport::instance().missingPart("movement", armature, name);
            continue;
        }
        for (const json& e : want.value("events", json::array())) {
            bool has = false;
            for (const auto& ev : m->events) has = has || ev.name == e.get<std::string>();
            if (!has) vm::AssetReport::instance().missingPart("frame event", armature + "/" + name, e.get<std::string>());
        }
    }
}

}  // namespace

// Steps from each resource root to its sibling folder: the root "assets/pack" gives
// "assets/src/manifest.json". The first hit wins. The error_code overload makes a path that cannot
// be examined count as absent instead of throwing.
std::string findManifest() {
    namespace fs = std::filesystem;
    for (const std::string& root : vm::FileUtils::instance().resourceRoots()) {
        const fs::path candidate = fs::path(root).parent_path() / "src" / "manifest.json";
        std::error_code ec;
        if (fs::is_regular_file(candidate, ec)) return candidate.string();
    }
    return {};
}

bool checkNamedParts(const std::string& path, std::string& error) {
    std::string text;
    if (!readText(path, text)) {
        error = "cannot read \"" + path + "\"";
        return false;
    }
    // With exceptions turned off, malformed text comes back as a discarded value, which the next
    // test turns into an error message.
    const json manifest = json::parse(text, nullptr, false);
    if (manifest.is_discarded() || !manifest.contains("assets") || !manifest["assets"].is_array()) {
        error = "\"" + path + "\" is not an asset manifest";
        return false;
    }
    // The checks throw when an entry lacks its name or holds a value of the wrong type. That ends
    // the walk at this entry; parts already reported for earlier entries stay in the AssetReport.
    try {
        for (const json& entry : manifest["assets"]) {
            const std::string kind = entry.value("kind", std::string());
            if (kind == "layout") checkLayout(entry);
            else if (kind == "animation") checkAnimation(entry);
        }
    } catch (const json::exception& e) {
        error = "\"" + path + "\": " + e.what();
        return false;
    }
    // True means the manifest was gone through to its end, even when parts were reported missing.
    return true;
}

}  // namespace strictassets
