/*
 * Checks how `queryPairs` splits a page's query string into decoded name and value pairs,
 * comparing the whole list, order included, for each case in the table.
 */
#include "engine/backend/webcore/QueryArguments.h"

#include <gtest/gtest.h>

#include <ostream>

namespace vm::web {

// Stands in the namespace of QueryPair because googletest looks printers up by argument type. The
// "=" shows only with `hasValue`, which tells `mute` from `mute=`.
void PrintTo(const QueryPair& p, std::ostream* os) { *os << p.name << (p.hasValue ? "=" + p.value : ""); }

}  // namespace vm::web

namespace {

using vm::web::QueryPair;

struct QueryCase {
    const char* query;
    std::vector<QueryPair> pairs;
};

// Names the case in test output instead of its bytes.
void PrintTo(const QueryCase& c, std::ostream* os) { *os << '"' << c.query << '"'; }

class QueryArgumentsTest : public ::testing::TestWithParam<QueryCase> {};

TEST_P(QueryArgumentsTest, BecomesNameValuePairs) {
    EXPECT_EQ(vm::web::queryPairs(GetParam().query), GetParam().pairs) << GetParam().query;
}

// Empty pieces and pieces without a name vanish, and only the first "=" splits, so `a=b=c` gives
// the value `b=c`. Escapes decode and "+" becomes a space, while a broken escape such as `%zz`
// stays as written.
INSTANTIATE_TEST_SUITE_P(
    Cases, QueryArgumentsTest,
    ::testing::Values(QueryCase{"", {}}, QueryCase{"?", {}},
                      QueryCase{"?seed=5&lang=zh", {{"seed", "5", true}, {"lang", "zh", true}}},
                      QueryCase{"seed=5", {{"seed", "5", true}}},
                      QueryCase{"?mute", {{"mute", "", false}}},
                      QueryCase{"?mute=&seed=1", {{"mute", "", true}, {"seed", "1", true}}},
                      QueryCase{"?&&seed=2&", {{"seed", "2", true}}}, QueryCase{"?=3", {}},
                      QueryCase{"?data-dir=%2Fdata%2Fslot%201", {{"data-dir", "/data/slot 1", true}}},
                      QueryCase{"?size=360x640+", {{"size", "360x640 ", true}}},
                      QueryCase{"?lang=%zz%4", {{"lang", "%zz%4", true}}},
                      QueryCase{"?%", {{"%", "", false}}},
                      QueryCase{"?a=b=c", {{"a", "b=c", true}}}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

}  // namespace
