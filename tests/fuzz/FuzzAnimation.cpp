// Skeletal animation files: any text gives animation data or an error message.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/anim/ArmatureData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    vm::AnimationParseResult result = vm::parseAnimationFile(text, "fuzz.ExportJson");
    if (!result.data && result.error.empty()) std::abort();
    return 0;
}
