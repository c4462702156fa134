// A record carried in the page's address: every byte comes back through
// base64url, and an address that holds no good record is refused with a
// reason (never a crash, never a file name taken from it).
#include "host/web/WatchAddress.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string kRecord = "velmora-record 1\nmode 3\nseed 18446744073709551615\n40 drop 0 0 0 0\nresult 0 0 1 0\n";

TEST(WatchAddressTest, ARecordComesBackWithOrWithoutPadding) {
    for (std::string record : {kRecord, kRecord + "\n", kRecord + "\n\n"}) {
        const std::string value = watchaddress::watchValue(record);
        EXPECT_EQ(value.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"), std::string::npos);
        for (const std::string& v : {value, value + "=", value + "=="}) {
            std::string text, error;
            ASSERT_TRUE(watchaddress::readWatchValue(v, text, error)) << error;
            EXPECT_EQ(text, record);
        }
    }
}

TEST(WatchAddressTest, AnAddressWithoutAGoodRecordIsRefused) {
    const struct {
        std::string value;
        const char* reason;
    } cases[] = {
        {"", "no record"},
        {"====", "no record"},
        {"../../etc/passwd", "a character"},
        {"abc+/def", "a character"},
        {"abcde", "cut"},
        {watchaddress::watchValue("velmora-record 1\nmode 9\n"), "not a game record"},
        {watchaddress::watchValue("hello"), "not a game record"},
        {std::string(400000, 'A'), "larger than"},
    };
    for (const auto& c : cases) {
        std::string text = "untouched", error;
        EXPECT_FALSE(watchaddress::readWatchValue(c.value, text, error)) << c.value.substr(0, 40);
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.value.substr(0, 40) << ": " << error;
        EXPECT_EQ(text, "untouched");
    }
}

}  // namespace
