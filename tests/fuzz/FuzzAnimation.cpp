// Skeletal animation files as the game meets them: any text gives animation
// data or an error message, and through the registry the game uses (a file
// found on the search folders, read by the loader, its armatures
// registered) a refused file is one report naming it, an accepted one makes
// every armature it holds available.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include <unistd.h>

#include "engine/anim/ArmatureData.h"
#include "engine/anim/ArmatureDataManager.h"
#include "engine/base/AssetReport.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "tests/fuzz/FuzzFolder.h"

namespace {

const std::string& folder() { return fuzzFolder("velmora-fuzz-anim-"); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    vm::AnimationParseResult result = vm::parseAnimationFile(text, "fuzz.ExportJson");
    if (!result.data && result.error.empty()) std::abort();

    const std::string name = "fuzz.ExportJson";
    writeFuzzFile(folder(), name, data, size);
    vm::FileUtils::instance().purgeCachedPaths();
    vm::AssetReport::instance().clear();
    vm::ArmatureDataManager* registry = vm::ArmatureDataManager::getInstance();
    registry->setLoaderMode(vm::AnimationFileLoader::Mode::Inline);
    const bool registered = registry->addArmatureFileInfo(name);
    if (registered != bool(result.data)) std::abort();
    if (registered) {
        for (const vm::ArmatureData& a : result.data->armatures) {
            auto found = registry->getArmatureData(a.name);
            if (!found || found->bones.size() != a.bones.size()) std::abort();
            for (size_t i = 0; i < a.bones.size(); ++i)
                if (found->findBone(a.bones[i].name) != int(i)) std::abort();
        }
    } else {
        size_t told = 0;
        for (const vm::MissingAsset& m : vm::AssetReport::instance().entries()) told += m.kind == "animation";
        if (told != 1) std::abort();
    }
    vm::ArmatureDataManager::destroyInstance();
    return 0;
}
