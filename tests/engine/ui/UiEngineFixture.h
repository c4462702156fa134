// Test fixture for layouts and widgets: a headless engine whose asset search
// finds the layout fixtures, a renderer that also keeps each quad's texture
// coordinates, and a fresh action registry per test.
#pragma once
#include <string>
#include <vector>

#include "engine/backend/headless/HeadlessRenderer.h"
#include "engine/base/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/ui/LayoutActions.h"
#include "engine/ui/Widget.h"
#include "tests/support/HeadlessEngine.h"

namespace uitest {

// Records the full commands of the last frame beside the usual summary.
class UvRecordingRenderer : public vm::HeadlessRenderer {
public:
    void beginFrame(const vm::FrameInfo& info) override {
        current_.clear();
        vm::HeadlessRenderer::beginFrame(info);
    }
    void drawQuad(const vm::QuadCommand& q) override {
        current_.push_back(q);
        vm::HeadlessRenderer::drawQuad(q);
    }
    void endFrame() override {
        last_ = current_;
        vm::HeadlessRenderer::endFrame();
    }
    std::vector<vm::QuadCommand> commandsOf(const void* source) const {
        std::vector<vm::QuadCommand> out;
        for (const auto& q : last_)
            if (q.source == source) out.push_back(q);
        return out;
    }

private:
    std::vector<vm::QuadCommand> current_, last_;
};

class UiEngine : public testsupport::HeadlessEngine {
protected:
    void SetUp() override {
        testsupport::HeadlessEngine::SetUp();
        vm::Director::getInstance()->setRenderer(&uvRenderer);
        vm::FileUtils::instance().setSearchPaths({"ui"});
        vm::LayoutActions::instance().releaseAll();
        layer = vm::Layer::create();
        runInScene(layer);
    }
    void TearDown() override {
        testsupport::HeadlessEngine::TearDown();
        vm::LayoutActions::instance().releaseAll();
    }

    std::vector<vm::RecordedQuad> quadsOf(const vm::Node* source) {
        std::vector<vm::RecordedQuad> out;
        for (const auto& q : renderer().lastFrame())
            if (q.source == source) out.push_back(q);
        return out;
    }

    UvRecordingRenderer uvRenderer;
    vm::Layer* layer = nullptr;
};

}  // namespace uitest
