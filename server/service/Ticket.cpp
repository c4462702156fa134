/*
 * Issues and checks tokens of seven dot-separated fields: v1, id, mode, seed, expiry, day or "-",
 * and the signature over all that precedes it. issue and verify both go through sign, so they
 * agree only while the secret and the field order stay the same. Nothing is remembered between
 * calls: a token verifies repeatedly until it expires, and single use is enforced by the unique
 * ticket column in the store.
 */
#include "server/service/Ticket.h"

#include <vector>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include "server/base/Random.h"
#include "server/parse/DailySeed.h"
#include "server/parse/Digits.h"

namespace velmora::scores {
namespace {

std::vector<std::string> splitDots(const std::string& text) {
    std::vector<std::string> parts;
    size_t i = 0;
    while (true) {
        const size_t next = text.find('.', i);
        parts.push_back(text.substr(i, next == std::string::npos ? std::string::npos : next - i));
        // Stops at nine parts, so a text full of dots cannot grow the list; verify wants exactly
        // seven and refuses the rest.
        if (next == std::string::npos || parts.size() > 8) break;
        i = next + 1;
    }
    return parts;
}

bool isHex(const std::string& text, size_t size) {
    if (text.size() != size) return false;
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

}  // namespace

TicketSigner::TicketSigner(std::string secret, int64_t lifetimeSeconds)
    : secret_(std::move(secret)), lifetime_(lifetimeSeconds) {}

std::string TicketSigner::sign(const std::string& payload) const {
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    HMAC(EVP_sha256(), secret_.data(), static_cast<int>(secret_.size()),
         reinterpret_cast<const unsigned char*>(payload.data()), payload.size(), mac, &size);
    return toHex(std::string(reinterpret_cast<const char*>(mac), size));
}

Ticket TicketSigner::issue(int mode, bool daily, int64_t now) const {
    Ticket t;
    t.id = toHex(randomBytes(16));
    t.mode = mode;
    t.expires = now + lifetime_;
    if (daily) {
        // The day's seed is derived from the UTC date and the mode, while the id stays random, so
        // players of one daily game still hold distinct tickets.
        t.daily = utcDate(now);
        int y = 0, m = 0, d = 0;
        parseDate(t.daily, y, m, d);
        t.seed = dailySeed(y, m, d, mode);
    } else {
        t.seed = randomU64();
    }
    const std::string payload = "v1." + t.id + "." + std::to_string(mode) + "." + std::to_string(t.seed) + "." +
                                std::to_string(t.expires) + "." + (daily ? t.daily : "-");
    t.token = payload + "." + sign(payload);
    return t;
}

TicketCheck TicketSigner::verify(const std::string& token, int64_t now) const {
    TicketCheck out;
    const auto parts = splitDots(token);
    if (parts.size() != 7 || parts[0] != "v1" || !isHex(parts[6], 64)) {
        out.error = "ticket is malformed";
        return out;
    }
    // 65 is the last dot plus 64 hex digits, both established above. The payload is cut from the
    // token itself, so the bytes checked are the bytes received.
    const std::string payload = token.substr(0, token.size() - 65);
    const std::string expected = sign(payload);
    if (CRYPTO_memcmp(expected.data(), parts[6].data(), expected.size()) != 0) {
        out.error = "ticket signature is not the service's";
        return out;
    }
    Ticket t;
    t.id = parts[1];
    t.daily = parts[5] == "-" ? std::string() : parts[5];
    if (!isHex(t.id, 32) || !parseDigits(parts[2], t.mode) || !parseDigits(parts[3], t.seed) ||
        !parseDigits(parts[4], t.expires)) {
        out.error = "ticket is malformed";
        return out;
    }
    // The expiry second is already too late: issued at 1000 with a lifetime of 3600, a ticket
    // passes up to 4599.
    if (now >= t.expires) {
        out.error = "ticket has expired";
        return out;
    }
    t.token = token;
    out.ticket = t;
    return out;
}

}  // namespace velmora::scores
