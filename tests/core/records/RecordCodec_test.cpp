// The little-endian codec against hand-written stored images.
#include <gtest/gtest.h>

#include "RecordFixtures.h"

namespace records_test {
namespace {

// Decoding an image gives the record it was written for; encoding that record
// gives the image back byte for byte.
template <class R>
void expectImageMatchesRecord(const Bytes& image, const R& expected) {
    R decoded;
    decodeRecord(image, decoded);
    EXPECT_EQ(decoded, expected);
    // Each direction is checked against the hand-written image. A plain round trip would also pass
    // if encoder and decoder shared the same mistake, such as two swapped fields.
    EXPECT_EQ(encodeRecord(expected), image);
    EXPECT_EQ(encodeRecord(expected).size(), kRecordBytes<R>);
}

TEST(RecordCodec, PlayerData) { expectImageMatchesRecord(playerDataImage(), playerDataRecord()); }
TEST(RecordCodec, PlayerDataV2KeepsReservedWord) {
    expectImageMatchesRecord(playerDataV2Image(), playerDataV2Record());
}
TEST(RecordCodec, MatrixData) { expectImageMatchesRecord(matrixImage(0x01), matrixRecord(0x01)); }
TEST(RecordCodec, RotateMatrixData) { expectImageMatchesRecord(rotateImage(0x02), rotateRecord(0x02)); }
TEST(RecordCodec, ComboMatrixDataKeepsReservedWord) {
    expectImageMatchesRecord(comboImage(0x03), comboRecord(0x03));
}
TEST(RecordCodec, BombMatrixData) { expectImageMatchesRecord(bombImage(0x04), bombRecord(0x04)); }

TEST(RecordCodec, EmptyRecordsEncodeAsEmptyBoards) {
    ByteImage board(428);
    // An empty cell is -1, stored as four 0xFF bytes, so 100 cells fill the first 400 bytes. The
    // remaining 28, score and tray, stay zero.
    board.repeat(0, 400, {0xFF});
    EXPECT_EQ(encodeRecord(SMatrixData{}), board.bytes());

    ByteImage bomb(1232);
    // Each 12-byte entry is a colour of -1 followed by two zero fields, and 100 of them take 1200
    // bytes. The last 32 bytes are zero: score, movesSinceBomb and the 24-byte tray.
    bomb.repeat(0, 1200, {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(encodeRecord(SBombMatrixData{}), bomb.bytes());

    EXPECT_EQ(encodeRecord(SPlayerData{}), Bytes(16, 0));
}

TEST(RecordCodec, ExtremeValuesSurviveEitherWay) {
    // With the least significant byte first, a lone 0x80 in the fourth byte is INT32_MIN, and 01
    // 02 03 04 reads as 0x04030201.
    const Bytes image{0x00, 0x00, 0x00, 0x80,  0xFF, 0xFF, 0xFF, 0x7F,
                      0xFF, 0xFF, 0xFF, 0xFF,  0x01, 0x02, 0x03, 0x04};
    SPlayerData expected;
    expected.gameTimes = INT32_MIN;
    expected.gameMaxScore = INT32_MAX;
    expected.bombMaxScore = -1;
    expected.themeType = 0x04030201;
    expectImageMatchesRecord(image, expected);
}

TEST(RecordCodec, EmptyValueLeavesRecordUnchanged) {
    SComboMatrixData r = comboRecord(0x09);
    // The record starts with non-default contents, so a decoder that reset it on an empty value
    // would be caught.
    decodeRecord(Bytes{}, r);
    EXPECT_EQ(r, comboRecord(0x09));
}

TEST(RecordCodec, ShortValueFillsLeadingBytesAndZeroesTheRest) {
    // 6 bytes: cell 0 whole, the two low bytes of cell 1, everything else 0.
    SMatrixData r = matrixRecord(0x07);
    decodeRecord(Bytes{0x02, 0x00, 0x00, 0x00, 0xAA, 0xBB}, r);
    SMatrixData expected;
    // A new record has its cells at -1, but bytes absent from a short value decode as 0, so the
    // expected cells must be cleared first.
    std::fill(std::begin(expected.cells), std::end(expected.cells), 0);
    expected.cells[0] = 2;
    expected.cells[1] = 0xBBAA;
    EXPECT_EQ(r, expected);
}

TEST(RecordCodec, LongValueContributesOnlyItsFirstRecordBytes) {
    // 1233 is one byte more than the 1232-byte record, the smallest possible excess; the other
    // lengths go well beyond it.
    for (std::size_t length : {1233u, 2048u, 2049u, 5000u}) {
        SCOPED_TRACE(length);
        Bytes value = bombImage(0x05);
        // The padding is non-zero, so a tail byte that leaked into the record would break the
        // comparison.
        value.resize(length, 0xA5);
        SBombMatrixData r;
        decodeRecord(value, r);
        EXPECT_EQ(r, bombRecord(0x05));
    }
}

}  // namespace
}  // namespace records_test
