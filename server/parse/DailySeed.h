// The daily challenge's seed: the same formula on every device and on the
// scores service, so a daily game started anywhere can be checked here.
#pragma once

#include <cstdint>
#include <string>

namespace velmora::scores {

uint64_t splitmix64(uint64_t x);

// d = year*10000 + month*100 + day of the UTC date, m the mode number.
uint64_t dailySeed(int year, int month, int day, int mode);

// "YYYY-MM-DD" of the UTC date holding the given Unix time.
std::string utcDate(int64_t unixSeconds);

// Unix time of the start (00:00 UTC) of the UTC day holding the given time.
int64_t utcDayStart(int64_t unixSeconds);

// Parses "YYYY-MM-DD" of a real calendar date; false for anything else.
bool parseDate(const std::string& text, int& year, int& month, int& day);

}  // namespace velmora::scores
