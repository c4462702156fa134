// MosaroMainMenuLayer: the hub between games. Mode buttons pick the mode,
// play opens its game screen, the settings panel switches sound and music
// and opens leaderboards and the store page; ripples, splashes, corner
// plants and two fish decorate the water.
#pragma once
#include <string>
#include <vector>

#include "core/GameLayerHooks.h"
#include "engine/base/Geometry.h"
#include "engine/scene/Layer.h"

namespace vm {
class Armature;
class Button;
class ImageView;
class Touch;
class Widget;
}  // namespace vm

// Listener for the host's social events; the menu ignores them.
class IFaceBookEventListener {
public:
    virtual ~IFaceBookEventListener() = default;
    virtual void onFacebookEvent(int event) = 0;
};

class MosaroMainMenuLayer : public vm::ColorLayer, public IFaceBookEventListener, public IMainMenuHooks {
public:
    static MosaroMainMenuLayer* create();
    MosaroMainMenuLayer();
    ~MosaroMainMenuLayer() override;
    bool init() override;
    void update(float dt) override;

    void onFacebookEvent(int) override {}
    void showChangeConsentButton() override;

    void onBtnClassic(vm::Ref* sender, int phase);
    void onBtnTime(vm::Ref* sender, int phase);
    void onBtnBomb(vm::Ref* sender, int phase);
    void onBtnHex(vm::Ref* sender, int phase);
    void enterBtnPlayGame(vm::Ref* sender, int phase);
    void onBtnGuide(vm::Ref* sender, int phase);
    void onBtnSound(vm::Ref* sender, int phase);
    void onBtnMusic(vm::Ref* sender, int phase);
    void onBtnLeaderBoard(vm::Ref* sender, int phase);
    void onBtnChengjiu(vm::Ref* sender, int phase);
    void onBtnHide(vm::Ref* sender, int phase);
    void onBtnChangeConsent(vm::Ref* sender, int phase);

    bool onTouchBegan(vm::Touch* touch);
    void onTouchEnded(vm::Touch* touch);

    // Clockwise degrees that turn a fish at `from` to face `to`.
    static float getRotationToTarget(const vm::Vec2& from, const vm::Vec2& to);

    bool isPanelShown() const { return panelShown_; }
    int getLiveRipples() const { return liveRipples_; }
    bool isCornerShowRunning() const { return cornerShowRunning_; }
    vm::Widget* getLayout() const { return layout_; }

    vm::Armature* getFish(int i) const { return i == 0 ? fishOne_ : fishTwo_; }
    vm::Button* getConsentButton() const { return consentButton_; }

private:
    // Widgets and decorations below are children; the scene graph owns them.
    vm::Widget* layout_ = nullptr;
    vm::ImageView* tipImage_ = nullptr;
    vm::Button* setButton_ = nullptr;
    vm::Button* bombButton_ = nullptr;
    vm::Button* timeButton_ = nullptr;
    vm::Button* classicButton_ = nullptr;
    vm::Button* hexButton_ = nullptr;
    vm::Button* musicButton_ = nullptr;
    vm::Button* soundButton_ = nullptr;
    vm::Button* rateButton_ = nullptr;
    vm::Button* leaderboardButton_ = nullptr;
    bool panelShown_ = false;
    bool introPlayed_ = false;
    vm::Armature* bottomLeft_ = nullptr;
    vm::Armature* bottomRight_ = nullptr;
    vm::Armature* topLeft_ = nullptr;
    vm::Armature* topRight_ = nullptr;
    int liveRipples_ = 0;
    bool cornerShowRunning_ = false;
    vm::Rect topLeftArea_, topRightArea_, bottomLeftArea_, bottomRightArea_;
    std::vector<vm::Armature*> fishList_;
    vm::Armature* fishOne_ = nullptr;
    vm::Armature* fishTwo_ = nullptr;
    vm::Button* consentButton_ = nullptr;
};
