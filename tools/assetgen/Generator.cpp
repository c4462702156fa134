/*
 * Builds the asset pack in one run and turns the outcome into an exit code, 0 for success and 1
 * for a reported problem or an exception. The manifest and the palette are read before any folder
 * is cleared, so a fault in either leaves the old pack in place. The stages share one PackWriter,
 * whose record checkPack compares with the manifest at the end. Pictures must be painted before
 * the sprite sheets, which take their canvases from `painted`.
 */
#include "Generator.h"

#include <filesystem>
#include <iostream>
#include <set>
#include <stdexcept>

namespace ag {

// The result points into `json`, so it must not be used after that document is changed or
// destroyed. It is null when no entry has the name.
const Json* Manifest::find(const std::string& name) const {
    for (const auto& a : json.at("assets"))
        if (a.at("name").get<std::string>() == name) return &a;
    return nullptr;
}

std::string Manifest::folderOf(const std::string& name) const {
    const Json* a = find(name);
    if (!a) throw std::runtime_error(name + " is not listed in manifest.json");
    return a->at("folder").get<std::string>();
}

int runGenerator(const GeneratorOptions& opt) {
    try {
        Manifest manifest{readJsonFile(opt.srcDir + "/manifest.json")};
        auto ctx = ArtContext::load(opt.srcDir, opt.fontDir);
        // Start from empty folders so a renamed asset leaves nothing behind.
        // Only the eleven search folders are ever removed.
        for (const auto& f : manifest.json.at("searchFolders")) {
            std::string folder = f.get<std::string>();
            // Without the sound stage nothing would refill this folder, so its present contents
            // stay.
            if (!opt.withSounds && folder == "soundeffect") continue;
            std::filesystem::remove_all(std::filesystem::path(opt.outDir) / folder);
        }
        PackWriter pack(opt.outDir);
        std::map<std::string, Canvas> painted;
        paintImages(manifest, *ctx, readJsonFile(opt.srcDir + "/images.json"), pack, painted);
        writeSpriteSheets(manifest, painted, pack);
        writeParticles(manifest, readJsonFile(opt.srcDir + "/particles.json"), *ctx, pack);
        writeLayouts(manifest, opt.srcDir, pack);
        writeAnimations(manifest, opt.srcDir, pack);
        copyFonts(manifest, opt.fontDir, pack);
        if (opt.withSounds) writeSounds(manifest, opt.srcDir, pack);
        std::vector<std::string> problems = checkPack(manifest, pack, opt.outDir);
        if (!opt.withSounds) {
            // The sound stage was skipped, so its files are absent from this run's record;
            // problems that mention an .mp3 are dropped for that reason.
            std::erase_if(problems, [&](const std::string& p) { return p.find(".mp3") != std::string::npos; });
        }
        for (const auto& p : problems) std::cerr << "assetgen: " << p << "\n";
        if (!problems.empty()) return 1;
        std::cout << "assetgen: wrote " << pack.written().size() << " files, " << pack.totalBytes() / 1024 << " KiB, to "
                  << opt.outDir << "\n";
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "assetgen: " << e.what() << "\n";
        return 1;
    }
}

}  // namespace ag
