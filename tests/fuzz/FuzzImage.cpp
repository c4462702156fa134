// Picture files as the game meets them: through the texture cache, from a
// file found on the search folders, asked for again as every sprite of it
// does. A decoded image has the pixels its dimensions promise; a refused
// one has a reason, is remembered as refused (not decoded again) and is
// told once.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "engine/base/AssetReport.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "tests/fuzz/FuzzFolder.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"

namespace {

const std::string kName = "picture.png";
FuzzFile* gFile = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    gFile = new FuzzFile(fuzzFolder("velmora-fuzz-image-"), kName);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    auto image = vm::decodeImage(data, size, error);
    if (!image && error.empty()) std::abort();
    if (image && (image->width <= 0 || image->height <= 0 ||
                  image->rgba.size() != static_cast<size_t>(image->width) * image->height * 4))
        std::abort();

    // The same bytes through the cache, from a file (always at one path: the
    // path found first stays valid, as the game keeps it).
    gFile->write(data, size);
    vm::TextureCache& cache = vm::TextureCache::instance();
    cache.removeAll();
    vm::AssetReport::instance().clear();
    vm::Texture* first = cache.addImage(kName);
    if (bool(first) != bool(image)) std::abort();
    if (first && (first->width() != image->width || first->height() != image->height)) std::abort();
    if (!first) {
        if (!cache.isKnownFailed(kName)) std::abort();
        // Asked again (every cell of a board does): refused from memory.
        gFile->remove();
        for (int i = 0; i < 3; ++i)
            if (cache.addImage(kName)) std::abort();
        if (vm::AssetReport::instance().entries().size() != 1) std::abort();
    } else if (cache.addImage(kName) != first) {
        std::abort();
    }
    cache.removeAll();
    vm::AutoreleasePool::instance().drain();
    return 0;
}
