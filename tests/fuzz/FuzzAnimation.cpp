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

const std::string kName = "fuzz.ExportJson";
FuzzFile* gFile = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    gFile = new FuzzFile(fuzzFolder("velmora-fuzz-anim-"), kName);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    vm::AnimationParseResult result = vm::parseAnimationFile(text, kName);
    if (!result.data && result.error.empty()) std::abort();

    gFile->write(data, size);
    vm::AssetReport::instance().clear();
    vm::ArmatureDataManager* registry = vm::ArmatureDataManager::getInstance();
    registry->setLoaderMode(vm::AnimationFileLoader::Mode::Inline);
    const bool registered = registry->addArmatureFileInfo(kName);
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
