// SpriteSheet: frame lists of formats 0 to 3 (rotated and trimmed frames,
// aliases, texture names) and the strict geometry strings.
#include "engine/render/SpriteSheet.h"

#include <gtest/gtest.h>

#include <string>

namespace vm {
namespace {

// Wraps a body in the XML header and the plist element. The body is inserted as it stands, so a
// caller can pass a wrong top element.
std::string plist(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" + body + "</plist>\n";
}

// Both arguments are the raw key and value pairs inside their dict. Passing nothing as metadata
// still writes an empty metadata dict.
std::string sheet(const std::string& frames, const std::string& metadata) {
    return plist("<dict><key>frames</key><dict>" + frames + "</dict><key>metadata</key><dict>" + metadata +
                 "</dict></dict>");
}

// Walks the name and frame pairs in order and gives null for an unknown name. The pointer leads
// into the sheet itself, so the parse result has to outlive it.
const SpriteFrame* frameNamed(const SpriteSheet& s, const std::string& name) {
    for (const auto& [n, f] : s.frames)
        if (n == name) return &f;
    return nullptr;
}

// Spaces around braces and numbers are allowed, but the whole string must match: a missing brace,
// an extra part or trailing text gives no value instead of a partial one.
TEST(SpriteSheetGeometry, StrictStrings) {
    EXPECT_EQ(parsePlistPoint("{3,-4.5}"), Vec2(3, -4.5f));
    EXPECT_EQ(parsePlistPoint(" { 3 , 4 } "), Vec2(3, 4));
    EXPECT_EQ(parsePlistSize("{68,70}"), Size(68, 70));
    EXPECT_EQ(parsePlistRect("{{2,4},{68,70}}"), Rect(2, 4, 68, 70));
    EXPECT_EQ(parsePlistRect("{{2, 4}, {68, 70}}"), Rect(2, 4, 68, 70));
    // Numbers must be finite and fit a float: 1e99 would fit a double but exceeds the float range
    // of about 3.4e38. A rectangle is not taken for a point either.
    for (const char* bad : {"", "{}", "{1}", "{1,2", "1,2", "{1,2}x", "{1,,2}", "{a,2}", "{1,2,3}", "{nan,1}",
                            "{inf,1}", "{1e99,1}", "{{1,2},{3,4}}"}) {
        EXPECT_FALSE(parsePlistPoint(bad).has_value()) << bad;
    }
    // A rectangle needs both pairs, the comma between them and exactly balanced braces; a lone
    // point is not read as one with zero size.
    for (const char* bad : {"{1,2}", "{{1,2},{3,4}", "{{1,2},{3,4}}}", "{{1,2}{3,4}}", "{{1,2},{3,4}},", "{{1,2},3}"}) {
        EXPECT_FALSE(parsePlistRect(bad).has_value()) << bad;
    }
}

// Both slash and backslash count as separators on whatever platform the test runs, since a sheet
// may have been made on another one.
TEST(SpriteSheetGeometry, BareFileName) {
    EXPECT_EQ(bareFileName("elements.png"), "elements.png");
    EXPECT_EQ(bareFileName("../../pics/elements.png"), "elements.png");
    EXPECT_EQ(bareFileName("C:\\art\\elements.png"), "elements.png");
}

// The second frame is trimmed and rotated. Its 40 x 20 part lies at (3, 6) in a 44 x 28 picture,
// so its centre is (23, 16) against (22, 14) for the whole. With y pointing up that is the offset
// (1, -2).
TEST(SpriteSheet, FormatTwoWithRotatedAndTrimmedFrames) {
    std::string xml = sheet(
        "<key>block_1.png</key><dict>"
        "<key>frame</key><string>{{2,2},{68,70}}</string>"
        "<key>offset</key><string>{0,0}</string>"
        "<key>rotated</key><false/>"
        "<key>sourceColorRect</key><string>{{0,0},{68,70}}</string>"
        "<key>sourceSize</key><string>{68,70}</string></dict>"
        "<key>ICON_DI.png</key><dict>"
        "<key>frame</key><string>{{72,2},{40,20}}</string>"
        "<key>offset</key><string>{1,-2}</string>"
        "<key>rotated</key><true/>"
        "<key>sourceColorRect</key><string>{{3,6},{40,20}}</string>"
        "<key>sourceSize</key><string>{44,28}</string></dict>",
        "<key>format</key><integer>2</integer>"
        "<key>textureFileName</key><string>art/elements.png</string>"
        "<key>size</key><string>{128,128}</string>");
    // The second argument is only a name, not a file to open: it appears in error texts and
    // supplies the texture name when the metadata has none.
    SpriteSheetResult r = parseSpriteSheet(xml, "elements.plist");
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.sheet->format, 2);
    // The folder in textureFileName is dropped; only the bare name is kept.
    EXPECT_EQ(r.sheet->textureFile, "elements.png");
    EXPECT_EQ(r.sheet->textureSize, Size(128, 128));
    ASSERT_EQ(r.sheet->frames.size(), 2u);

