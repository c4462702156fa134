// Loading layout files into widget trees: properties from the file, lookup
// by name anywhere below a widget, and files that are missing or malformed
// (no widget, one warning naming the file and the fault, no crash).
#include "engine/ui/LayoutReader.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/base/AssetReport.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Panel.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "tests/engine/ui/UiEngineFixture.h"

using vm::LayoutReader;
using vm::Widget;

namespace {

using LayoutReaderTest = uitest::UiEngine;

// Two entry points are exercised: LayoutReader, which gives a widget tree or null and reports
// faults as warnings, and vm::parseLayout, which turns text into plain data or an error string.
// Tests that build widgets run on the UiEngine fixture, because it sets the asset search path and
// empties the action registry; the LayoutParse tests touch only data and need no engine. Two
// tables of bad input feed one parameterised test body apiece, so a further fault is a further
// row. Trees come back without a parent, and a test that draws must add its tree to the layer
// before stepping.
TEST_F(LayoutReaderTest, BuildsTheTreeWithTheFileProperties) {
    testsupport::LogCapture log;
    Widget* root = LayoutReader::createFromFile("ui_screen.json");
    ASSERT_NE(root, nullptr);
    // front() runs only when the check fails, and then the list has an entry, so an empty list is
    // never read.
    EXPECT_TRUE(log.warnings().empty()) << log.warnings().front();
    EXPECT_EQ(root->getName(), "root");
    EXPECT_EQ(root->getContentSize(), vm::Size(720, 1280));
    EXPECT_EQ(root->getAnchorPoint(), vm::Vec2(0, 0));  // panels default to the corner

    // The typed lookup gives null for a missing name and for a widget of another kind, so the one
    // assertion covers both before the pointer is used.
    auto* button = root->findByName<vm::Button>("btnplay");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getPosition(), vm::Vec2(360, 640));
    EXPECT_EQ(button->getAnchorPoint(), vm::Vec2(0.5f, 0.5f));  // everything else, the centre
    EXPECT_EQ(button->getContentSize(), vm::Size(40, 20));        // the normal picture's size
    EXPECT_EQ(button->getLocalZOrder(), 1);
    EXPECT_EQ(button->getPressedImage(), "btn_down.png");
    EXPECT_EQ(button->getDisabledImage(), "btn_off.png");
    auto* big = root->findByName<vm::Button>("btnbig");
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->getContentSize(), vm::Size(80, 40));  // a given size wins over the picture

    auto* score = root->findByName<vm::TextAtlas>("score");
    ASSERT_NE(score, nullptr);
    EXPECT_EQ(score->getString(), "170");
    // The atlas cells are 10 by 16, so "170" gives 3 x 10 = 30 wide and 16 high.
    EXPECT_EQ(score->getContentSize(), vm::Size(30, 16));  // three cells

    auto* bar = root->findByName<vm::LoadingBar>("bar");
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(bar->getPercent(), 40);
    auto* title = root->findByName<vm::Text>("title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getString(), "Hi");
    EXPECT_GT(title->getContentSize().width, 0);
}

TEST_F(LayoutReaderTest, FindsWidgetsAnywhereBelowTheOneAsked) {
    Widget* root = LayoutReader::createFromFile("ui_screen.json");
    ASSERT_NE(root, nullptr);
    // Three panels down; of two widgets named "icon", the depth-first first.
    auto* icon = root->findByName<vm::ImageView>("icon");
    ASSERT_NE(icon, nullptr);
    // The opacity and the parent's name tell which of the two icons was returned; the name alone
    // could not.
    EXPECT_EQ(icon->getOpacity(), 200);
    EXPECT_EQ(icon->getParent()->getName(), "deeper");
    // The search starts at any widget, itself included, and only looks below it.
    Widget* deep = root->findByName("deep");
    ASSERT_NE(deep, nullptr);
    EXPECT_EQ(deep->findByName("icon"), icon);
    EXPECT_EQ(deep->findByName("deep"), deep);
    // btnplay is in this tree but not under deep, so null shows that the search does not climb to
    // the parent.
    EXPECT_EQ(deep->findByName("btnplay"), nullptr);
    EXPECT_EQ(root->findByName("nothing_called_this"), nullptr);
    // Asking for the wrong kind gives null rather than a bad cast.
    EXPECT_EQ(root->findByName<vm::Button>("icon"), nullptr);
}

// Loading one file twice must not hand out a shared tree. No step runs between the loads, so the
// first tree, which has no parent, is still alive when the second is made and the addresses can be
// compared.
TEST_F(LayoutReaderTest, EachLoadIsItsOwnTree) {
    Widget* a = LayoutReader::createFromFile("ui_screen.json");
    Widget* b = LayoutReader::createFromFile("ui_screen.json");
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    // Different roots could still share children, so a widget inside is compared as well; two
    // failed lookups would be equal nulls and fail here.
    EXPECT_NE(a->findByName("btnplay"), b->findByName("btnplay"));
}

