/*
 * Runs one table of number texts through both vm::charsToDouble and vm::charsToDoubleFallback. For
 * each text the two must agree on success, on the value and on how many characters were taken.
 */
#include "engine/base/CharsToDouble.h"

#include <gtest/gtest.h>

#include <ostream>

#include <string>

namespace {

struct NumberCase {
    const char* text;
    bool ok;
    double value;   // when ok
    size_t used;    // characters taken when ok
};

// Names the case in test output instead of its bytes.
void PrintTo(const NumberCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class CharsToDoubleTest : public ::testing::TestWithParam<NumberCase> {};

// The stand-in must answer as std::from_chars does; both run the same table.
TEST_P(CharsToDoubleTest, StandInMatchesFromChars) {
    const NumberCase& c = GetParam();
    const std::string s = c.text;
    for (auto parse : {&vm::charsToDouble, &vm::charsToDoubleFallback}) {
        // No row expects -7, so finding it after a failure shows that the parser did not write to
        // the output.
        double v = -7;
        auto [end, ec] = parse(s.data(), s.data() + s.size(), v);
        EXPECT_EQ(ec == std::errc(), c.ok) << '"' << s << '"';
        if (c.ok) {
            EXPECT_DOUBLE_EQ(v, c.value) << s;
            EXPECT_EQ(size_t(end - s.data()), c.used) << s;
        } else {
            EXPECT_EQ(v, -7) << "a failed parse leaves the value: " << s;
        }
    }
}

// Parsing stops at the first character that cannot continue the number: "0x10" gives 0 after one
// character and "12abc" gives 12 after two. A leading space or plus sign fails, as does 1e999,
// which is too large for a double.
INSTANTIATE_TEST_SUITE_P(
    Cases, CharsToDoubleTest,
    ::testing::Values(NumberCase{"1.5", true, 1.5, 3}, NumberCase{"-2", true, -2, 2}, NumberCase{"3e2}", true, 300, 3},
                      NumberCase{".25,", true, 0.25, 3}, NumberCase{"12abc", true, 12, 2},
                      NumberCase{"0x10", true, 0, 1}, NumberCase{"-0x1", true, -0.0, 2},
                      NumberCase{" 1", false, 0, 0}, NumberCase{"+1", false, 0, 0}, NumberCase{"", false, 0, 0},
                      NumberCase{"-", false, 0, 0}, NumberCase{"abc", false, 0, 0}, NumberCase{"1e999", false, 0, 0}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

}  // namespace
