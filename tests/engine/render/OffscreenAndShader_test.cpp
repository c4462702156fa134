// Rendering the running scene to a PNG of the window size with a completion
// callback, and custom shader programs attached to sprites.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "tests/support/HeadlessEngine.h"

namespace {

using OffscreenTest = testsupport::HeadlessEngine;

// One record per callback call, so a test can check how often the callback ran as well as what it
// was given.
struct Shot {
    bool ok;
    std::string path;
};

// Gives nullopt both for a file that cannot be read and for bytes that do not decode. The
// decoder's error text is dropped, so a failing test shows only that no image came back.
std::optional<vm::DecodedImage> readPng(const std::string& path) {
    auto bytes = vm::FileUtils::readFileAtPath(path);
    if (!bytes) return std::nullopt;
    std::string error;
    return vm::decodeImage(bytes->data(), bytes->size(), error);
}

struct WindowCase {
    int width, height;
};

class ScreenshotSizes : public OffscreenTest, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(ScreenshotSizes, SavesAPngOfTheWindowSizeAfterTheFrameIsDrawn) {
    auto* d = vm::Director::getInstance();
    d->setFrameSize(float(GetParam().width), float(GetParam().height));
    // The design size differs from the window on purpose: at 540 x 1200 the width scale is 540 /
    // 720 = 0.75, yet the PNG must be 540 x 1200, in window pixels and not in design units.
    d->setDesignResolutionSize(720, 1280, vm::ResolutionPolicy::FixedWidth);
    runInScene(vm::ColorLayer::create(vm::Color4B{10, 20, 30, 255}));
    std::vector<Shot> shots;
    // The callback holds shots by reference, so it has to run before this test returns. The bare
    // file name is expected back with the writable folder in front of it.
    d->saveScreenshot("shot.png", [&](bool ok, const std::string& path) { shots.push_back({ok, path}); });
    EXPECT_TRUE(shots.empty());  // after the next drawing, not at once
    step();
    // Fatal on a mismatch, because the lines below index shots[0].
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_TRUE(shots[0].ok);
    EXPECT_EQ(shots[0].path, vm::FileUtils::instance().writablePath() + "/shot.png");
    auto image = readPng(shots[0].path);
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->width, GetParam().width);
    EXPECT_EQ(image->height, GetParam().height);
    step(3);
    EXPECT_EQ(shots.size(), 1u);  // once per request
}

// The design size itself, a taller shape than the design, and the design's shape scaled by 1.5.
INSTANTIATE_TEST_SUITE_P(Windows, ScreenshotSizes,
                         ::testing::Values(WindowCase{720, 1280}, WindowCase{540, 1200}, WindowCase{1080, 1920}));

TEST_F(OffscreenTest, AnUnwritablePathIsReportedToTheCallback) {
    runInScene(vm::Layer::create());
    // Capture starts before the request, so the failure message falls inside it.
    testsupport::LogCapture log;
    std::vector<Shot> shots;
    // The folder does not exist, so writing fails. This path already names its folder and comes
    // back unchanged, unlike the bare name in the test above.
    const std::string path = dataDir() + "/no/such/folder/shot.png";
    vm::Director::getInstance()->saveScreenshot(path, [&](bool ok, const std::string& p) { shots.push_back({ok, p}); });
    step();
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_FALSE(shots[0].ok);
    EXPECT_EQ(shots[0].path, path);
    EXPECT_EQ(log.countContaining("shot.png"), 1u);
}

using ShaderTest = testsupport::HeadlessEngine;

const char* kVertex = "attribute vec2 a_position; void main() { gl_Position = vec4(a_position, 0.0, 1.0); }";
const char* kFragment = "void main() { gl_FragColor = vec4(1.0); }";

// Leaving out either source gives null instead of a half-built program, so callers must check the
// result of create.
TEST_F(ShaderTest, ProgramsNeedBothSources) {
    EXPECT_NE(vm::ShaderProgram::create(kVertex, kFragment), nullptr);
    EXPECT_EQ(vm::ShaderProgram::create("", kFragment), nullptr);
    EXPECT_EQ(vm::ShaderProgram::create(kVertex, ""), nullptr);
    vm::ShaderProgram* p = vm::ShaderProgram::create(kVertex, kFragment);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->vertexSource(), kVertex);
    EXPECT_EQ(p->fragmentSource(), kFragment);
}

TEST_F(ShaderTest, ASpriteDrawsWithItsProgramAndKeepsItAlive) {
    // 2 x 2 pixels of 4 bytes each make the 16 bytes; a buffer of another length would give no
    // texture.
    vm::Texture* t = vm::Texture::createFromRGBA("shader_test_tex", 2, 2, std::vector<uint8_t>(16, 255));
    ASSERT_NE(t, nullptr);
    vm::Sprite* plain = vm::Sprite::createWithTexture(t);
    vm::Sprite* shaded = vm::Sprite::createWithTexture(t);
    // Added after the shaded sprite so that the batch has to break twice, once into the custom
    // program and once back out of it.
    vm::Sprite* plainAgain = vm::Sprite::createWithTexture(t);
    ASSERT_TRUE(plain && shaded && plainAgain);
    vm::ShaderProgram* p = vm::ShaderProgram::create(kVertex, kFragment);
    ASSERT_NE(p, nullptr);
    shaded->setShaderProgram(p);
    EXPECT_EQ(shaded->getShaderProgram(), p);
    vm::Layer* layer = vm::Layer::create();
    layer->addChild(plain);
    layer->addChild(shaded);
    layer->addChild(plainAgain);
    runInScene(layer);  // the release pool has dropped the creation reference by now
    EXPECT_EQ(p->getReferenceCount(), 1u);  // held by the sprite
    // One texture, but the program change splits the batch: plain | shaded | plain.
    EXPECT_EQ(renderer().drawCallCount(), 3);
    // This gives up the last reference, so p must not be used from here on. The step that follows
    // is needed because the draw call count belongs to the last drawn frame.
    shaded->setShaderProgram(nullptr);
    step();
    EXPECT_EQ(renderer().drawCallCount(), 1);
}

}  // namespace
