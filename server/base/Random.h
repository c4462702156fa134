// Random bytes from the system's source (OpenSSL's generator), for secrets,
// ticket ids, seeds and submission ids.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace velmora::scores {

// Throws std::runtime_error when the source fails.
std::string randomBytes(size_t n);
uint64_t randomU64();
// A positive 63-bit id.
int64_t randomId();

std::string toHex(const std::string& bytes);

}  // namespace velmora::scores
