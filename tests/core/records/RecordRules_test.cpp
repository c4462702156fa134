// The valid and reset rules of the board records.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "RecordFixtures.h"

namespace records_test {
namespace {

using M = MosaroGameManager;

// ---------------------------------------------------------------- valid

struct ValidCase {
    // Becomes part of the test's name through the generator at the instantiation below, so it must
    // be unique among the cases and made of letters and digits.
    std::string name;
    std::function<void()> change;  // applied to records in the launch state
    bool (*valid)();
    bool expected;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of ValidCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const ValidCase& c, std::ostream* os) { *os << c.name; }

// The records are static members shared by every test in the process, so they are put back to the
// launch state on both sides of a case. No store is opened here, because the checks work on memory
// alone.
class ValidRuleTest : public ::testing::TestWithParam<ValidCase> {
protected:
    void SetUp() override { M::clearRecordsInMemory(); }
    void TearDown() override { M::clearRecordsInMemory(); }
};

TEST_P(ValidRuleTest, HoldsGameOnlyWithABlockOrAPositiveScore) {
    GetParam().change();
    EXPECT_EQ(GetParam().valid(), GetParam().expected);
}

// The same questions for each square-style record.
template <class R>
std::vector<ValidCase> boardValidCases(const std::string& prefix, R& record, bool (*valid)()) {
    auto name = [&prefix](const char* what) { return prefix + what; };
    // The lambdas copy this pointer and run long after this function has returned. That works
    // because the records passed in are static members; a local record would leave the pointer
    // dangling.
    R* r = &record;
    // ColourZeroInLastCell covers two edges at once: colour 0 is a block, since an empty cell is
    // -1, and cell 99 is the last one a scan has to reach. A negative score counts as no score,
    // and tray pieces alone do not make a game.
    return {
        {name("Empty"), [] {}, valid, false},
        {name("OneBlock"), [r] { r->cells[0] = 5; }, valid, true},
        {name("ColourZeroInLastCell"), [r] { r->cells[99] = 0; }, valid, true},
        {name("ScoreOnly"), [r] { r->score = 10; }, valid, true},
        {name("NegativeScore"), [r] { r->score = -4; }, valid, false},
        {name("TrayOnly"), [r] { r->tray[1] = {3, 4}; }, valid, false},
    };
}

// Runs while the tests are being registered, before any SetUp. It must therefore only take
// references and addresses of the records and leave every change to the lambdas.
std::vector<ValidCase> allValidCases() {
    std::vector<ValidCase> cases;
    auto add = [&cases](std::vector<ValidCase> more) { cases.insert(cases.end(), more.begin(), more.end()); };
    add(boardValidCases("Combo", M::playerComboMatrixData, &M::validComboModeMatrixData));
    add(boardValidCases("Rotate", M::playerRotateModeMatrixData, &M::validRotateMatrixData));
    add(boardValidCases("Hex", M::playerHexMatrixData, &M::validHexModeMatrixData));
    // These references name static records, so the lambdas that capture them stay valid after this
    // function returns.
    auto& combo = M::playerComboMatrixData;
    auto& rotate = M::playerRotateModeMatrixData;
    auto& bomb = M::playerBombMatrixData;
    add({
        {"ComboBarAndReservedOnly", [&combo] { combo.barValue = 120; combo.reserved = 9; },
         &M::validComboModeMatrixData, false},
        {"RotateBottlesOnly", [&rotate] { rotate.bottleCount = 3; rotate.bottleEnergy = 50; },
         &M::validRotateMatrixData, false},
        // Each valid check looks at its own record only.
        {"ComboIgnoresTimeRecord", [] { M::playerTimeMatrixData.score = 10; },
         &M::validComboModeMatrixData, false},
        {"HexIgnoresMatrixRecord", [] { M::playerMatrixData.cells[3] = 1; },
         &M::validHexModeMatrixData, false},
        {"BombEmpty", [] {}, &M::validBombMatrixData, false},
        {"BombNormalBlock", [&bomb] { bomb.cells[50] = {4, 0, 0}; }, &M::validBombMatrixData, true},
        {"BombBomb", [&bomb] { bomb.cells[99] = {kBombColor, 1, 2}; }, &M::validBombMatrixData, true},
        {"BombScoreOnly", [&bomb] { bomb.score = 1; }, &M::validBombMatrixData, true},
        {"BombFlagsWithoutColour", [&bomb] { bomb.cells[7] = {kEmptyCell, 1, 5}; },
         &M::validBombMatrixData, false},
        {"BombMovesAndTrayOnly", [&bomb] { bomb.movesSinceBomb = 4; bomb.tray[0] = {1, 1}; },
         &M::validBombMatrixData, false},
    });
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Records, ValidRuleTest, ::testing::ValuesIn(allValidCases()),
                         [](const auto& info) { return info.param.name; });

// ---------------------------------------------------------------- reset

// Before each reset every record is loaded from a "dirty" image in which no
// byte is 0x00 or 0xFF, so every byte a reset leaves alone is recognisable.
Bytes dirtyImage(std::size_t size) {
    Bytes b(size);
    // The values run from 0x10 to 0xE9 and repeat every 32 bytes: byte 31 is 0x10 + 217 = 0xE9,
    // and byte 32 is back at 0x10 because 32 * 7 = 0xE0. Neighbouring bytes differ, so a field
    // written at a wrong offset shows up too.
    for (std::size_t i = 0; i < size; ++i) b[i] = static_cast<uint8_t>(0x10 + (i * 7) % 0xE0);
    return b;
}

// EmptyCells and EmptyBombCells lay down whole entries of 4 and 12 bytes, so their ranges must
// begin and end on an entry boundary. The bomb pattern is colour -1 followed by two zero words.
enum class Fill { EmptyCells, EmptyBombCells, Zero, FullBottle };

struct ByteRange {
    std::size_t begin, end;  // [begin, end)
    Fill fill;
};

struct ResetCase {
    const char* name;
    void (*reset)();
    const char* key;
    std::vector<ByteRange> changed;  // every other byte of the record is kept
    bool (*valid)();                 // null where the record has no valid check
};

// Sizes come from the hand-written images, so every key loads at its full length and no part of a
// record is filled in by the loader.
const std::vector<KeyImage>& dirtyImages() {
    static const std::vector<KeyImage> images = [] {
        std::vector<KeyImage> v;
        for (const auto& ki : allKeyImages()) v.push_back({ki.key, dirtyImage(ki.image.size())});
        return v;
    }();
    return images;
}

// Starts from the dirty image and overlays just the listed ranges, so a byte in no range is
// expected to survive. A key that matches no image leaves b empty, and the first fill then throws
// from at().
Bytes expectedAfterReset(const ResetCase& c) {
    Bytes b;
    for (const auto& ki : dirtyImages()) {
        if (std::string(ki.key) == c.key) b = ki.image;
    }
    ByteImage img(b.size());
    img.repeat(0, b.size(), b);
    for (const auto& r : c.changed) {
        switch (r.fill) {
            case Fill::EmptyCells: img.repeat(r.begin, r.end, {0xFF, 0xFF, 0xFF, 0xFF}); break;
            case Fill::EmptyBombCells:
                img.repeat(r.begin, r.end, {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0});
                break;
            case Fill::Zero: img.repeat(r.begin, r.end, {0x00}); break;
            // Writes one int32, 0x78 = 120, at r.begin and does not look at r.end, so this fill
            // suits a range of exactly four bytes.
            case Fill::FullBottle: img.put(r.begin, {0x78, 0x00, 0x00, 0x00}); break;
        }
    }
    return img.bytes();
}

void PrintTo(const ResetCase& c, std::ostream* os) { *os << c.name; }

class ResetRuleTest : public RecordStoreTest, public ::testing::WithParamInterface<ResetCase> {};

TEST_P(ResetRuleTest, ChangesExactlyItsBytesAndSavesEverything) {
    const ResetCase& c = GetParam();
    // All eight records are stored and loaded first because a reset saves every record, not just
    // its own. With memory equal to the store, the other seven keys must come out byte for byte
    // unchanged; without the load they would be overwritten from the launch state.
    storeImages(dirtyImages());
    M::loadData();
    c.reset();
    if (c.valid) {
        EXPECT_FALSE(c.valid());
    }

    reopen();  // the reset saved and flushed
    EXPECT_EQ(store().getData(c.key), expectedAfterReset(c));
    for (const auto& ki : dirtyImages()) {
        if (std::string(ki.key) != c.key) {
            EXPECT_EQ(store().getData(ki.key), ki.image) << ki.key;
        }
    }
}

// A gap between ranges is a field that must be kept. Square records hold 100 cells of 4 bytes, the
// score at 400 and the tray at 404 to 428; the combo tray starts at 408, after the reserved word.
// The bomb record holds 100 entries of 12 bytes, so its score is at 1200 and its tray at 1208.
INSTANTIATE_TEST_SUITE_P(
    Records, ResetRuleTest,
    ::testing::Values(
        ResetCase{"Matrix", &M::resetMatrixData, "matrixdata",
                  {{0, 400, Fill::EmptyCells}, {400, 404, Fill::Zero}, {404, 428, Fill::Zero}}, nullptr},
        ResetCase{"Hex", &M::resetHexModeMatrixData, "hexmodematrixdata",
                  {{0, 400, Fill::EmptyCells}, {400, 404, Fill::Zero}, {404, 428, Fill::Zero}},
                  &M::validHexModeMatrixData},
        // bottleCount (428) and bottleEnergy (432) carry over to the next game
        ResetCase{"Rotate", &M::resetRotateMatrixData, "rotatemodematrixdata",
                  {{0, 400, Fill::EmptyCells}, {400, 404, Fill::Zero}, {404, 428, Fill::Zero}},
                  &M::validRotateMatrixData},
        // the reserved word at 404 is untouched, barValue becomes a full 120
        ResetCase{"Combo", &M::resetComboModeMatrixData, "combomodematrixdata",
                  {{0, 400, Fill::EmptyCells},
                   {400, 404, Fill::Zero},
                   {408, 432, Fill::Zero},
                   {432, 436, Fill::FullBottle}},
                  &M::validComboModeMatrixData},
        // movesSinceBomb (1204) is untouched
        ResetCase{"Bomb", &M::resetBombMatrixData, "bombmatrixdata",
                  {{0, 1200, Fill::EmptyBombCells}, {1200, 1204, Fill::Zero}, {1208, 1232, Fill::Zero}},
                  &M::validBombMatrixData}),
    [](const auto& info) { return std::string(info.param.name); });

// The same effects read back as fields, for the ones a game depends on.
TEST_F(RecordStoreTest, ResetsKeepTheFieldsTheNextGameNeeds) {
    // The fixtures fill every field checked below with something other than its reset value where
    // a change is expected: barValue 87 has to become 120, tray[2] (0, 258) has to become zero,
    // and cell 0 starts as a bomb with 3 moves left.
    M::playerRotateModeMatrixData = rotateRecord(1);
    M::playerComboMatrixData = comboRecord(2);
    M::playerBombMatrixData = bombRecord(3);

    M::resetRotateMatrixData();
    EXPECT_EQ(M::playerRotateModeMatrixData.bottleCount, 2);
    EXPECT_EQ(M::playerRotateModeMatrixData.bottleEnergy, 300);

    M::resetComboModeMatrixData();
    EXPECT_EQ(M::playerComboMatrixData.reserved, static_cast<int32_t>(0xDEADBEEFu));
    EXPECT_EQ(M::playerComboMatrixData.barValue, 120);
    EXPECT_EQ(M::playerComboMatrixData.tray[2], STrayPair{});

    M::resetBombMatrixData();
    EXPECT_EQ(M::playerBombMatrixData.movesSinceBomb, 4);
    EXPECT_EQ(M::playerBombMatrixData.cells[0], (SBombCell{kEmptyCell, 0, 0}));
    EXPECT_EQ(M::playerBombMatrixData.score, 0);
}

}  // namespace
}  // namespace records_test
