// The service's signing secret: 32 random bytes kept in a file only its owner
// can read. Made on first start; never logged and never sent anywhere.
#pragma once

#include <filesystem>
#include <string>

namespace velmora::scores {

// Reads the secret at path, making it (mode 0600) when the file is absent.
// Throws std::runtime_error with a clear message when the file cannot be made
// or read, is not 32 bytes of hex, or can be read by group or others.
std::string loadOrCreateSecret(const std::filesystem::path& path);

}  // namespace velmora::scores
