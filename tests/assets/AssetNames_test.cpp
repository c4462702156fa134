// Every name the game asks for (assets/src/manifest.json, the list the
// generator also writes from) is found through the eleven search folders,
// in the folder it belongs to, with the size, widgets, actions, movements,
// loop flags and frame events the game relies on.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <filesystem>

#include "engine/anim/ArmatureData.h"
#include "engine/base/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/SpriteSheet.h"
#include "engine/ui/LayoutData.h"
#include "tests/assets/PackFiles.h"

namespace {

using nlohmann::json;

// Turns each entry of the asset manifest into a test case of its own and checks the packed file
// against what the entry promises. The fixture points the file lookup at the pack and resolves the
// entry's name to a path; the test body then checks the folder and hands the path to the helper
// for that kind of asset. The helpers parse the file with the engine's own loaders and compare the
// result with the manifest's fields. An ASSERT inside a helper leaves only that helper, not the
// whole test.
std::vector<json> manifestEntries() {
    std::vector<json> out;
    for (const auto& a : packtest::manifest().at("assets")) out.push_back(a);
    return out;
}

// GoogleTest accepts only letters, digits and underscores in a parameter name, so "a/b.png"
// becomes "a_b_png". The results must also stay unique: two assets differing only in punctuation
// would clash. The cast matters because isalnum is undefined for negative char values.
std::string testName(const ::testing::TestParamInfo<json>& info) {
    std::string n = info.param.at("name").get<std::string>();
    for (char& c : n)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return n;
}

vm::WidgetKind widgetKind(const std::string& kind) {
    if (kind == "panel") return vm::WidgetKind::Panel;
    if (kind == "button") return vm::WidgetKind::Button;
    if (kind == "image") return vm::WidgetKind::Image;
    if (kind == "atlasLabel") return vm::WidgetKind::AtlasLabel;
    if (kind == "text") return vm::WidgetKind::Text;
    // Any kind not listed above is compared as a loading bar, so a new widget kind needs its own
    // line here.
    return vm::WidgetKind::LoadingBar;
}


void checkPictureSize(const json& a, const std::string& path) {
    std::string bytes = packtest::readAll(path), error;
    auto img = vm::decodeImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), error);
    ASSERT_TRUE(img.has_value()) << error;
    EXPECT_EQ(img->width, a["size"][0].get<int>());
    EXPECT_EQ(img->height, a["size"][1].get<int>());
    if (a.contains("cell")) {
        // The width must be a whole number of cells, and at least ten: with 20-pixel cells, 200
        // passes, 190 fails the remainder test and 180 fails the count with 9.
        EXPECT_EQ(img->width % a["cell"][0].get<int>(), 0);
        EXPECT_GE(img->width / a["cell"][0].get<int>(), 10) << "a digit map holds 0 to 9";
    }
}

void checkLayout(const json& a, const std::string& path) {
    auto parsed = vm::parseLayout(packtest::readAll(path));
    ASSERT_TRUE(parsed) << parsed.error;
    const vm::WidgetData& root = parsed.layout->root;
    for (const auto& w : a.at("widgets")) {
        std::string wn = w.at("name").get<std::string>();
        // "under" starts the search at a named widget instead of the root, which lets an entry say
        // which part of the layout must hold the widget.
        const vm::WidgetData* parent = w.contains("under") ? vm::findWidgetData(root, w["under"].get<std::string>()) : &root;
        // The message is evaluated only on failure, which the root's address cannot cause, so
        // entries without "under" never reach this key lookup.
        ASSERT_NE(parent, nullptr) << w["under"];
        const vm::WidgetData* found = vm::findWidgetData(*parent, wn);
        ASSERT_NE(found, nullptr) << "no widget " << wn;
        EXPECT_EQ(found->kind, widgetKind(w.at("kind").get<std::string>())) << wn;
        // An entry with charMap must give cellWidth and cellHeight too, because operator[] on
        // const json requires the key to exist.
        if (w.contains("charMap")) {
            EXPECT_EQ(found->charMap, w["charMap"].get<std::string>()) << wn;
            EXPECT_EQ(found->cellWidth, w["cellWidth"].get<int>()) << wn;
            EXPECT_EQ(found->cellHeight, w["cellHeight"].get<int>()) << wn;
        }
    }
    // at() throws when the key is absent, so a layout entry needs an actions list even if it is
    // empty.
    for (const auto& action : a.at("actions")) {
        bool has = false;
        for (const auto& t : parsed.layout->actions) has = has || t.name == action.get<std::string>();
        EXPECT_TRUE(has) << "no action " << action;
    }
}

