// Challenge codes: a game's mode, seed and score read back from its code
// however it is typed (case, dashes, I/L/O for 1/1/0), and a mistyped,
// short, long or foreign code refused with one line.
#include "core/records/ChallengeCode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

namespace {

using challengecode::Challenge;

// Round-trips challenges through encode and decode, then feeds decode altered text to see it
// refused. The codes under test are made by encode rather than written out, so the tests pin
// length, accepted spellings and error wording but not the letters of a given code. Decode hands
// back its result and its one-line reason through reference arguments, and its return value tells
// which of the two counts.
TEST(ChallengeCodeTest, ACodeReadsBackAsItsGameHoweverItIsTyped) {
    for (const Challenge c : {Challenge{0, 0, 0}, Challenge{4, 18446744073709551615ULL, 16777215},
                              Challenge{3, 17973981904594416919ULL, 1234}, Challenge{1, 42, 99999}}) {
        const std::string code = challengecode::encode(c);
        EXPECT_EQ(code.size(), 25u) << code;  // 22 characters in groups
        std::string typed = code;
        // The parameter is unsigned char because std::tolower is undefined for negative values
        // other than EOF, which a plain char can hold.
        std::transform(typed.begin(), typed.end(), typed.begin(), [](unsigned char ch) { return std::tolower(ch); });
        typed.erase(std::remove(typed.begin(), typed.end(), '-'), typed.end());
        // Three spellings: as encoded, in lower case without dashes, and with spaces. The last one
        // puts a space in place of the character at index 6, the first dash, and adds one in
        // front.
        for (const std::string& form : {code, typed, " " + code.substr(0, 6) + " " + code.substr(7)}) {
            Challenge back;
            std::string error;
            ASSERT_TRUE(challengecode::decode(form, back, error)) << form << ": " << error;
            EXPECT_EQ(back, c);
        }
    }
    // Scores above kMaxScore are capped by encode instead of refused, so 20000000 gives the very
    // code of the maximum.
    EXPECT_EQ(challengecode::encode({0, 1, 20000000}), challengecode::encode({0, 1, challengecode::kMaxScore}));
}

TEST(ChallengeCodeTest, EveryOneCharacterTypoIsCaught) {
    const std::string code = challengecode::encode({3, 123456789, 4321});
    int caught = 0, tried = 0;
    for (size_t i = 0; i < code.size(); ++i) {
        // Dashes are grouping only and are ignored when reading, so changing one is not a typo in
        // the data.
        if (code[i] == '-') continue;
        std::string typo = code;
        // The replacement always differs from what stood there: Z becomes Y, and anything else
        // becomes Z.
        typo[i] = code[i] == 'Z' ? 'Y' : 'Z';
        Challenge c;
        std::string error;
        ++tried;
        if (!challengecode::decode(typo, c, error)) ++caught;
    }
    EXPECT_EQ(caught, tried);
}

TEST(ChallengeCodeTest, BadCodesAreRefusedWithOneLine) {
    const std::string good = challengecode::encode({0, 5, 10});
    // Each row fails for its own reason. The "!" replaces one character, so the length stays
    // right, and the 22 zeros have a valid length and alphabet, which leaves only the mistyping
    // check to refuse them.
    const std::pair<std::string, const char*> bad[] = {
        {"", "has 22 letters and digits; this one has 0"},
        {"ABC", "this one has 3"},
        {good + "7", "this one is longer"},
        {good.substr(0, 5) + "!" + good.substr(6), "letters and digits only"},
        {"0000000000000000000000", "mistyped"},
    };
    for (const auto& [code, says] : bad) {
        Challenge c;
        std::string error;
        EXPECT_FALSE(challengecode::decode(code, c, error)) << code;
        EXPECT_NE(error.find(says), std::string::npos) << code << ": " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
}

}  // namespace
