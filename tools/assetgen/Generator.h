// Generator: runs every stage that makes the asset pack (pictures, sprite
// sheet, particles, layouts, animations, sounds, the shipped font) and then
// checks the result against the manifest and the cross references between
// files.
// Depends on: PackWriter, art/ArtContext, the stage functions below.
#pragma once
#include <map>
#include <string>

#include "PackWriter.h"
#include "art/ArtContext.h"
#include "art/Canvas.h"

namespace ag {

struct GeneratorOptions {
    std::string srcDir;   // assets/src
    std::string outDir;   // the pack root; the eleven folders are made below it
    std::string fontDir;  // system TrueType folder (holds dejavu/ and wqy/)
    bool withSounds = true;
};

struct Manifest {
    Json json;
    const Json* find(const std::string& name) const;
    std::string folderOf(const std::string& name) const;  // throws when not listed
};

// Stages; each writes through `pack` and throws std::runtime_error on a fault.
void paintImages(const Manifest& manifest, const ArtContext& ctx, const Json& images, PackWriter& pack,
                 std::map<std::string, Canvas>& painted);
void writeSpriteSheets(const Manifest& manifest, const std::map<std::string, Canvas>& painted, PackWriter& pack);
void writeParticles(const Manifest& manifest, const Json& particles, const ArtContext& ctx, PackWriter& pack);
void writeLayouts(const Manifest& manifest, const std::string& srcDir, PackWriter& pack);
void writeAnimations(const Manifest& manifest, const std::string& srcDir, PackWriter& pack);
void writeSounds(const Manifest& manifest, const std::string& srcDir, PackWriter& pack);
void copyFonts(const Manifest& manifest, const std::string& fontDir, PackWriter& pack);
// Every manifest entry written, every written file listed, every file that
// another file names present. Returns the problems found (empty: all good).
std::vector<std::string> checkPack(const Manifest& manifest, const PackWriter& pack, const std::string& outDir);

int runGenerator(const GeneratorOptions& options);

}  // namespace ag
