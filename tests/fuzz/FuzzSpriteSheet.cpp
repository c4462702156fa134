// Sprite-sheet frame lists (XML property lists from texture packers).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/base/Log.h"
#include "engine/render/SpriteSheet.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    vm::setLogSink([](vm::LogLevel, const std::string&) {});  // a refusal is told; millions only slow the run
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view xml(reinterpret_cast<const char*>(data), size);
    vm::SpriteSheetResult result = vm::parseSpriteSheet(xml, "fuzz.plist");
    if (!result.ok() && result.error.empty()) std::abort();
    return 0;
}