TEST_F(LayoutReaderTest, AMissingPictureKeepsTheWidgetWithOneWarning) {
    testsupport::LogCapture log;
    const std::string text = R"({"version": 1, "root": {"type": "panel", "children": [
        {"type": "image", "name": "a", "image": "ui_nowhere.png", "size": [10, 12]},
        {"type": "button", "name": "b", "normal": "ui_nowhere.png"}]}})";
    Widget* root = LayoutReader::createFromText(text, "inline.json");
    ASSERT_NE(root, nullptr);
    auto* image = root->findByName<vm::ImageView>("a");
    ASSERT_NE(image, nullptr);
    // With no picture to measure, the size given in the text is the one that holds.
    EXPECT_EQ(image->getContentSize(), vm::Size(10, 12));
    EXPECT_NE(root->findByName<vm::Button>("b"), nullptr);
    // Both widgets ask for the same missing picture, yet the warning comes once for the picture
    // and not once per widget.
    EXPECT_EQ(log.countContaining("ui_nowhere.png"), 1u);
    layer->addChild(root);
    step(2);  // draws nothing for the empty pictures, without trouble
    EXPECT_TRUE(quadsOf(image).empty());
}

struct BadFile {
    const char* file;
    const char* fault;  // what the one warning must say besides the file's name
};

class LayoutFileFaults : public uitest::UiEngine, public ::testing::WithParamInterface<BadFile> {};

TEST_P(LayoutFileFaults, NoWidgetAndOneWarningNamingTheFile) {
    testsupport::LogCapture log;
    EXPECT_EQ(LayoutReader::createFromFile(GetParam().file), nullptr);
    // The second load must fail too, but silently: the fault is reported once per file, so
    // repeated attempts do not flood the log.
    EXPECT_EQ(LayoutReader::createFromFile(GetParam().file), nullptr);
    ASSERT_EQ(log.warnings().size(), 1u);
    EXPECT_NE(log.warnings()[0].find(GetParam().file), std::string::npos) << log.warnings()[0];
    EXPECT_NE(log.warnings()[0].find(GetParam().fault), std::string::npos) << log.warnings()[0];
    ASSERT_EQ(vm::AssetReport::instance().entries().size(), 1u);
    EXPECT_EQ(vm::AssetReport::instance().entries()[0].kind, "layout");
    // A rejected file must not leave actions behind. The fixture empties the registry before the
    // test, so zero means that nothing was added here.
    EXPECT_EQ(vm::LayoutActions::instance().timelineCount(), 0u);
}

// The rows fail at three stages: finding the file, parsing its JSON, and checking a value in
// well-formed JSON. Child indexes in a path count from zero, so children[1] is the second child.
INSTANTIATE_TEST_SUITE_P(Files, LayoutFileFaults,
                         ::testing::Values(BadFile{"ui_nowhere.json", "not found"},
                                           BadFile{"ui_truncated.json", "not valid JSON"},
                                           BadFile{"ui_bad_opacity.json", "root.children[1].opacity"}),
                         [](const auto& info) {
                             // A test name may not contain a dot, so the extension is cut off:
                             // "ui_truncated.json" becomes ui_truncated. Two rows must not come
                             // out with the same name.
                             std::string n = info.param.file;
                             return n.substr(0, n.find('.'));
                         });

// Faults in the text of a file: each rejects the whole file, and the message
// points at the first fault by its JSON path.
struct BadText {
    // Becomes the test's name, so it must be unique in the table and made of letters, digits or
    // underscores.
    const char* label;
    const char* json;
    const char* fault;
};

class LayoutTextFaults : public uitest::UiEngine, public ::testing::WithParamInterface<BadText> {};

TEST_P(LayoutTextFaults, RejectTheFileWithThePathOfTheFault) {
    vm::LayoutParseResult r = vm::parseLayout(GetParam().json);
    EXPECT_FALSE(r);
    EXPECT_NE(r.error.find(GetParam().fault), std::string::npos) << r.error;
    // Started after the direct parse, so the count covers the reader alone.
    testsupport::LogCapture log;
    EXPECT_EQ(LayoutReader::createFromText(GetParam().json, "bad.json"), nullptr);
    ASSERT_EQ(log.warnings().size(), 1u);
    EXPECT_NE(log.warnings()[0].find("bad.json"), std::string::npos);
}

