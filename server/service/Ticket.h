// Tickets: the service's signed promise of a game seed. A client asks for one
// when a game starts and hands it back with the record; the signature
// (HMAC-SHA-256 over every field) proves the service issued it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace velmora::scores {

struct Ticket {
    std::string id;      // 32 hex digits, unique per ticket
    int mode = 0;
    uint64_t seed = 0;
    int64_t expires = 0;  // Unix seconds
    std::string daily;    // "YYYY-MM-DD" for a daily-challenge ticket
    std::string token;    // what the client holds
};

struct TicketCheck {
    std::optional<Ticket> ticket;
    std::string error;
};

class TicketSigner {
public:
    TicketSigner(std::string secret, int64_t lifetimeSeconds);

    // A fresh ticket: a random seed, or the day's seed for a daily game.
    Ticket issue(int mode, bool daily, int64_t now) const;

    // The ticket a token stands for, when its signature holds and it has
    // not expired; the signature is compared in constant time.
    TicketCheck verify(const std::string& token, int64_t now) const;

private:
    std::string sign(const std::string& payload) const;

    std::string secret_;
    int64_t lifetime_;
};

}  // namespace velmora::scores
