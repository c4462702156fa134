// UI layout files: any text gives a layout or an error message, nothing else.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/ui/LayoutData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    vm::LayoutParseResult result = vm::parseLayout(text);
    if (!result && result.error.empty()) std::abort();  // a refusal always says why
    return 0;
}
