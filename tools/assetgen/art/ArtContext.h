// ArtContext: what every painter may read: the palette (block colours with
// their marks, named UI colours), the fonts and the text strings. Loaded
// once from assets/src and the system font folder.
// Depends on: nlohmann_json, art/Color, art/Font.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "art/Color.h"
#include "art/Font.h"

namespace ag {

using Json = nlohmann::ordered_json;

struct BlockColor {
    std::string name;
    Color color;
    std::string mark;  // inner mark shape, distinct for every colour
};

struct ArtContext {
    std::vector<BlockColor> blocks;
    std::map<std::string, Color> ui;
    Json texts;
    std::unique_ptr<FontFace> latinBold, latin, cjk;
    std::unique_ptr<FontStack> boldStack, regularStack;

    // Loads palette.json and texts.json from `srcDir` and the fonts from `fontDir`.
    static std::unique_ptr<ArtContext> load(const std::string& srcDir, const std::string& fontDir);

    Color uiColor(const std::string& name) const;  // throws on an unknown name
    const BlockColor& block(int index) const;       // throws when out of range
    // The text of `key` in "en" or "zh"; throws when absent.
    std::string text(const std::string& key, const std::string& lang) const;
};

// Reads a whole JSON file; throws std::runtime_error naming the file.
Json readJsonFile(const std::string& path);

}  // namespace ag