// Eight rows of four panels make 32 levels, and the panel on the last row is level 33, the first
// one past the limit. The closing brackets must match the openings, or the text would be rejected
// as bad JSON instead of for its depth.
const char* kDeepTree = R"({"version":1,"root":
  {"type":"panel","children":[{"type":"panel","children":[{"type":"panel","children":[{"type":"panel","children":[
  {"type":"panel","children":[{"type":"panel","children":[{"type":"panel","children":[{"type":"panel","children":[
  {"type":"panel","children":[{"type":"panel","children":[{"type":"panel","children":[{"type":"panel","children":[
  {"type":"panel","children":[{"type":"panel","children":[{"type":"panel","children":[{"type":"panel","children":[
  {"type":"panel","children":[{"type":"panel","children":[{"type":"panel","children":[{"type":"panel","children":[
  {"type":"panel","children":[{"type":"panel","children":[{"type":"panel","children":[{"type":"panel","children":[
  {"type":"panel","children":[{"type":"panel","children":[{"type":"panel","children":[{"type":"panel","children":[
  {"type":"panel","children":[{"type":"panel","children":[{"type":"panel","children":[{"type":"panel","children":[
  {"type":"panel"}]}]}]}]}]}]}]}]}]}]}]}]}]}]}]}]}]}]}]}]}]}]}]}]}]}]}]}]}]}]}]}]}})";

// Several rows sit just past a limit: colour 256, percent 101, size -1. Key times must strictly
// rise, so a key at 5 after another at 5 is refused, and a duration of 3 is too short for a key at
// 5. For a repeated action name or property the path names the second occurrence.
// AtlasWithoutCells lacks both cell sizes and reports the width, as only the first fault is given;
// with two faults in a row, the order of the checks decides the message.
INSTANTIATE_TEST_SUITE_P(
    Texts, LayoutTextFaults,
    ::testing::Values(
        BadText{"Empty", "", "not valid JSON"},
        BadText{"NotAnObject", "[1, 2]", "must be an object"},
        BadText{"NoVersion", R"({"root": {"type": "panel"}})", "version"},
        BadText{"WrongVersion", R"({"version": 2, "root": {"type": "panel"}})", "version: must be 1"},
        BadText{"NoRoot", R"({"version": 1})", "root"},
        BadText{"NoType", R"({"version": 1, "root": {"name": "x"}})", "root.type"},
        BadText{"UnknownType", R"({"version": 1, "root": {"type": "slider"}})", "unknown widget type \"slider\""},
        BadText{"PositionNotAPoint", R"({"version": 1, "root": {"type": "panel", "position": [1]}})",
                "root.position"},
        BadText{"HugeCoordinate", R"({"version": 1, "root": {"type": "panel", "position": [1e9, 0]}})",
                "root.position"},
        BadText{"NegativeSize", R"({"version": 1, "root": {"type": "panel", "size": [-1, 5]}})", "root.size"},
        BadText{"FractionalZOrder", R"({"version": 1, "root": {"type": "panel", "zOrder": 1.5}})", "root.zOrder"},
        BadText{"ColourOutOfRange", R"({"version": 1, "root": {"type": "panel", "color": [0, 0, 256]}})",
                "root.color"},
        BadText{"AtlasWithoutCells",
                R"({"version": 1, "root": {"type": "atlasLabel", "charMap": "digits.png", "startChar": "0"}})",
                "root.cellWidth"},
        BadText{"AtlasStartCharTooLong",
                R"({"version": 1, "root": {"type": "atlasLabel", "charMap": "d.png", "cellWidth": 1,
                    "cellHeight": 1, "startChar": "01"}})",
                "root.startChar"},
        BadText{"BarPercentOver100",
                R"({"version": 1, "root": {"type": "loadingBar", "percent": 101}})", "root.percent"},
        BadText{"UnknownDirection",
                R"({"version": 1, "root": {"type": "loadingBar", "direction": "up"}})", "root.direction"},
        BadText{"ChildrenNotAnArray", R"({"version": 1, "root": {"type": "panel", "children": {}}})",
                "root.children"},
        BadText{"BadGrandchild",
                R"({"version": 1, "root": {"type": "panel", "children": [{"type": "panel",
                    "children": [{"type": "image", "visible": "yes"}]}]}})",
                "root.children[0].children[0].visible"},
        BadText{"TooDeep", kDeepTree, "deeper than 32"},
        BadText{"ActionWithoutName", R"({"version": 1, "root": {"type": "panel"}, "actions": [{"tracks": []}]})",
                "actions[0].name"},
        BadText{"ActionNamesRepeat",
                R"({"version": 1, "root": {"type": "panel"}, "actions": [{"name": "a", "tracks": []},
                    {"name": "a", "tracks": []}]})",
                "actions[1].name"},
        BadText{"KeysOutOfOrder",
                R"({"version": 1, "root": {"type": "panel"}, "actions": [{"name": "a", "tracks": [
                    {"widget": "w", "opacity": [{"at": 5, "value": 0}, {"at": 5, "value": 9}]}]}]})",
                "actions[0].tracks[0].opacity[1].at"},
        BadText{"DurationBeforeLastKey",
                R"({"version": 1, "root": {"type": "panel"}, "actions": [{"name": "a", "duration": 3,
                    "tracks": [{"widget": "w", "visible": [{"at": 5, "value": true}]}]}]})",
                "actions[0].duration"},
        BadText{"TwoListsForOneProperty",
                R"({"version": 1, "root": {"type": "panel"}, "actions": [{"name": "a", "tracks": [
                    {"widget": "w", "scale": [{"at": 0, "value": 1}]},
                    {"widget": "w", "scale": [{"at": 1, "value": 2}]}]}]})",
                "actions[0].tracks[1].scale"},
        BadText{"UnknownEasing",
                R"({"version": 1, "root": {"type": "panel"}, "actions": [{"name": "a", "tracks": [
                    {"widget": "w", "rotation": [{"at": 0, "value": 0, "ease": "wobble"}]}]}]})",
                "unknown easing \"wobble\""},
        BadText{"OpacityValueOutOfRange",
                R"({"version": 1, "root": {"type": "panel"}, "actions": [{"name": "a", "tracks": [
                    {"widget": "w", "opacity": [{"at": 0, "value": -1}]}]}]})",
                "actions[0].tracks[0].opacity[0].value"}),
    [](const auto& info) { return std::string(info.param.label); });

