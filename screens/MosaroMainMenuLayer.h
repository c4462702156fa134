// MosaroMainMenuLayer: the hub between games. Mode buttons pick the mode,
// play opens its game screen, the settings panel switches sound and music
// and opens leaderboards and the store page; ripples, splashes, corner
// plants and two fish decorate the water (MosaroMainMenuLayer_Decoration.cpp).
#pragma once
#include <string>
#include <vector>

#include "core/GameLayerHooks.h"
#include "engine/anim/MovementEvaluator.h"
#include "engine/base/Geometry.h"
#include "engine/scene/Layer.h"

namespace vm {
class Armature;
class Bone;
class Button;
class ImageView;
class Touch;
class Widget;
}  // namespace vm

class ModeCard;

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
    using vm::ColorLayer::init;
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
    // The help button by the play button: the chosen mode's rule card.
    void onBtnModeHelp(vm::Ref* sender, int phase);
    ModeCard* getModeCard() const { return modeCard_; }

    bool onTouchBegan(vm::Touch* touch);
    void onTouchEnded(vm::Touch* touch);
    void animationEvent(vm::Armature* armature, vm::MovementEventType type, const std::string& movement);
    void onFrameEvent(vm::Bone* bone, const std::string& event, int originFrame, int currentFrame);

    // Clockwise degrees that turn a fish at `from` to face `to` (y upwards):
    // 0 faces left, 90 up, 180 right, 270 down.
    static float getRotationToTarget(const vm::Vec2& from, const vm::Vec2& to);
    vm::Vec2 getRandomTargetPos() const;
    void fishRotateWithHighSpeed(vm::Armature* fish, bool withRipple);
    void pushToFishList(vm::Armature* fish);

    bool isPanelShown() const { return panelShown_; }
    bool isIntroPlayed() const { return introPlayed_; }
    int getLiveRipples() const { return liveRipples_; }
    bool isCornerShowRunning() const { return cornerShowRunning_; }
    vm::Widget* getLayout() const { return layout_; }
    vm::Armature* getFish(int i) const { return i == 0 ? fishOne_ : fishTwo_; }
    vm::Button* getConsentButton() const { return consentButton_; }

    static constexpr int kMaxRipples = 15;
    static constexpr int kModeCardZ = 100;  // over the layout (40) and the logo (41)
    static constexpr float kStartleDistance = 80.0f;

private:
    void placeLayoutAnchors(float w, float h);
    void addControlsButton(float w);
    void wireButtons();
    void selectMode(int mode, float tipSeconds);
    void refreshModeImages(int mode);
    void showTip(float holdSeconds);
    void hidePanel();

    // Decoration.
    void buildDecorations(float w, float h);
    vm::Armature* addCorner(const std::string& name, vm::Vec2 at, const std::string& firstMovement);
    void playCorner(vm::Armature* corner, const std::string& movement);
    void playIntro();
    void startBigSplash();
    bool addRipple(const std::string& name, vm::Vec2 at, int z);
    void startleFishNear(vm::Vec2 at, bool withRipple);
    vm::Armature* makeFish(int baseSpeed);
    void swimTo(vm::Armature* fish, vm::Vec2 target, float speed, bool withRipple);

    // Widgets and decorations below are children; the scene graph owns them.
    vm::Widget* layout_ = nullptr;
    ModeCard* modeCard_ = nullptr;  // while the help card is open (a child)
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
