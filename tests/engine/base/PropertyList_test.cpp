// PropertyList: value types, strict leaf parsing, and hostile input (broken,
// truncated, deeply nested, oversized) that must give an error, not a crash.
#include "engine/base/PropertyList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"

namespace vm {
namespace {

// Puts the body inside a complete plist document, so a test spells out only the part it is about.
// An empty body gives a plist element without a value.
std::string wrap(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">" + body + "</plist>\n";
}

// Shared by the value type test and the truncation test. A key added here also changes the
// expected size of 9 and perhaps the first and last key checked there.
const char* kAllTypes = R"(
<dict>
  <!-- a comment is ignored -->
  <key>name</key><string>a &amp; b</string>
  <key>empty</key><string/>
  <key>count</key><integer>-42</integer>
  <key>ratio</key><real>0.25</real>
  <key>yes</key><true/>
  <key>no</key><false/>
  <key>when</key><date>2020-01-02T03:04:05Z</date>
  <key>list</key><array><integer>1</integer><string>two</string><array/></array>
  <key>nested</key><dict><key>x</key><real>1e3</real></dict>
</dict>)";

TEST(PropertyList, ReadsEveryValueType) {
    PlistResult r = parsePropertyList(wrap(kAllTypes));
    ASSERT_TRUE(r.ok()) << r.error;
    const PlistDict* d = r.value->asDict();
    ASSERT_NE(d, nullptr);
    // Only the top-level keys count; x inside nested and the XML comment do not.
    EXPECT_EQ(d->size(), 9u);
    EXPECT_EQ(*d->find("name")->asString(), "a & b");
    EXPECT_EQ(*d->find("empty")->asString(), "");
    EXPECT_EQ(*d->find("count")->asInteger(), -42);
    EXPECT_EQ(*d->find("ratio")->asReal(), 0.25);
    EXPECT_TRUE(*d->find("yes")->asBool());
    EXPECT_FALSE(*d->find("no")->asBool());
    // A date is kept as its original text and read through asString().
    EXPECT_EQ(*d->find("when")->asString(), "2020-01-02T03:04:05Z");
    const PlistArray* list = d->find("list")->asArray();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->size(), 3u);
    EXPECT_EQ(*(*list)[0].asInteger(), 1);
    EXPECT_EQ(*(*list)[1].asString(), "two");
    EXPECT_TRUE((*list)[2].asArray()->empty());
    EXPECT_EQ(d->find("nested")->asDict()->find("x")->asNumber(), 1000.0);
    EXPECT_EQ(d->find("absent"), nullptr);
    // Keys keep file order.
    EXPECT_EQ(d->entries.front().first, "name");
    EXPECT_EQ(d->entries.back().first, "nested");
}

TEST(PropertyList, NumbersConvertAcrossIntegerAndReal) {
    PlistResult r = parsePropertyList(wrap("<array><integer>3</integer><real>2.5</real><string>4</string></array>"));
    ASSERT_TRUE(r.ok()) << r.error;
    const PlistArray& a = *r.value->asArray();
    EXPECT_EQ(a[0].asNumber(), 3.0);
    EXPECT_EQ(a[1].asNumber(), 2.5);
    EXPECT_FALSE(a[2].asNumber().has_value());  // a string is not a number
    // asReal() is strict about the stored type and gives null for an integer, while asNumber()
    // converts integers and reals alike.
    EXPECT_EQ(a[0].asReal(), nullptr);
}

TEST(PropertyList, AcceptsABareRootValueAndSpacedNumbers) {
    // The plist element is optional, and an integer may have spaces around it and a leading plus
    // sign.
    PlistResult r = parsePropertyList("<integer> +7 </integer>");
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(*r.value->asInteger(), 7);
}

TEST(PropertyList, SkipsDataWithOneWarning) {
    std::vector<std::string> warnings;
    setLogSink([&](LogLevel level, const std::string& text) {
        if (level == LogLevel::Warning) warnings.push_back(text);
    });
    PlistResult r = parsePropertyList(wrap("<array><data>AAAA</data><data>BBBBBBBB</data></array>"), "pic.plist");
    // The sink refers to the local warnings vector, so it is removed before the first ASSERT,
    // which could otherwise leave the test with the sink still installed.
    setLogSink({});
    ASSERT_TRUE(r.ok()) << r.error;
    // A skipped data element keeps its place in the array with type Data, so the positions of its
    // neighbours do not shift. Two such elements still give a single warning.
    EXPECT_EQ(r.value->asArray()->at(0).type(), PlistType::Data);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("pic.plist"), std::string::npos);
}

// One malformed document. The xml is a std::string because many rows build it with wrap() when the
// table is created.
struct BadCase {
    const char* what;
    std::string xml;
    const char* mentions;  // a word the error must contain
};

class PropertyListRejects : public ::testing::TestWithParam<BadCase> {};

TEST_P(PropertyListRejects, WithAClearError) {
    const BadCase& c = GetParam();
    PlistResult r = parsePropertyList(c.xml, "bad.plist");
    ASSERT_FALSE(r.ok()) << c.what;
    // The error must name the source passed to the parser, so a user can tell which file is at
    // fault.
    EXPECT_NE(r.error.find("bad.plist"), std::string::npos) << r.error;
    EXPECT_NE(r.error.find(c.mentions), std::string::npos) << c.what << ": " << r.error;
}