void checkAnimation(const json& a, const std::string& path) {
    auto parsed = vm::parseAnimationFile(packtest::readAll(path), a.at("name").get<std::string>());
    ASSERT_TRUE(parsed.data.has_value()) << parsed.error;
    const vm::ArmatureData* arm = nullptr;
    // The pointer refers into parsed.data, which stays alive until the function ends. If two
    // armatures share the name, the last one is used.
    for (const auto& candidate : parsed.data->armatures)
        if (candidate.name == a.at("armature").get<std::string>()) arm = &candidate;
    ASSERT_NE(arm, nullptr) << "no armature " << a["armature"];
    for (const auto& want : a.at("movements")) {
        std::string mn = want.at("name").get<std::string>();
        const vm::MovementData* m = arm->findMovement(mn);
        ASSERT_NE(m, nullptr) << "no movement " << mn;
        EXPECT_EQ(m->loop, want.at("loop").get<bool>()) << mn;
        // The tolerance is 2 percent of the expected length, so 1.5 seconds may be off by 0.03.
        EXPECT_NEAR(m->passSeconds(), want.at("seconds").get<double>(), 0.02 * want["seconds"].get<double>()) << mn;
        for (const auto& e : want.at("events")) {
            bool has = false;
            for (const auto& ev : m->events) has = has || ev.name == e.get<std::string>();
            EXPECT_TRUE(has) << mn << " has no frame event " << e;
        }
    }
}

void checkSpriteSheet(const json& a, const std::string& path) {
    auto sheet = vm::parseSpriteSheet(packtest::readAll(path), a.at("name").get<std::string>());
    ASSERT_TRUE(sheet.ok()) << sheet.error;
    EXPECT_EQ(sheet.sheet->textureFile, a.at("texture").get<std::string>());
    for (const auto& f : a.at("frames")) {
        std::string fn = f.get<std::string>();
        auto it = std::find_if(sheet.sheet->frames.begin(), sheet.sheet->frames.end(), [&](const auto& p) { return p.first == fn; });
        ASSERT_NE(it, sheet.sheet->frames.end()) << "no frame " << fn;
        // A frame's name is also looked up as a picture file of its own, whose size must equal the
        // frame's original size in the sheet.
        std::string bytes = packtest::readAll(vm::FileUtils::instance().fullPathForFilename(fn)), error;
        auto img = vm::decodeImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), error);
        ASSERT_TRUE(img.has_value()) << fn << ": " << error;
        EXPECT_FLOAT_EQ(it->second.originalSize.width, static_cast<float>(img->width)) << fn;
        EXPECT_FLOAT_EQ(it->second.originalSize.height, static_cast<float>(img->height)) << fn;
    }
}

class NamedAsset : public ::testing::TestWithParam<json> {
protected:
    // FileUtils is one shared instance, so roots and search folders are set again for each test,
    // and before the lookup that depends on them. An asset that is not found is left for the test
    // body to report.
    void SetUp() override {
        vm::FileUtils::instance().setResourceRoots({packtest::packDir()});
        vm::FileUtils::instance().setSearchPaths(packtest::searchFolders());
        name = GetParam().at("name").get<std::string>();
        path = vm::FileUtils::instance().fullPathForFilename(name);
    }
    std::string name, path;
};

TEST_P(NamedAsset, IsInItsFolderWithWhatTheGameLooksUp) {
    const json& a = GetParam();
    // Stops here on an empty path, since the checks below would otherwise try to read it.
    ASSERT_FALSE(path.empty()) << name << " is not found through the search folders";
    // Compares just the last folder of the path, not the folders above it.
    EXPECT_EQ(std::filesystem::path(path).parent_path().filename().string(), a.at("folder").get<std::string>());
    std::string kind = a.at("kind").get<std::string>();
    // Depends on the size field, not on the kind, so it can run together with one of the checks
    // below. Entries of other kinds get only this and the folder check.
    if (a.contains("size")) checkPictureSize(a, path);
    if (kind == "layout") checkLayout(a, path);
    if (kind == "animation") checkAnimation(a, path);
    if (kind == "spritesheet") checkSpriteSheet(a, path);
}

INSTANTIATE_TEST_SUITE_P(Manifest, NamedAsset, ::testing::ValuesIn(manifestEntries()), testName);

}  // namespace
