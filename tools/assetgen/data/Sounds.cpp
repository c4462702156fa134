// The sound stage: renders every recipe of sounds.json and writes it as
// MP3 into the manifest folder of its name.
#include <stdexcept>

#include "Generator.h"
#include "audio/Mp3.h"
#include "audio/Synth.h"

namespace ag {

void writeSounds(const Manifest& manifest, const std::string& srcDir, PackWriter& pack) {
    Json recipes = readJsonFile(srcDir + "/sounds.json");
    for (const auto& [name, recipe] : recipes.at("sounds").items()) {
        std::vector<float> samples;
        try {
            samples = renderSound(recipe);
        } catch (const std::exception& e) {
            throw std::runtime_error(name + ": " + e.what());
        }
        pack.write(manifest.folderOf(name), name, encodeMp3(samples, kSampleRate, recipe.value("kbps", 64)));
    }
}

}  // namespace ag
