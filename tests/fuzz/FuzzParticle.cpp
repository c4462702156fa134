// Particle emitter files (XML property lists).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/fx/ParticleConfig.h"

// Hands arbitrary bytes to the emitter parser and aborts if it fails with an empty error text; a
// refusal with a reason passes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view xml(reinterpret_cast<const char*>(data), size);
    vm::ParticleConfigResult result = vm::parseParticleConfig(xml, "fuzz.plist");
    if (!result.ok() && result.error.empty()) std::abort();
    return 0;
}
