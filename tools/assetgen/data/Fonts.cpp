// The font stage: ships the text widgets' default font with the pack, so
// a machine without fonts-dejavu-core still draws the same letters.
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "Generator.h"

namespace ag {

void copyFonts(const Manifest& manifest, const std::string& fontDir, PackWriter& pack) {
    for (const auto& asset : manifest.json.at("assets")) {
        if (asset.at("kind").get<std::string>() != "font") continue;
        std::string path = fontDir + "/" + asset.at("source").get<std::string>();
        std::ifstream in(path, std::ios::binary);
        if (!in) throw std::runtime_error("font not found: " + path);
        std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        pack.write(asset.at("folder").get<std::string>(), asset.at("name").get<std::string>(), bytes);
    }
}

}  // namespace ag
