/*
 * Draws bytes from OpenSSL's generator and shapes them into strings, 64-bit numbers and positive
 * ids; both number functions go through randomBytes, so a failing source throws from them too.
 */
#include "server/base/Random.h"

#include <stdexcept>

#include <openssl/rand.h>

namespace velmora::scores {

std::string randomBytes(size_t n) {
    std::string out(n, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), static_cast<int>(n)) != 1) {
        throw std::runtime_error("the system's random source failed");
    }
    return out;
}

uint64_t randomU64() {
    uint64_t v = 0;
    for (unsigned char c : randomBytes(8)) v = (v << 8) | c;
    return v;
}

int64_t randomId() {
    // Clearing the top bit keeps the value non-negative as int64_t, and 0 becomes 1.
    const uint64_t v = randomU64() & 0x7FFFFFFFFFFFFFFFull;
    return v == 0 ? 1 : static_cast<int64_t>(v);
}

std::string toHex(const std::string& bytes) {
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    // Reading as unsigned char keeps c >> 4 within 0 to 15: byte 0xAF gives "af".
    for (unsigned char c : bytes) {
        out.push_back(kDigits[c >> 4]);
        out.push_back(kDigits[c & 15]);
    }
    return out;
}

}  // namespace velmora::scores
