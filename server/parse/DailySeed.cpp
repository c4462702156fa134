/*
 * Turns a date and a mode into a 64-bit seed, and converts between Unix times, UTC dates and date
 * text. The functions keep no state between calls. parseDate yields the year, month and day that
 * dailySeed packs into one number and mixes with splitmix64.
 */
#include "server/parse/DailySeed.h"

#include <cstdio>
#include <ctime>

namespace velmora::scores {

uint64_t splitmix64(uint64_t x) {
    uint64_t z = x + 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

uint64_t dailySeed(int year, int month, int day, int mode) {
    const auto d = static_cast<uint64_t>(year * 10000 + month * 100 + day);
    // Multiplying by 16 leaves the low four bits to the mode: 2024-03-05 in mode 3 gives 20240305
    // * 16 + 3 = 323844883.
    return splitmix64(d * 16 + static_cast<uint64_t>(mode));
}

std::string utcDate(int64_t unixSeconds) {
    const auto t = static_cast<time_t>(unixSeconds);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
    return text;
}

int64_t utcDayStart(int64_t unixSeconds) {
    const int64_t day = 86400;
    // Division truncates toward zero, so a time before 1970 with a remainder needs one day less:
    // -1 gives quotient 0, then -1, and the result is -86400.
    const int64_t q = unixSeconds / day - (unixSeconds % day < 0 ? 1 : 0);
    return q * day;
}

bool parseDate(const std::string& text, int& year, int& month, int& day) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
    for (size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u}) {
        if (text[i] < '0' || text[i] > '9') return false;
    }
    // The outputs are set before the range checks, so after a false return they may hold an
    // impossible date.
    year = std::stoi(text.substr(0, 4));
    month = std::stoi(text.substr(5, 2));
    day = std::stoi(text.substr(8, 2));
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12 || day < 1) return false;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    const int last = kDays[month - 1] + (month == 2 && leap ? 1 : 0);
    return day <= last;
}

}  // namespace velmora::scores