    const SpriteFrame* plain = frameNamed(*r.sheet, "block_1.png");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->rect, Rect(2, 2, 68, 70));
    EXPECT_FALSE(plain->rotated);
    EXPECT_EQ(plain->originalSize, Size(68, 70));
    // Each frame carries the texture name itself, so it can be used without the sheet it came
    // from.
    EXPECT_EQ(plain->textureFile, "elements.png");

    const SpriteFrame* turned = frameNamed(*r.sheet, "ICON_DI.png");
    ASSERT_NE(turned, nullptr);
    EXPECT_TRUE(turned->rotated);
    EXPECT_EQ(turned->rect, Rect(72, 2, 40, 20));  // unrotated size; occupies 20 x 40 in the texture
    EXPECT_EQ(turned->offset, Vec2(1, -2));
    EXPECT_EQ(turned->originalSize, Size(44, 28));
}

// Format 3 uses other keys for the same facts, and they end up in the same fields as those of
// format 2. The metadata gives no texture size here, and the sheet is accepted without it.
TEST(SpriteSheet, FormatThreeWithAliasesAndRealTextureName) {
    std::string xml = sheet(
        "<key>a.png</key><dict>"
        "<key>aliases</key><array><string>a_copy.png</string></array>"
        "<key>spriteOffset</key><string>{0.5,0}</string>"
        "<key>spriteSize</key><string>{10,12}</string>"
        "<key>spriteSourceSize</key><string>{11,12}</string>"
        "<key>textureRect</key><string>{{1,1},{10,12}}</string>"
        "<key>textureRotated</key><true/></dict>",
        "<key>format</key><integer>3</integer>"
        "<key>realTextureFileName</key><string>sheet-hd.png</string>"
        "<key>textureFileName</key><string>sheet.png</string>");
    SpriteSheetResult r = parseSpriteSheet(xml, "sheet.plist");
    ASSERT_TRUE(r.ok()) << r.error;
    // When both names are present, realTextureFileName wins over textureFileName.
    EXPECT_EQ(r.sheet->textureFile, "sheet-hd.png");
    // One frame dict gives two entries, because an alias becomes a frame of its own with the same
    // data.
    ASSERT_EQ(r.sheet->frames.size(), 2u);
    const SpriteFrame* a = frameNamed(*r.sheet, "a.png");
    const SpriteFrame* alias = frameNamed(*r.sheet, "a_copy.png");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(alias, nullptr);
    EXPECT_EQ(a->rect, Rect(1, 1, 10, 12));
    EXPECT_TRUE(a->rotated);
    EXPECT_EQ(a->offset, Vec2(0.5f, 0));
    EXPECT_EQ(a->originalSize, Size(11, 12));
    EXPECT_EQ(alias->rect, a->rect);
}

// Without a metadata dict the format counts as 0, where the geometry is separate numbers instead
// of strings. Integers and reals are both accepted, as width and height show.
TEST(SpriteSheet, FormatZeroAndTheDefaultTextureName) {
    std::string xml = plist(
        "<dict><key>frames</key><dict><key>old.png</key><dict>"
        "<key>x</key><integer>4</integer><key>y</key><integer>5</integer>"
        "<key>width</key><integer>6</integer><key>height</key><real>7</real>"
        "<key>offsetX</key><real>1</real><key>offsetY</key><real>-1</real>"
        "<key>originalWidth</key><integer>8</integer><key>originalHeight</key><integer>9</integer>"
        "</dict></dict></dict>");
    SpriteSheetResult r = parseSpriteSheet(xml, "legacy.plist");
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.sheet->format, 0);
    // No texture name is given, so it comes from the list's own name with the ending changed:
    // legacy.plist gives legacy.png.
    EXPECT_EQ(r.sheet->textureFile, "legacy.png");
    const SpriteFrame* f = frameNamed(*r.sheet, "old.png");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->rect, Rect(4, 5, 6, 7));
    EXPECT_EQ(f->offset, Vec2(1, -1));
    EXPECT_EQ(f->originalSize, Size(8, 9));
}

