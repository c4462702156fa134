// GuideLayer: the overlay that runs the tutorial steps on top of a square
// game screen (its owner). It darkens the screen except for a window over
// the board and cut-outs over the guided piece, marks the target cells,
// moves a pointing hand from the guided tray slot to the target, passes to
// the owner only the touches that start on the guided slot, and goes from
// step to step until the tutorial ends or the player skips it; then the
// owner starts an ordinary game and drops the overlay.
//
// The owner makes it: create(), attach it at z-order 1000 (so that its
// IGuideOverlay side is known to the owner before the first step loads),
// setOwner(owner), Init(), LoadLayout().
// Depends on: engine (layer, clipping, sprites, actions, touch, ui layouts),
// square pending pieces, MosaroGuideManager, GuideContracts.
#pragma once
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/input/InputKind.h"
#include "engine/scene/Layer.h"
#include "tutorial/GuideContracts.h"
#include "tutorial/GuideSteps.h"

namespace vm {
class ClippingNode;
class Sprite;
class Touch;
class TouchEvent;
class Widget;
}  // namespace vm

class GuideLayer : public vm::Layer, public IGuideOverlay {
public:
    static constexpr const char* kLayoutFile = "guide.json";
    static constexpr const char* kHandHiddenAction = "noneanim";
    static constexpr float kAlphaThreshold = 0.05f;
    static constexpr float kHandTravel = 1.6f;
    static constexpr float kHandFade = 0.2f;
    static constexpr float kNextStepDelay = 0.56f;
    static constexpr float kCutOutScale = 0.6f;
    static constexpr int kOwnerZ = 1000;
    static constexpr int kClippingZ = 100;
    static constexpr int kDimmingZ = 90;
    static constexpr int kLayoutZ = 200;
    static constexpr int kHighlightZ = 1000;
    static constexpr int kHandZ = 2000;
    static constexpr int kStencilZ = -1;
    // The fingertip in the hand picture, from its top-left corner, for a
    // picture 100 units wide (x right, y down).
    static constexpr float kFingertipX = 14.0f;
    static constexpr float kFingertipY = 12.0f;

    VM_CREATE_FUNC(GuideLayer)
    bool init() override;
    ~GuideLayer() override;

    void setOwner(IGuideOwner* owner) { owner_ = owner; }
    IGuideOwner* getOwner() const { return owner_; }

    // Builds the dimming, the touch listener, the hand and the layout.
    void Init();
    // Starts the first pending step.
    void LoadLayout();
    // Shows the next pending step; nothing when every step is done.
    void DoNextGuide();
    void onBtnJump(vm::Ref* sender, int phase);

    // ---- IGuideOverlay ----
    bool isInGuideTargetBlock(int row, int col) override;
    void refit() override;
    void RemoveAllHighLights() override;
    void RemoveAllBottomMask() override;
    void loadBottomMask() override;
    void showGuideSuccessLayer() override;
    const int32_t* stepBoard() const override;
    const STrayPair* stepTray() const override;
    int guidedTraySlot() const override;
    void touchBeganFromKeys(vm::Touch* touch) override;
    void setHeld(bool held) override;
    bool isHeld() const { return held_; }

    // The first step's words name the hands in use (finger, keys or pad)
    // and change with them; the steps' words are in the player's language.
    void update(float dt) override;
    static const char* dragTipPicture(vm::input::InputKind hands, bool chinese);
    static const char* clearTipPicture(bool chinese);

    // ---- touch (the overlay's own listener; it swallows every touch) ----
    bool onTouchBegan(vm::Touch* touch, vm::TouchEvent* event);
    void onTouchMoved(vm::Touch* touch, vm::TouchEvent* event);
    void onTouchEnded(vm::Touch* touch, vm::TouchEvent* event);

    // ---- what the step shows (read by tests and the owner) ----
    const SGuideStep* currentStep() const { return current_; }
    bool isForwarding() const { return forwarding_; }
    const std::vector<vm::Rect>& allowedRects() const { return allowed_; }
    const std::vector<vm::Sprite*>& highlights() const { return highlights_; }
    const std::vector<vm::Sprite*>& cutOuts() const { return cutOuts_; }
    vm::ClippingNode* clipping() const { return clipping_; }
    vm::Node* stencilRoot() const { return stencil_; }
    vm::Sprite* dimmingMask() const { return dimming_; }
    vm::Sprite* hand() const { return hand_; }
    vm::Widget* layout() const { return layout_; }
    // Where the hand's movement starts and ends (its top-left corner).
    vm::Vec2 handStart() const { return handStart_; }
    vm::Vec2 handEnd() const { return handEnd_; }
    // The fingertip's offset from the hand's position.
    vm::Vec2 fingertipOffset() const;

private:
    // Ends the tutorial: "guide" := 1, the owner's ordinary game, the
    // overlay dropped.
    void finish();
    // The next step (or the end), once the owner's praise has gone.
    void nextStepOnceThePraiseIsOver();
    void addWindow();
    void startHand();
    void addHighlights();
    void clearStencil();
    // Plays one of the "guide.json" actions on this overlay's layout.
    void playAction(const std::string& name);
    // The step's words and the skip button beside a landscape board.
    void placeForColumn();
    // The layout's corners for a w x h screen, then placeForColumn.
    void placeLayout(float w, float h);
    // Where the board's window goes on the owner as it is laid out now.
    vm::Vec2 windowCornerNow() const;
    // The step's words where they cover none of its blocks: their own place
    // if it is clear, else under the tray, else above the board.
    void keepTipOffTheBlocks();
    // Shows the drag tip's picture for the hands in use.
    void followHands();
    // The hand's start (the guided slot) and end (the step's cell), and the
    // slot the touches may start on.
    void placeHand();
    // The owner's tray index for a step's guided slot; -1 for none.
    static int trayIndexOf(int32_t guidedSlot);

    vm::ClippingNode* clipping_ = nullptr;
    vm::Node* stencil_ = nullptr;  // retained through the clipping node
    std::vector<vm::Rect> allowed_;
    IGuideOwner* owner_ = nullptr;
    std::vector<vm::Sprite*> highlights_;
    std::vector<vm::Sprite*> cutOuts_;
    SGuideStep* current_ = nullptr;
    bool forwarding_ = true;
    vm::Sprite* dimming_ = nullptr;
    vm::Sprite* hand_ = nullptr;
    vm::Widget* layout_ = nullptr;
    vm::Vec2 handStart_{};
    vm::Vec2 handEnd_{};
    bool finished_ = false;
    vm::Sprite* window_ = nullptr;  // in the stencil
    vm::Vec2 skipHome_{};           // the skip button's place in a portrait layout
    const char* dragTipShown_ = nullptr;
    bool held_ = false;
    std::vector<std::pair<vm::Node*, vm::Vec2>> tipHomes_;  // the words' pictures and their layout places
    bool nextStepWaiting_ = false;  // the step's delay is over; the praise may still show
};
