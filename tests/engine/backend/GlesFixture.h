// A small real drawing context for backend tests: an SDL window with an
// OpenGL ES 2 context (the offscreen video driver when no display is set)
// and a Gles2Renderer, shared by the tests of a suite. Tests skip when no
// context can be made on this machine.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/gles2/Gles2Renderer.h"
#include "engine/backend/sdl/SdlWindow.h"
#include "engine/base/AutoreleasePool.h"
#include "tests/engine/backend/GraphicsDrivers.h"

namespace backendtest {

constexpr int kSide = 100;  // window pixels = canvas units

class GlesFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    vm::Gles2Renderer& gl() { return *renderer_; }
    // Starts a frame whose canvas is kSide x kSide units on kSide x kSide pixels.
    void begin(vm::Color4B clear = {0, 0, 0, 255});
    // Ends the frame and reads it back (row 0 at the top).
    void end();
    // The pixel at canvas point (x, y), origin bottom-left.
    vm::Color4B at(int x, int y) const;

    static vm::QuadCommand quad(float x, float y, float w, float h, vm::Color4B premultiplied,
                                const vm::Texture* texture = nullptr);

    std::vector<uint8_t> pixels_;
    int width_ = 0, height_ = 0;

    static inline std::unique_ptr<vm::desktop::SdlWindow> window_;
    static inline std::unique_ptr<vm::Gles2Renderer> renderer_;
    static inline std::string skipReason_;
};

// ---- inline definitions (test folders compile only *_test.cpp files) ----


inline void GlesFixture::SetUpTestSuite() {
    preferHeadlessVideo();
    std::string error;
    window_ = vm::desktop::SdlWindow::open(kSide, kSide, "velmora backend test", error);
    if (!window_) {
        skipReason_ = error;
        return;
    }
    renderer_ = vm::Gles2Renderer::create(error);
    if (!renderer_) skipReason_ = error;
    pinGraphicsDrivers();
}

inline void GlesFixture::TearDownTestSuite() {
    renderer_.reset();
    window_.reset();
}

// Textures made by a test wait in the release pool; let them go.
inline void GlesFixture::TearDown() { vm::AutoreleasePool::instance().drain(); }

inline void GlesFixture::SetUp() {
    if (!renderer_) GTEST_SKIP() << "no OpenGL ES 2 context: " << skipReason_;
}

inline void GlesFixture::begin(vm::Color4B clear) {
    vm::FrameInfo info;
    info.canvasSize = vm::Size(kSide, kSide);
    info.windowWidth = kSide;
    info.windowHeight = kSide;
    info.clearColor = clear;
    renderer_->beginFrame(info);
}

inline void GlesFixture::end() {
    renderer_->endFrame();
    pixels_ = renderer_->readPixels(width_, height_);
}

inline vm::Color4B GlesFixture::at(int x, int y) const {
    size_t i = (size_t(kSide - 1 - y) * size_t(width_) + size_t(x)) * 4;
    return vm::Color4B{pixels_[i], pixels_[i + 1], pixels_[i + 2], pixels_[i + 3]};
}

inline vm::QuadCommand GlesFixture::quad(float x, float y, float w, float h, vm::Color4B c, const vm::Texture* texture) {
    vm::QuadCommand q;
    q.texture = texture;
    const float xs[4] = {x, x + w, x, x + w};
    const float ys[4] = {y, y, y + h, y + h};
    const float us[4] = {0, 1, 0, 1};
    const float vs[4] = {1, 1, 0, 0};  // v = 0 is the top row
    for (int i = 0; i < 4; ++i) q.corners[i] = vm::Vertex{xs[i], ys[i], us[i], vs[i], c};
    return q;
}

}  // namespace backendtest