// A malformed list: a label for failure messages, the whole text to parse, and a piece the error
// must contain. The unnamed namespace keeps this type apart from others of the same name in the
// test program.
struct BadSheet {
    const char* what;
    std::string xml;
    const char* mentions;
};

class SpriteSheetRejects : public ::testing::TestWithParam<BadSheet> {};

// An error has to name both the file and the faulty part, so that a bad sheet can be found from
// the message alone.
TEST_P(SpriteSheetRejects, WithAClearError) {
    const BadSheet& c = GetParam();
    SpriteSheetResult r = parseSpriteSheet(c.xml, "bad.plist");
    // Fatal, because the error text says something only after a failed parse.
    ASSERT_FALSE(r.ok()) << c.what;
    EXPECT_NE(r.error.find("bad.plist"), std::string::npos) << r.error;
    EXPECT_NE(r.error.find(c.mentions), std::string::npos) << c.what << ": " << r.error;
}

// A std::string and not a character pointer, so the cases below can append further metadata with a
// plain plus.
const std::string kFmt2 = "<key>format</key><integer>2</integer>";
// Builds a single format 2 frame called f.png. The rect goes in unchecked so that it can be
// garbled, and extra takes further raw key and value pairs.
std::string frame2(const std::string& rect, const std::string& extra = "") {
    return "<key>f.png</key><dict><key>frame</key><string>" + rect + "</string>" + extra + "</dict>";
}

// Most cases break one thing in an otherwise small list. The frame at x 100 with width 30 ends at
// 130, past the 128 of the texture. The rotated one would fit upright, 100 + 4 = 104, but turned
// it is 30 high and ends at 130, so the bounds check must swap the sides first. The format is
// checked even when there are no frames, and an alias may not take the name of a real frame.
INSTANTIATE_TEST_SUITE_P(
    Malformed, SpriteSheetRejects,
    ::testing::Values(
        BadSheet{"broken XML", "<plist><dict>", "XML"},
        BadSheet{"array at top", plist("<array/>"), "not a dict"},
        BadSheet{"no frames", plist("<dict><key>metadata</key><dict/></dict>"), "frames"},
        BadSheet{"frames not a dict", plist("<dict><key>frames</key><array/></dict>"), "frames"},
        BadSheet{"frame not a dict", sheet("<key>f.png</key><string>x</string>", kFmt2), "f.png"},
        BadSheet{"unsupported format", sheet("", "<key>format</key><integer>4</integer>"), "format 4"},
        BadSheet{"format as string", sheet("", "<key>format</key><string>2</string>"), "format"},
        BadSheet{"missing frame rect", sheet("<key>f.png</key><dict/>", kFmt2), "\"frame\""},
        BadSheet{"garbled rect", sheet(frame2("{{1,2},{3}}"), kFmt2), "rectangle"},
        BadSheet{"rect as number", sheet("<key>f.png</key><dict><key>frame</key><integer>1</integer></dict>", kFmt2),
                 "rectangle"},
        BadSheet{"negative size", sheet(frame2("{{0,0},{-3,4}}"), kFmt2), "negative"},
        BadSheet{"rotated not a flag", sheet(frame2("{{0,0},{3,4}}", "<key>rotated</key><string>yes</string>"), kFmt2),
                 "rotated"},
        BadSheet{"bad offset", sheet(frame2("{{0,0},{3,4}}", "<key>offset</key><string>{0}</string>"), kFmt2),
                 "offset"},
        BadSheet{"outside the texture",
                 sheet(frame2("{{100,0},{30,4}}"), kFmt2 + "<key>size</key><string>{128,128}</string>"), "outside"},
        BadSheet{"rotated frame outside the texture",
                 sheet(frame2("{{0,100},{30,4}}", "<key>rotated</key><true/>"),
                       kFmt2 + "<key>size</key><string>{128,128}</string>"),
                 "outside"},
        BadSheet{"texture name not a string", sheet("", "<key>textureFileName</key><integer>3</integer>"),
                 "textureFileName"},
        BadSheet{"format 0 missing width",
                 sheet("<key>f.png</key><dict><key>x</key><integer>0</integer><key>y</key><integer>0</integer>"
                       "<key>height</key><integer>1</integer></dict>",
                       ""),
                 "width"},
        BadSheet{"alias taken",
                 sheet("<key>a.png</key><dict><key>textureRect</key><string>{{0,0},{1,1}}</string>"
                       "<key>aliases</key><array><string>b.png</string></array></dict>"
                       "<key>b.png</key><dict><key>textureRect</key><string>{{0,0},{1,1}}</string></dict>",
                       "<key>format</key><integer>3</integer>"),
                 "b.png"}));

}  // namespace
}  // namespace vm
