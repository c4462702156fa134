// The particle stage: writes each emitter of particles.json as a particle
// editor's property list (flat keys, colours split into Red/Green/Blue/Alpha,
// keys in alphabetical order). Every emitter must end by itself: a positive
// duration is required.
#include <set>
#include <stdexcept>

#include "Generator.h"
#include "data/PlistWriter.h"

namespace ag {

namespace {

// These two sets choose the element type of each value; a key in neither is read as a float and
// written as a real. A new text key must therefore be added to kStringKeys, or reading it as a
// number throws.
const std::set<std::string> kIntegerKeys = {"maxParticles", "emitterType", "blendFuncSource", "blendFuncDestination", "positionType"};
const std::set<std::string> kStringKeys = {"textureFileName", "configName"};
const char* kChannels[] = {"Red", "Green", "Blue", "Alpha"};

// "#RRGGBB", ["#RRGGBB", alpha] or [r, g, b, a] in 0..1.
Color colorValue(const Json& v, const std::string& where) {
    if (v.is_string()) return parseHex(v.get<std::string>());
    // The array forms are told apart by length: two entries starting with a string are a hex
    // colour plus alpha, four are plain channels.
    if (v.is_array() && v.size() == 2 && v[0].is_string()) return withAlpha(parseHex(v[0].get<std::string>()), v[1].get<float>());
    if (v.is_array() && v.size() == 4) return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>(), v[3].get<float>()};
    throw std::runtime_error(where + ": a colour is \"#RRGGBB\", [\"#RRGGBB\", alpha] or [r, g, b, a]");
}

// The merge is shallow: a key in src replaces the whole value in dst, nested content included.
void mergeInto(Json& dst, const Json& src) {
    for (const auto& [k, v] : src.items()) dst[k] = v;
}

// Turns an entry with a range into one recipe per number, both ends included. A name
// "burst%d.plist" with range [1, 3] gives burst1.plist to burst3.plist with palette colours 1 to
// 3. An entry without a range comes back as the single recipe.
std::vector<Json> expand(const Json& entry) {
    if (!entry.contains("range")) return {entry};
    std::vector<Json> out;
    std::string pattern = entry.at("name").get<std::string>();
    size_t at = pattern.find("%d");
    for (int i = entry["range"][0].get<int>(); i <= entry["range"][1].get<int>(); ++i) {
        Json one = entry;
        one.erase("range");
        one["name"] = pattern.substr(0, at) + std::to_string(i) + pattern.substr(at + 2);
        one["paletteColor"] = i;
        out.push_back(one);
    }
    return out;
}

}  // namespace

void writeParticles(const Manifest& manifest, const Json& particles, const ArtContext& ctx, PackWriter& pack) {
    for (const auto& entry : particles.at("particles")) {
        for (const Json& recipe : expand(entry)) {
            std::string name = recipe.at("name").get<std::string>();
            // Layers are applied from general to specific, defaults, then template, then recipe,
            // so the later one wins for a key set twice.
            Json merged = particles.at("defaults");
            if (recipe.contains("template")) mergeInto(merged, particles.at("templates").at(recipe["template"].get<std::string>()));
            mergeInto(merged, recipe);
            // Runs after the merges, so a palette colour overrides any startColor or finishColor
            // set by a layer. Particles start as an opaque, lightened tint and end as the base
            // colour at alpha 0.
            if (merged.contains("paletteColor")) {
                Color c = ctx.block(merged["paletteColor"].get<int>()).color;
                Json light = {lighten(c, 0.35f).r, lighten(c, 0.35f).g, lighten(c, 0.35f).b, 1.0};
                Json base = {c.r, c.g, c.b, 0.0};
                merged["startColor"] = light;
                merged["finishColor"] = base;
            }
            // These keys steer this stage and are not emitter properties. Left in, the text ones
            // would fail when read as floats below.
            for (const char* k : {"name", "template", "paletteColor", "note"}) merged.erase(k);
            // Checked on the merged result, so a duration from the defaults or the template counts
            // too.
            if (!merged.contains("duration") || merged["duration"].get<double>() <= 0)
                throw std::runtime_error(name + ": an emitter must end by itself (duration > 0)");
            // Flatten colours, then write every key in alphabetical order.
            std::map<std::string, Json> flat;
            for (const auto& [k, v] : merged.items()) {
                // For example, startColor becomes startColorRed to startColorAlpha, and
                // startColorVariance becomes startColorVarianceRed and so on.
                if (k.size() > 5 && (k.ends_with("Color") || k.ends_with("ColorVariance"))) {
                    Color c = colorValue(v, name + ": " + k);
                    float ch[4] = {c.r, c.g, c.b, c.a};
                    for (int i = 0; i < 4; ++i) flat[k + kChannels[i]] = ch[i];
                } else {
                    flat[k] = v;
                }
            }
            // Drops the last six characters, the length of ".plist", so burst1.plist is named
            // burst1. This replaces any configName from the recipe.
            flat["configName"] = name.substr(0, name.size() - 6);
            PlistWriter w;
            w.beginDict();
            for (const auto& [k, v] : flat) {
                w.key(k);
                if (kStringKeys.count(k)) w.string(v.get<std::string>());
                else if (kIntegerKeys.count(k)) w.integer(v.get<long long>());
                else w.real(static_cast<double>(v.get<float>()));
            }
            w.endDict();
            if (flat.count("textureFileName")) pack.reference(name, flat["textureFileName"].get<std::string>());
            pack.writeText(manifest.folderOf(name), name, w.finish());
        }
    }
}

}  // namespace ag
