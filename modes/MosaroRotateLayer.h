// MosaroRotateLayer: the rotate game screen (game mode 1). The square turn
// flow of SquareGameLayer with a bottle that earns rotation charges instead
// of firing the gravity combo: clearings send energy to the bottle, every
// 100 points above 100 become a charge, and tapping the bottle spends one
// and arms rotation. While armed, a quick tap on a tray piece turns it a
// quarter turn clockwise; a press that moves and is held for 0.36 s lifts it
// for an ordinary drag, and the first drop after such a lift disarms.
// The game in progress lives in the rotate board record, with the charges
// and the bottle's points; the tray pieces' quarter turns and the armed state
// are kept beside it (core/records/RotateTrayTurns).
// Depends on: modes/SquareGameLayer, core records, engine clipping and anim.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "engine/input/InputKind.h"
#include "modes/EnergyBottle.h"
#include "modes/SquareGameLayer.h"

class MosaroRotateLayer : public SquareGameLayer {
public:
    static constexpr int kChargeEnergy = 100;      // points that make one charge (strictly more are needed)
    static constexpr float kHoldSeconds = 0.36f;   // a moved press held this long lifts the piece
    static constexpr float kFlightSeconds = 1.5f;
    // The spinning arrows of armed rotation lie under the tray's pieces
    // (kTrayZ), over the tray panel and the layout, so the shapes stay readable.
    static constexpr int kHintZ = 45;
    // They are drawn small and see-through at the slot's lower right, a
    // sign beside the piece rather than a disc behind it.
    static constexpr float kHintScale = 0.5f;
    static constexpr uint8_t kHintOpacity = 200;
    static constexpr float kHintInset = 26.0f;
    // The line saying what is armed, under the tray panel.
    static constexpr int kArmedLineZ = 60;
    static constexpr float kArmedLineBelowTray = 140.0f;
    // The armed line's picture for the hands in use, in the player's language.
    static const char* armedLinePicture(vm::input::InputKind hands, bool chinese);

    static MosaroRotateLayer* create() { return vm::makeObject<MosaroRotateLayer>(); }
    MosaroRotateLayer();
    ~MosaroRotateLayer() override;

    // Spends a charge and arms rotation (the bottle was tapped).
    void useMoFaPing();
    // Turns points into a charge (one per call), shows the bottle's state and
    // moves the liquid to its level.
    void update_NLP_State();
    // Energy a clearing of `lines` lines sends to the bottle.
    static int energyForLines(int lines);
    void startEnergyFlight(int lines);
    // A flight has reached the bottle.
    void energyArrived(vm::Node* emitter);
    // Quarter turn of a tray piece in place (an armed tap).
    void turnPiece(MosaroPendingNode* piece);
    // Quarter turns a tray piece has had since it was drawn (0-3).
    static int quarterTurns(const MosaroPendingNode* piece);

    // ---- the gesture ----
    bool onTouchBegan(vm::Touch* touch, vm::TouchEvent* event) override;
    void onTouchMoved(vm::Touch* touch, vm::TouchEvent* event) override;
    void onTouchEnded(vm::Touch* touch, vm::TouchEvent* event) override;
    void commonMoveEnd() override;

    // ---- events: the bottle's and the hints' movements, the bottle's frames ----
    void animationEvent(vm::Armature* armature, int movementType, const std::string& movementName) override;
    void onFrameEvent(vm::Bone* bone, const std::string& eventName, int originFrameIndex,
                      int currentFrameIndex) override;

    // ---- state ----
    int bottleEnergy = 0;
    int bottleCount = 0;
    vm::Rect bottleRect{};
    vm::Vec2 bottlePos{};
    std::vector<vm::Node*> energyParticles;
    bool bRotateArmed = false;
    bool bHoldMoved = false;
    bool bHoldDragging = false;
    float holdTime = 0;
    vm::Vec2 holdPos{};
    std::array<vm::Armature*, kTrayPieces> rotateHints{};
    vm::Armature* handHint = nullptr;
    vm::Sprite* armedLine = nullptr;  // "Tap a piece to turn it", while armed
    vm::Armature* bottleArmature = nullptr;
    vm::Armature* liquidArmature = nullptr;
    vm::Node* bottleClip = nullptr;
    EnergyBottle bottleParts;  // every part of the bottle, to move it on a refit
    void shiftExtras(const vm::Vec2& bottle, const vm::Vec2& tray) override;
    vm::TextAtlas* bottleCountLabel = nullptr;

    // Rotates the single-line clearing sound of the rotate screens.
    static int rotateCrushSoundCounter;

protected:
    MosaroPendingTile* drawShape() override;
    MosaroPendingTile* storedShape(int group, int index) override;
    bool ownsDrawnShapes() const override { return true; }
    int ownerKind() const override { return 1; }
    int bestScore() const override;
    void storeBestScore(int finalScore) override;
    bool hasSavedGame() const override;
    void clearSavedGame() override;
    void writeSavedGame() override;
    void readSavedGame() override;
    bool extrasAtRest() const override { return energyParticles.empty(); }
    int savedScore() const override;
    void buildExtras() override;
    void updateExtras(float dt) override;
    void restartExtras() override;
    void onLinesScheduled(int lines) override;
    int countUpStep(int) const override { return 3; }
    int turnsOf(const MosaroPendingNode* piece) const override { return quarterTurns(piece); }
    bool noMoveTextSound() const override { return false; }
    int& clearingSoundCounter() override { return rotateCrushSoundCounter; }

private:
    MosaroPendingNode* pieceAt(const vm::Vec2& p) const;
    void buildBottle();
    void buildRotateHints();
    void showRotateHints(bool visible);
    void playBottleIdle();
    void liftHeldPiece();
    // Rotation armed, with its hints turning on the tray.
    void armRotation();
    // The hand points at a bottle with a charge to spend, unless rotation is
    // armed already or it has been tapped often enough.
    void pointAtTheBottle();
    // The armed line: shown while armed, in the words of the hands in use.
    void buildArmedLine();
    void followArmedState();
    const char* armedLineShown_ = nullptr;
    // One quarter turn of a tray piece, counted and laid out again.
    void quarterTurn(MosaroPendingNode* piece);
};