// No widget is built here, so the values are the parser's own defaults and not something a widget
// filled in later.
TEST(LayoutParse, AbsentKeysTakeTheirDefaults) {
    vm::LayoutParseResult r = vm::parseLayout(R"({"version": 1, "note": "unknown keys are ignored",
        "root": {"type": "panel", "children": [{"type": "image"}, {"type": "text"},
                                               {"type": "loadingBar"}, {"type": "button"}]}})");
    ASSERT_TRUE(r) << r.error;
    const vm::WidgetData& root = r.layout->root;
    EXPECT_EQ(root.anchor, vm::Vec2(0, 0));
    // A missing size stays unset instead of becoming 0 by 0, so "not given" can be told from
    // "given"; a button without one takes its picture's size.
    EXPECT_FALSE(root.size.has_value());
    ASSERT_EQ(root.children.size(), 4u);
    for (const vm::WidgetData& w : root.children) {
        EXPECT_EQ(w.anchor, vm::Vec2(0.5f, 0.5f));
        EXPECT_EQ(w.scale, vm::Vec2(1, 1));
        EXPECT_EQ(w.opacity, 255);
        EXPECT_TRUE(w.visible);
        EXPECT_EQ(w.tag, -1);
        EXPECT_EQ(w.color, vm::Color3B::white());
    }
    // Children keep the order of the text: 1 is the text, 2 the loading bar, 3 the button.
    EXPECT_EQ(root.children[1].font, "DejaVuSans.ttf");
    EXPECT_FLOAT_EQ(root.children[1].fontSize, 24);
    EXPECT_FLOAT_EQ(root.children[2].percent, 100);
    EXPECT_EQ(root.children[2].direction, vm::BarDirection::LeftToRight);
    EXPECT_TRUE(root.children[3].enabled);
    EXPECT_TRUE(r.layout->actions.empty());
}

TEST(LayoutParse, ActionTimesBecomeSeconds) {
    // The first action gives no unit and is read in frames, so its times are divided by fps; the
    // second is in seconds and its times stay as they are.
    vm::LayoutParseResult r = vm::parseLayout(R"({"version": 1, "root": {"type": "panel"}, "actions": [
        {"name": "frames30", "fps": 30, "tracks": [{"widget": "w", "opacity": [{"at": 15, "value": 0}]}]},
        {"name": "secs", "unit": "seconds", "duration": 2, "loop": true,
         "tracks": [{"widget": "w", "scale": [{"at": 0.5, "value": [1, 2]}]}]}]})");
    ASSERT_TRUE(r) << r.error;
    ASSERT_EQ(r.layout->actions.size(), 2u);
    const vm::TimelineData& a = r.layout->actions[0];
    EXPECT_DOUBLE_EQ(a.duration, 0.5);  // the last key, 15 frames at 30 fps
    EXPECT_DOUBLE_EQ(a.tracks.at(0).keys.at(0).time, 0.5);
    EXPECT_FALSE(a.loop);
    const vm::TimelineData& b = r.layout->actions[1];
    // A stated duration wins over the last key: 2 s, although that key is at 0.5 s.
    EXPECT_DOUBLE_EQ(b.duration, 2.0);
    EXPECT_TRUE(b.loop);
    EXPECT_EQ(b.tracks.at(0).keys.at(0).value, vm::Vec2(1, 2));
}

}  // namespace
