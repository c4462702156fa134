// The picture stage: paints every entry of images.json with its painter and
// writes it as PNG (or JPEG for .jpg names) into its manifest folder.
// An entry with "range": [first, last] and a "%d" in its name stands for one
// picture per number, the number passed to the painter as "color".
#include <cstdio>
#include <stdexcept>

#include "Generator.h"
#include "art/Painters.h"

namespace ag {

namespace {

// Returns the entry itself, or one copy per number with both ends included: "tile%d.png" with [1,
// 3] gives tile1.png to tile3.png. A first number above the last gives no pictures. Only the first
// %d is replaced.
std::vector<Json> expand(const Json& entry) {
    if (!entry.contains("range")) return {entry};
    std::vector<Json> out;
    std::string pattern = entry.at("name").get<std::string>();
    size_t at = pattern.find("%d");
    if (at == std::string::npos) throw std::runtime_error(pattern + ": a ranged entry needs %d in its name");
    for (int i = entry["range"][0].get<int>(); i <= entry["range"][1].get<int>(); ++i) {
        Json one = entry;
        one.erase("range");
        one["name"] = pattern.substr(0, at) + std::to_string(i) + pattern.substr(at + 2);
        // Replaces any "color" the entry already had.
        one["color"] = i;
        out.push_back(one);
    }
    return out;
}

bool endsWith(const std::string& s, const std::string& tail) {
    // The length test comes first because the subtraction would wrap for a shorter string.
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

// Works in list order and throws at the first problem, so pictures handled earlier have already
// gone to `pack` and `painted`.
void paintImages(const Manifest& manifest, const ArtContext& ctx, const Json& images, PackWriter& pack,
                 std::map<std::string, Canvas>& painted) {
    const PainterMap& all = painters();
    for (const auto& entry : images.at("images")) {
        for (Json recipe : expand(entry)) {
            std::string name = recipe.at("name").get<std::string>();
            std::string painterName = recipe.at("painter").get<std::string>();
            auto it = all.find(painterName);
            if (it == all.end()) throw std::runtime_error(name + ": no painter '" + painterName + "'");
            const Json* listed = manifest.find(name);
            if (!listed) throw std::runtime_error(name + " is painted but not listed in manifest.json");
            // The manifest size is only a default for the painter. A recipe may set its own, but
            // the check below still compares the picture with the manifest.
            if (listed->contains("size") && !recipe.contains("size")) recipe["size"] = (*listed)["size"];
            // The lambda lets the picture be initialised directly while painter errors gain the
            // picture's name.
            Canvas picture = [&] {
                try {
                    return it->second(recipe, ctx);
                } catch (const std::exception& e) {
                    throw std::runtime_error(name + ": " + e.what());
                }
            }();
            if (listed->contains("size")) {
                int w = (*listed)["size"][0].get<int>(), h = (*listed)["size"][1].get<int>();
                if (picture.width() != w || picture.height() != h)
                    throw std::runtime_error(name + " is " + std::to_string(picture.width()) + "x" + std::to_string(picture.height()) +
                                             ", the manifest says " + std::to_string(w) + "x" + std::to_string(h));
            }
            std::string folder = listed->at("folder").get<std::string>();
            // The ending, matched case-sensitively, picks the format.
            if (endsWith(name, ".jpg")) pack.write(folder, name, picture.encodeJpg(intOr(recipe, "quality", 86)));
            else pack.write(folder, name, picture.encodePng());
            // Must follow the encoding, since the move gives the pixels away. If the name is
            // already in the map, emplace keeps the earlier picture.
            painted.emplace(name, std::move(picture));
        }
    }
}

}  // namespace ag
