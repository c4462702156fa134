// Any page address starts the game: the launcher's options pass as the
// launcher reads them, everything else is ignored with one console line.
#include "host/web/PageOptions.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct AddressCase {
    std::string query;
    long seed;         // -1: none
    int chinese;       // -1: from the browser, 0 en, 1 zh
    bool mute;
    size_t notes;      // console lines
    const char* note;  // a piece of the first line (null: no lines)
};

// googletest finds this by argument type. The cut at 60 characters keeps the address from
// longQuery, over 8 KB, out of the test output.
void PrintTo(const AddressCase& c, std::ostream* os) { *os << '"' << c.query.substr(0, 60) << '"'; }

class PageAddressTest : public ::testing::TestWithParam<AddressCase> {};

TEST_P(PageAddressTest, StartsWithTheDefaultsForWhatItCannotUse) {
    const AddressCase& c = GetParam();
    const PageOptions page = readPageOptions(c.query);
    // The sentinel -1 folds "no seed" into a plain comparison, so a case cannot expect a real seed
    // of -1.
    EXPECT_EQ(page.options.seed.value_or(-1), c.seed);
    // Tests that the optional holds a value before reading it: empty becomes -1, which keeps "not
    // given" apart from a given `en`, which is 0.
    EXPECT_EQ(page.options.chinese ? int(*page.options.chinese) : -1, c.chinese);
    EXPECT_EQ(page.options.mute, c.mute);
    // Nothing that stops, drives or writes a run reaches the game.
    EXPECT_EQ(page.options.frames, -1);
    EXPECT_FALSE(page.options.headless);
    EXPECT_TRUE(page.options.screenshot.empty());
    EXPECT_FALSE(page.options.shotAtRest);
    EXPECT_TRUE(page.options.dataDir.empty());
    EXPECT_EQ(page.options.autoplayGames, 0);
    EXPECT_FALSE(page.options.help);
    // ASSERT, not EXPECT: a wrong count ends the case before `notes[0]` is read from a list that
    // may be empty. A case with a `note` must therefore expect at least one line.
    ASSERT_EQ(page.notes.size(), c.notes);
    if (c.note) {
        EXPECT_NE(page.notes[0].find(c.note), std::string::npos) << page.notes[0];
    }
    for (const std::string& line : page.notes) {
        EXPECT_EQ(line.find('\n'), std::string::npos) << "one line each";
        // Bounds the line even when the address itself is far longer, as in the last case.
        EXPECT_LT(line.size(), 1200u);
    }
}

// Each round adds about 46 characters under a new tag number, so the names are all distinct, until
// the query holds at least 8192. The seed stands first and must still be read.
std::string longQuery() {
    std::string q = "?seed=3";
    for (int i = 0; q.size() < 8192; ++i) q += "&tag" + std::to_string(i) + "=" + std::string(40, 'x');
    return q;
}

// Unknown names share one line: the ten names `a` to `j` give a single note ending in "and 2
// more", so eight are spelled out. Launcher options that mean nothing in a page get a line each,
// hence 7 for the `headless` case. A bad value does not undo an earlier good one:
// `lang=en&lang=xx` stays English and still gives a note. `mute=off` is a valid value, so it
// leaves the sound on without a note. Cases are named by their index, so inserting one renumbers
// those after it.
INSTANTIATE_TEST_SUITE_P(
    Addresses, PageAddressTest,
    ::testing::Values(
        AddressCase{"", -1, -1, false, 0, nullptr},
        AddressCase{"?seed=5&lang=zh&mute", 5, 1, true, 0, nullptr},
        AddressCase{"?fbclid=IwAR3xYz", -1, -1, false, 1, "\"?fbclid\""},
        AddressCase{"?utm_source=newsletter&utm_medium=email&seed=9", 9, -1, false, 1, "\"?utm_medium\""},
        AddressCase{"?seed=abc", -1, -1, false, 1, "--seed wants a whole number"},
        AddressCase{"?seed=", -1, -1, false, 1, "--seed needs a value"},
        AddressCase{"?seed", -1, -1, false, 1, "--seed needs a value"},
        AddressCase{"?lang=xx", -1, -1, false, 1, "--lang wants zh or en"},
        AddressCase{"?lang=en&lang=xx", -1, 0, false, 1, "using the default"},
        AddressCase{"?mode=99", -1, -1, false, 1, "means nothing in a page"},
        AddressCase{"?mute=1", -1, -1, true, 0, nullptr},
        AddressCase{"?mute=off", -1, -1, false, 0, nullptr},
        AddressCase{"?mute=loud", -1, -1, false, 1, "--mute is a switch"},
        AddressCase{"?%", -1, -1, false, 1, "\"?%\""},
        AddressCase{"?%zz=%", -1, -1, false, 1, "\"?%zz\""},
        AddressCase{"?help", -1, -1, false, 1, "the page takes ?lang=zh|en"},
        AddressCase{"?frames=1", -1, -1, false, 1, "\"?frames=1\": it means nothing"},
        AddressCase{"?shot-at-rest", -1, -1, false, 1, "\"?shot-at-rest\": it means nothing"},
        AddressCase{"?headless&screenshot=a.png&data-dir=/tmp&record=r&replay=r&events=e&autoplay=3", -1, -1,
                    false, 7, "?headless"},
        AddressCase{"?scores=http://elsewhere.example", -1, -1, false, 1, "at its own address"},
        AddressCase{"?a&b&c&d&e&f&g&h&i&j", -1, -1, false, 1, "and 2 more"},
        AddressCase{longQuery(), 3, -1, false, 1, "more"}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

}  // namespace
