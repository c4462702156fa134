/*
 * Checks how a page's query string becomes launcher arguments: each key turns into "--key",
 * followed by its decoded value if it has one.
 */
#include "engine/backend/webcore/QueryArguments.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct QueryCase {
    const char* query;
    std::vector<std::string> args;
};

// Names the case in test output instead of its bytes.
void PrintTo(const QueryCase& c, std::ostream* os) { *os << '"' << c.query << '"'; }

class QueryArgumentsTest : public ::testing::TestWithParam<QueryCase> {};

TEST_P(QueryArgumentsTest, BecomesLauncherArguments) {
    EXPECT_EQ(vm::web::queryArguments(GetParam().query), GetParam().args) << GetParam().query;
}

// The rows fix the edge rules. The leading "?" is optional, and empty parts or parts without a key
// vanish. An empty value leaves a bare flag, and only the first "=" splits, so "a=b=c" gives
// "b=c". A "+" becomes a space, while a malformed escape such as "%zz" is kept as it stands.
INSTANTIATE_TEST_SUITE_P(
    Cases, QueryArgumentsTest,
    ::testing::Values(QueryCase{"", {}}, QueryCase{"?", {}},
                      QueryCase{"?seed=5&lang=zh", {"--seed", "5", "--lang", "zh"}},
                      QueryCase{"seed=5", {"--seed", "5"}},
                      QueryCase{"?mute", {"--mute"}}, QueryCase{"?mute=&seed=1", {"--mute", "--seed", "1"}},
                      QueryCase{"?&&seed=2&", {"--seed", "2"}}, QueryCase{"?=3", {}},
                      QueryCase{"?data-dir=%2Fdata%2Fslot%201", {"--data-dir", "/data/slot 1"}},
                      QueryCase{"?size=360x640+", {"--size", "360x640 "}},
                      QueryCase{"?lang=%zz%4", {"--lang", "%zz%4"}},
                      QueryCase{"?a=b=c", {"--a", "b=c"}}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

}  // namespace
