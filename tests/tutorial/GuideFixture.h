// GuideFixture: a headless engine with a stand-in game screen that owns a
// guide overlay. The stand-in answers the overlay's questions with a plain
// 10 x 10 grid and a real tray of pieces built from the step's pairs, and
// records every call and every touch it is handed. A listener on the
// stand-in itself and one on a node behind it record touches that get past
// the overlay on their own.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/base/FileUtils.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/input/TouchListener.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutActions.h"
#include "engine/ui/Widget.h"
#include "square/MosaroPendingNode.h"
#include "square/shapes/PendingTileManager.h"
#include "tests/support/HeadlessEngine.h"
#include "tutorial/GuideLayer.h"
#include "tutorial/MosaroGuideManager.h"

namespace guidetest {

inline PendingTileManager& shapeTable() {
    static PendingTileManager table = [] {
        PendingTileManager t;
        t.init();
        return t;
    }();
    return table;
}

// Adds a listener to `node` that claims every touch and counts its beginnings.
inline void countTouches(vm::Node* node, int& began) {
    vm::TouchListener* listener = vm::TouchListener::create();
    listener->onTouchBegan = [&began](vm::Touch*, vm::TouchEvent*) {
        ++began;
        return true;
    };
    vm::Director::getInstance()->getTouchDispatcher().addListener(listener, node);
}

// The first widget named `name` in any layout under `node`.
inline vm::Widget* findWidget(vm::Node* node, const std::string& name) {
    if (auto* widget = dynamic_cast<vm::Widget*>(node))
        if (vm::Widget* found = widget->findByName(name)) return found;
    for (vm::Node* child : node->getChildren())
        if (vm::Widget* found = findWidget(child, name)) return found;
    return nullptr;
}

// Canvas centre of a node's box; the origin without a node.
inline vm::Vec2 centreOf(const vm::Node* node) {
    if (!node || !node->getParent()) return {};
    const vm::Rect box = node->getBoundingBox();
    return node->getParent()->convertToWorldSpace(vm::Vec2(box.midX(), box.midY()));
}

class OwnerStandIn : public vm::ColorLayer, public IGuideOwner {
public:
    static constexpr float kTrayScale = 0.45f;

    VM_CREATE_FUNC(OwnerStandIn)
    bool init() override {
        if (!vm::ColorLayer::init()) return false;
        countTouches(this, directTouches);
        return true;
    }

    // Attaches a new overlay the way a game screen does.
    GuideLayer* openGuide() {
        overlay = GuideLayer::create();
        addChild(overlay, GuideLayer::kOwnerZ);
        overlay->setOwner(this);
        overlay->Init();
        overlay->LoadLayout();
        return overlay;
    }

    vm::Vec2 getPointByRowCol(int row, int col) override {
        return {45.0f + 70.0f * static_cast<float>(col), 1120.0f - 70.0f * static_cast<float>(row)};
    }
    vm::Rect traySlotRect(int slot) const override {
        return vm::Rect::centred(slotCentre(slot), vm::Size(175, 175));
    }
    MosaroPendingNode* trayPiece(int slot) const override {
        return slot >= 0 && slot < static_cast<int>(pieces.size()) ? pieces[static_cast<size_t>(slot)] : nullptr;
    }
    void loadFromGuide() override {
        ++loads;
        for (MosaroPendingNode* piece : pieces) piece->removeFromParent();
        pieces.clear();
        const STrayPair* tray = overlay ? overlay->stepTray() : nullptr;
        for (int i = 0; tray && i < 3; ++i) {
            MosaroPendingNode* piece = MosaroPendingNode::create();
            piece->setTile(shapeTable().getTiles(tray[i].group, tray[i].index));
            piece->configData();
            piece->setScale(kTrayScale);
            piece->setPosition(slotCentre(i));
            addChild(piece, 50);
            pieces.push_back(piece);
        }
        if (overlay) overlay->loadBottomMask();
    }
    void showGameData() override { ++gameStarts; }
    void hideGuideLayer() override {
        ++hides;
        if (overlay) overlay->removeFromParent();
        overlay = nullptr;
    }
    bool onTouchBegan(vm::Touch* touch, vm::TouchEvent*) override {
        passed.push_back({'b', touch->getLocation()});
        return true;
    }
    void onTouchMoved(vm::Touch* touch, vm::TouchEvent*) override { passed.push_back({'m', touch->getLocation()}); }
    void onTouchEnded(vm::Touch* touch, vm::TouchEvent*) override { passed.push_back({'e', touch->getLocation()}); }

    static vm::Vec2 slotCentre(int slot) { return {200.0f + 160.0f * static_cast<float>(slot), 300.0f}; }
    int passedCount(char phase) const {
        int n = 0;
        for (const Passed& p : passed) n += p.phase == phase ? 1 : 0;
        return n;
    }

    struct Passed {
        char phase;  // 'b' began, 'm' moved, 'e' ended
        vm::Vec2 at;
    };
    GuideLayer* overlay = nullptr;
    std::vector<MosaroPendingNode*> pieces;
    std::vector<Passed> passed;
    int loads = 0;
    int gameStarts = 0;
    int hides = 0;
    int directTouches = 0;
};

class GuideTest : public testsupport::HeadlessEngine {
protected:
    void SetUp() override {
        HeadlessEngine::SetUp();
        // The game's search folders inside the asset pack.
        vm::FileUtils::instance().setSearchPaths({"effect", "classiceffect", "data", "gameui", "loading", "rate",
                                                  "common", "particle", "anim", "soundeffect", "ui_wz"});
        MosaroGuideManager::getInstance()->resetGuide();
    }
    void TearDown() override {
        MosaroGuideManager::getInstance()->resetGuide();
        vm::LayoutActions::instance().releaseAll();
        HeadlessEngine::TearDown();
    }

    // A scene with a node behind the stand-in and the stand-in, its overlay open.
    OwnerStandIn* openOwner() {
        vm::Node* root = vm::Node::create();
        vm::Layer* behind = vm::Layer::create();
        countTouches(behind, behindTouches);
        root->addChild(behind, 0);
        owner = OwnerStandIn::create();
        root->addChild(owner, 1);
        runInScene(root);
        owner->openGuide();
        step();
        return owner;
    }

    static void markDone(int steps) {
        auto* manager = MosaroGuideManager::getInstance();
        manager->resetGuide();
        for (int i = 0; i < steps; ++i) manager->getNextGuide()->done = true;
    }

    // Canvas centre of the overlay's skip button (the origin when absent).
    static vm::Vec2 skipPoint(GuideLayer* overlay) { return centreOf(overlay ? findWidget(overlay, "btn_jump") : nullptr); }

    // Frames the stepped clock (60 per second) takes to finish a delay.
    static int framesForSeconds(float seconds) { return static_cast<int>(std::ceil(seconds * 60.0f - 1e-3f)); }

    static int guideKey() { return vm::KeyValueStore::instance().getInt("guide", -7); }

    OwnerStandIn* owner = nullptr;
    int behindTouches = 0;
};

}  // namespace guidetest
