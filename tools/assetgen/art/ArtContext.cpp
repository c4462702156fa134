/*
 * Gathers the palette, texts and fonts into one ArtContext and answers lookups in them. A missing
 * file, colour or text throws with its name in the message, so a misspelt key in a recipe stops
 * the run instead of painting something wrong.
 */
#include "art/ArtContext.h"

#include <fstream>
#include <stdexcept>

namespace ag {

Json readJsonFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read " + path);
    try {
        return Json::parse(in);
    } catch (const std::exception& e) {
        // The parser's own message does not say which file it was reading, so the path is put in
        // front.
        throw std::runtime_error(path + ": " + e.what());
    }
}

std::unique_ptr<ArtContext> ArtContext::load(const std::string& srcDir, const std::string& fontDir) {
    auto ctx = std::make_unique<ArtContext>();
    Json palette = readJsonFile(srcDir + "/palette.json");
    // The order in palette.json matters: a block's position there is the number that recipes pass
    // to block().
    for (const auto& b : palette.at("blocks"))
        ctx->blocks.push_back({b.at("name").get<std::string>(), parseHex(b.at("color").get<std::string>()), b.at("mark").get<std::string>()});
    for (const auto& [name, hex] : palette.at("ui").items()) ctx->ui[name] = parseHex(hex.get<std::string>());
    ctx->texts = readJsonFile(srcDir + "/texts.json");
    ctx->latinBold = std::make_unique<FontFace>(fontDir + "/dejavu/DejaVuSans-Bold.ttf");
    ctx->latin = std::make_unique<FontFace>(fontDir + "/dejavu/DejaVuSans.ttf");
    ctx->cjk = std::make_unique<FontFace>(fontDir + "/wqy/wqy-microhei.ttc", 0);
    // The stacks are built from the faces, so the faces must be loaded first. Both stacks share
    // the one `cjk` face.
    ctx->boldStack = std::make_unique<FontStack>(*ctx->latinBold, *ctx->cjk);
    ctx->regularStack = std::make_unique<FontStack>(*ctx->latin, *ctx->cjk);
    return ctx;
}

Color ArtContext::uiColor(const std::string& name) const {
    auto it = ui.find(name);
    if (it == ui.end()) throw std::runtime_error("palette.json has no ui colour '" + name + "'");
    return it->second;
}

const BlockColor& ArtContext::block(int index) const {
    // The negative test has to come before the cast below, which would turn -1 into a huge index.
    if (index < 0 || index >= static_cast<int>(blocks.size())) throw std::runtime_error("no block colour " + std::to_string(index));
    return blocks[static_cast<size_t>(index)];
}

std::string ArtContext::text(const std::string& key, const std::string& lang) const {
    // Both keys are tested first because operator[] on a const JSON object must not be given a key
    // that is absent.
    if (!texts.contains(key) || !texts[key].contains(lang)) throw std::runtime_error("texts.json has no " + lang + " text for '" + key + "'");
    return texts[key][lang].get<std::string>();
}

}  // namespace ag