// The numeric rows cover form and range separately: 99999999999999999999 is well formed but
// exceeds the 64-bit maximum of about 9.2e18, and 1e999 exceeds the largest double, about 1.8e308.
// The nested row checks that an error deep in the tree still reports a line.
INSTANTIATE_TEST_SUITE_P(
    Malformed, PropertyListRejects,
    ::testing::Values(
        BadCase{"empty file", "", "empty"},
        BadCase{"not XML", "hello", "XML"},
        BadCase{"unclosed element", "<plist><dict><key>a</key><string>x</string>", "XML"},
        BadCase{"empty plist", wrap(""), "no value"},
        BadCase{"two root values", wrap("<true/><false/>"), "more than one"},
        BadCase{"unknown element", wrap("<blob/>"), "unknown element"},
        BadCase{"key without value", wrap("<dict><key>a</key></dict>"), "no value"},
        BadCase{"value in key position", wrap("<dict><string>a</string><true/></dict>"), "expected <key>"},
        BadCase{"duplicate key", wrap("<dict><key>a</key><true/><key>a</key><false/></dict>"), "twice"},
        BadCase{"element inside a string", wrap("<string>a<b/></string>"), "may not contain"},
        BadCase{"text inside true", wrap("<true>x</true>"), "empty"},
        BadCase{"letters as integer", wrap("<integer>12a</integer>"), "not an integer"},
        BadCase{"real as integer", wrap("<integer>1.5</integer>"), "not an integer"},
        BadCase{"integer overflow", wrap("<integer>99999999999999999999</integer>"), "out of range"},
        BadCase{"empty integer", wrap("<integer/>"), "not an integer"},
        BadCase{"letters as real", wrap("<real>abc</real>"), "not a finite"},
        BadCase{"nan real", wrap("<real>nan</real>"), "not a finite"},
        BadCase{"infinite real", wrap("<real>inf</real>"), "not a finite"},
        BadCase{"overflowing real", wrap("<real>1e999</real>"), "not a finite"},
        BadCase{"bad element in nested array", wrap("<dict><key>a</key><array><true/><nope/></array></dict>"),
                "line"}));

TEST(PropertyList, EveryTruncationIsAnError) {
    const std::string full = wrap(kAllTypes);
    // The whole document must parse first; otherwise the failures below would say nothing about
    // the cuts.
    ASSERT_TRUE(parsePropertyList(full).ok());
    // This is the final '>' of the closing plist tag. The longest prefix tried stops just before
    // it, because with that character the document is complete and only the newline would be
    // missing.
    const size_t rootEnd = full.rfind('>');
    for (size_t n = 0; n < rootEnd; ++n) {
        PlistResult r = parsePropertyList(std::string_view(full).substr(0, n), "cut.plist");
        EXPECT_FALSE(r.ok()) << "prefix of " << n << " bytes parsed";
        EXPECT_FALSE(r.error.empty());
    }
}

// Depth 2 gives two opening tags followed by two closing ones, so the innermost array is empty.
std::string nestedArrays(int depth) {
    std::string s;
    for (int i = 0; i < depth; ++i) s += "<array>";
    for (int i = 0; i < depth; ++i) s += "</array>";
    return s;
}

TEST(PropertyList, NestingIsLimited) {
    PlistLimits limits;
    // Checks both sides of the boundary: arrays nested exactly maxDepth deep are accepted, and one
    // more level is refused. The plist element around them does not use up a level.
    EXPECT_TRUE(parsePropertyList(wrap(nestedArrays(limits.maxDepth)), "deep.plist", limits).ok());
    PlistResult tooDeep = parsePropertyList(wrap(nestedArrays(limits.maxDepth + 1)), "deep.plist", limits);
    ASSERT_FALSE(tooDeep.ok());
    EXPECT_NE(tooDeep.error.find("nested deeper"), std::string::npos) << tooDeep.error;
    // Far beyond any limit: the XML parser's own guard stops it.
    EXPECT_FALSE(parsePropertyList(wrap(nestedArrays(100000)), "deep.plist").ok());
}

TEST(PropertyList, SizeAndValueCountAreLimited) {
    PlistLimits small;
    // The limit covers the whole input, not one string: the 100 x characters alone already pass 64
    // bytes, before the header is counted.
    small.maxBytes = 64;
    PlistResult big = parsePropertyList(wrap("<string>" + std::string(100, 'x') + "</string>"), "big.plist", small);
    ASSERT_FALSE(big.ok());
    EXPECT_NE(big.error.find("larger than"), std::string::npos) << big.error;

    PlistLimits few;
    // Containers count as values too. The array and its two booleans make exactly 3 and pass; a
    // third boolean makes 4 and is refused.
    few.maxValues = 3;
    EXPECT_TRUE(parsePropertyList(wrap("<array><true/><true/></array>"), "n.plist", few).ok());
    PlistResult many = parsePropertyList(wrap("<array><true/><true/><true/></array>"), "n.plist", few);
    ASSERT_FALSE(many.ok());
    EXPECT_NE(many.error.find("values"), std::string::npos) << many.error;
}

}  // namespace
}  // namespace vm
