// SquareGameLayer: the turn flow of the square-board game screens, written
// once for the classic, rotate and bomb layers. It builds the screen (layout,
// 10 x 10 board, tray of three), runs a turn (pick up, drag with a live
// preview, drop, refill), finds and clears full lines in a timed wave,
// scores and praises, tests for game over and runs the game-over sequence,
// and saves and restores the game in progress. Every step that the game
// times is a delayed member call (an engine action on the layer), so the
// stepped clock of the tests sees each one on its exact frame.
//
// A mode is a subclass that answers the hooks at the end of the class: its
// shape draw, its record, its best score and the extras it adds on top
// (the classic energy bottle, for one).
// The tutorial overlay runs on the same screen: the layer owns it while it
// is attached, loads its steps and asks it which drops it accepts.
// Depends on: engine (layers, sprites, actions, touch, ui, anim), core
// (GlobalEnv, GameLayerHooks, MosaroGameManager, records), square cells and
// pieces, tutorial (the overlay), screens (pause dialog, game-over screen,
// main menu).
#pragma once
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/GameDraws.h"
#include "core/GameLayerHooks.h"
#include "core/SavedRecords.h"
#include "core/records/RecordSoFar.h"
#include "engine/scene/Layer.h"
#include "modes/FishPond.h"
#include "modes/TurnFlow.h"
#include "modes/SquareGuide.h"
#include "square/SquareBoard.h"

namespace screenparts {
struct BoardScreenShape;
}

namespace vm {
class Armature;
class Bone;
class Sprite;
class TextAtlas;
class Touch;
class TouchEvent;
}  // namespace vm

class MosaroGameElement;
class MosaroPendingNode;
class MosaroPendingTile;
class PendingTileManager;

class SquareGameLayer : public vm::ColorLayer,
                        public ISquareBoard,
                        public IGameLayerHooks,
                        public IDialogOwner,
                        public IGuideOwner {
public:
    static constexpr int kBoardSize = 10;
    static constexpr int kTrayPieces = 3;
    static constexpr float kPitch = 70.0f;
    static constexpr float kSnapDistance = 42.0f;
    static constexpr float kTrayScale = 0.45f;
    static constexpr float kSlotSide = 175.0f;
    // What a tray piece may span inside the tray panel's rims.
    static constexpr float kTrayFaceSide = 165.0f;
    static constexpr float kSlotOffset = 2.7f;  // slot spacing, in cell pitches
    static constexpr int kTrayZ = 50;
    static constexpr int kLiftedZ = 60;
    static constexpr int kPieceCellZ = 1;       // the blocks of a piece, among its children
    static constexpr int kDimmedOpacity = 100;

    ~SquareGameLayer() override;
    using vm::ColorLayer::init;
    bool init() override;

    // ---- board geometry and preview (ISquareBoard) ----
    MosaroGameElement* cellAt(int row, int col) const override;
    bool getRowAndColByPoint(const vm::Vec2& point, int& row, int& col) override;
    vm::Vec2 getPointByRowCol(int row, int col) override;  // also the tutorial's
    void resetTipsTiles() override;
    void showTipsTiles() override;
    void checkAndShowCrushTips();
    void resetCrushTips();

    // ---- the turn (a mode with its own gesture, rotate, extends the handlers) ----
    bool onTouchBegan(vm::Touch* touch, vm::TouchEvent* event) override;
    void onTouchMoved(vm::Touch* touch, vm::TouchEvent* event) override;
    void onTouchEnded(vm::Touch* touch, vm::TouchEvent* event) override;
    void fadeIn(MosaroPendingNode* piece, const vm::Vec2& p);
    void fadeOut(MosaroPendingNode* piece);
    virtual void commonMoveEnd();
    virtual void guideMoveEnd();
    void removePendingNode(MosaroPendingNode* piece);
    void bornPendingNode();
    void resetAllPendingNode();
    void update(float dt) override;
    void visit(vm::DrawContext& ctx) override;

    // ---- clearing and scoring ----
    void checkToCrush();
    void pushToCrushList(const std::vector<MosaroGameElement*>& line);
    void crushPendingTiles();
    void animScore(const vm::Vec2& p, int value, bool rise, bool keep);

    // ---- game over, saving, restoring ----
    void checkGameOver();
    void showGameOver();
    void showRecordOrAds();
    void showGameOverLayer() override;
    void saveMatrixData() override;
    void showGameData() override;
    void loadFromArchieve();
    void restart() override;
    void loadFromGuide() override;

    // ---- buttons, dialogs, tutorial overlay ----
    void enterBtnPrev(vm::Ref* sender, int phase);
    void enterBtnRefresh(vm::Ref* sender, int phase);
    void showLayerMask();
    void hideLayerMask();
    void onPauseDialogClosed() override;
    void showGuideLayer();
    void hideGuideLayer() override;
    // The tray as the tutorial sees it.
    vm::Rect traySlotRect(int slot) const override;
    MosaroPendingNode* trayPiece(int slot) const override;
    float sideColumnX() const override { return landscape ? trayPanelX : -1; }
    bool praiseShowing() const override;
    // Holds the tutorial hidden and still while a card is read over the
    // screen, and lets it start when the card has gone.
    void holdGuide(bool held);
    // Attaches an overlay made elsewhere (the tutorial); null detaches.
    void attachGuide(vm::Node* overlayNode, ISquareGuide* overlay);

    // ---- events and decoration ----
    virtual void animationEvent(vm::Armature* armature, int movementType, const std::string& movementName);
    virtual void onFrameEvent(vm::Bone* bone, const std::string& eventName, int originFrameIndex,
                              int currentFrameIndex);
    vm::Vec2 getRandomTargetPos();
    static float getRotationToTarget(const vm::Vec2& from, const vm::Vec2& to);
    void fishRotateWithHighSpeed(vm::Armature* fish);
    void pushToFishList(vm::Armature* fish);

    // ---- IGameLayerHooks ----
    int currentScore() const override { return score; }
    bool isGameOver() const override { return bGameOver; }
    bool takeAdvertWait() override { return turns_.takeAdvertWait(); }
    // The turn bookkeeping: epoch, games begun, board steps pending, advert wait.
    TurnFlow& turns() { return turns_; }
    const TurnFlow& turns() const { return turns_; }
    vm::SeededRandom* rulesRandom() override { return &draws_.random(); }
    // The seed of the game on the board.
    uint64_t gameSeed() const { return draws_.seed(); }

    // Centre of tray slot i (0 left, 1 middle, 2 right).
    vm::Vec2 slotCentre(int i) const;
    const vm::Rect& slotRect(int i) const { return slotRects[static_cast<size_t>(i)]; }
    bool guideRunning() const { return guideLayer != nullptr; }
    // Tutorial steps loaded on this screen: the first starts from no points,
    // the later ones carry on with what the earlier ones scored.
    int guideStepsLoaded = 0;

    // ---- state ----
    int boardMask[kBoardSize][kBoardSize];
    MosaroGameElement* board[kBoardSize][kBoardSize] = {};
    vm::Node* boardNode = nullptr;
    std::vector<MosaroPendingNode*> pendingNodes;
    MosaroPendingNode* selectedNode = nullptr;
    vm::Touch* activeTouch = nullptr;
    float originX = 0;
    float originY = 0;
    float trayX = 0;
    float trayY = 0;
    bool landscape = false;  // laid out with the board beside the score and tray
    float trayPanelX = 0;  // centre x of the tray's panel (the screen's middle in portrait)
    // The bottle left of the tray (classic, rotate): x = 72 in portrait.
    static constexpr float kPortraitBottleX = 72.0f;
    float bottleX = kPortraitBottleX;
    vm::Sprite* boardFrame = nullptr;  // "YX_label02.png" (null without it)
    vm::Node* bestIcon = nullptr;      // the star before bestLabel
    vm::Sprite* trayPanel = nullptr;   // "YX_bottom.png"
    vm::Node* boardFrameNode() const;
    std::array<vm::Rect, kTrayPieces> slotRects{};
    float dragFloorY = 50.0f;
    // Layout and tray look; a mode may change them in its constructor.
    float originYShift = -5.0f;   // originY = H x 0.68 + shift + 210 - 35
    float trayXShift = 65.0f;     // trayX = W x 0.5 + shift
    float slotSpacing = kSlotOffset;
    float pieceTrayScale = kTrayScale;
    // A tray piece's scale: the layer's, or less for a piece too long to
    // fit its slot's face at it (a five-long piece in the bomb tray).
    float trayScaleOf(const MosaroPendingNode* piece) const;
    int trayZOrder = kTrayZ;      // pieces waiting in the tray
    int liftedZOrder = kLiftedZ;  // the piece being dragged
    int returnZOrder = kTrayZ;    // a piece going back to its slot
    bool bTouchEnabled = true;
    bool bGameOver = false;
    bool bComboActive = false;
    bool bPaused = false;
    int score = 0;
    int shownScore = 0;
    int placedCells = 0;
    int crushCells = 0;
    int lineCount = 0;
    vm::Vec2 scorePopupPos{};
    std::vector<std::vector<MosaroGameElement*>> crushList;
    float idleTime = 0;
    int rippleCount = 0;
    vm::TextAtlas* scoreLabel = nullptr;
    vm::TextAtlas* bestLabel = nullptr;
    vm::Armature* praiseArmature = nullptr;
    vm::Armature* recordArmature = nullptr;
    vm::Node* recordMask = nullptr;
    vm::Node* maskLayer = nullptr;
    vm::Node* guideNode = nullptr;         // the overlay as a child of this layer
    ISquareGuide* guideLayer = nullptr;    // the same overlay, as the turn flow asks it
    FishPond fishPond;                     // the two fish and the ripples

    // Rotates the sound of single-line clearings; shared by every square
    // board screen of the process.
    static int crushSoundCounter;
    // When set, makes and attaches the tutorial overlay in place of the
    // tutorial's own GuideLayer (tests attach stand-ins through it).
    static std::function<void(SquareGameLayer*)> guideFactory;

protected:
    SquareGameLayer() = default;
    // Saves the game when the screen goes away in the middle of one; called
    // by each mode's destructor, where its record hooks still work.
    void saveOnLeave();

    // ---- hooks of a mode ----
    virtual MosaroPendingTile* drawShape() = 0;
    // The shape for a stored (group, index) pair: the table's entry, or a
    // random draw for a pair that names no shape.
    virtual MosaroPendingTile* storedShape(int group, int index);
    virtual bool ownsDrawnShapes() const { return false; }
    virtual int ownerKind() const = 0;
    virtual int bestScore() const = 0;
    // Records `score` as the mode's best when greater.
    virtual void storeBestScore(int finalScore) = 0;
    virtual bool hasSavedGame() const = 0;
    // Resets the saved game of the mode (score 0) and stores all records.
    virtual void clearSavedGame() = 0;
    // Writes board, score, tray and extras into the mode's record.
    virtual void writeSavedGame() = 0;
    // Puts board and tray back from the mode's record (score already read).
    virtual void readSavedGame() = 0;
    // Nothing of a turn is still on its way besides the board's steps (an
    // energy flight, a combo): a save then holds the whole game, and the
    // record so far is kept with it.
    virtual bool extrasAtRest() const { return true; }
    // The bottle's exact content where the record keeps only its whole part.
    virtual std::optional<float> exactEnergy() const { return std::nullopt; }
    // The record so far the game on screen was resumed with (while it is read back).
    const RecordSoFar* resumedRecord() const { return resumedRecord_ ? &*resumedRecord_ : nullptr; }
    bool atRest() const { return boardSettled() && extrasAtRest(); }
    virtual int savedScore() const = 0;
    virtual void buildExtras() {}
    virtual void updateExtras(float) {}
    virtual void restartExtras() {}
    virtual void onLinesScheduled(int) {}
    // The line check found no line.
    virtual void onNoLines() {}
    virtual bool gameOverTestBlocked() const { return false; }
    // After a drop was accepted and the tray refilled (bomb counts its drops here).
    virtual void afterAcceptedDrop() {}
    // How far the score label moves towards the score in one frame.
    virtual int countUpStep(int gap) const;
    // The "no move" text before the game-over sequence.
    virtual void showNoMoveText();
    virtual bool noMoveTextSound() const { return true; }
    // Quarter turns a tray piece has had since it was drawn (the rotate screen).
    virtual int turnsOf(const MosaroPendingNode*) const { return 0; }
    // The game-over test found no piece that fits (the record is cleared).
    virtual void onNoPieceFits();
    virtual float scorePulseScale() const { return 1.02f; }
    virtual bool hasIdleShine() const { return true; }
    // The counter that rotates single-line clearing sounds.
    virtual int& clearingSoundCounter() { return crushSoundCounter; }
    // Seconds from the line check to the clearing; 0 or less clears at once.
    virtual float clearingDelay() const { return 0.05f; }
    // Whether a clearing wave starts at the cells of the piece just placed.
    virtual bool clearsFromPlacedPiece() const { return true; }
    virtual bool offersTutorial() const { return true; }
    virtual bool dimsBehindPause() const { return true; }

    // ---- shared pieces the modes' hooks use ----
    // Recreates every cell; `colors` (row-major, -1 empty) or all empty.
    // With `dropIn` the cells fall into place from above.
    void buildBoard(const int32_t* colors, bool dropIn);
    void writeBoard(int32_t* cells) const;
    void writeTray(STrayPair* tray) const;
    // The restore form of the tray from three stored pairs.
    void buildStoredTray(const STrayPair* tray);
    void buildNewTray();
    void setPieceOpacity(MosaroPendingNode* piece, int opacity);
    // `fn` after `seconds`, for the game on screen now only (see GameEpoch).
    void runAfter(float seconds, std::function<void()> fn);
    const GameEpoch& gameEpoch() const { return turns_.epoch(); }
    // A new game is on the board (new, restored or a tutorial step): the
    // steps of the one before are void and nothing is pending any more.
    void beginNewGame();
    // The game is over: bGameOver set for good, a new epoch for the game-over
    // sequence, and in one save the record cleared and the best raised.
    void decideGameOver();
    // Steps that change the board (line checks, clearings, the gravity fall)
    // count as unsettled from when they are scheduled until they are done.
    void beginUnsettled() { turns_.beginUnsettled(); }
    void endUnsettled() { turns_.endUnsettled(); }
    bool boardSettled() const { return turns_.settled(); }
    // Runs `fn` once no board step is pending (at once when none is).
    void runWhenSettled(std::function<void()> fn) { turns_.runWhenSettled(std::move(fn)); }
    int gameMode() const;
    // The square shape table, or null before it is loaded.
    static PendingTileManager* squareShapes();
    // Sends the movements (and with `frames` the frame events) of an
    // animation of this screen to animationEvent / onFrameEvent.
    void listenToMovements(vm::Armature* armature, bool frames);

private:
    void buildLayout(const screenparts::BoardScreenShape& shape);
    void placeBoardAndTray(const screenparts::BoardScreenShape& shape);
    // The window changed shape: everything placed again for it (see
    // BoardScreenRefit), the game going on.
    void refitToWindow();
    // The bottle beside the tray moved by `bottle`, the tray by `tray`
    // (classic and rotate move their bottle and what flies to it).
    virtual void shiftExtras(const vm::Vec2& bottle, const vm::Vec2& tray) {
        (void)bottle;
        (void)tray;
    }
    void buildTray(const std::function<MosaroPendingTile*(int)>& shapeFor, bool growIn);
    MosaroPendingNode* makePiece(MosaroPendingTile* shape);
    void clearTray();
    void removeAllCells();
    int selectedColor() const;
    // The full rows, top to bottom, then the full columns, left to right;
    // with `withMarks` the landing cells of the dragged piece count as filled.
    std::vector<std::vector<MosaroGameElement*>> fullLines(bool withMarks) const;
    // Marks every cell the drop covers as just placed and fills it on a fit.
    void settleMarkedCells(bool fit, int color);
    void acceptDrop(MosaroPendingNode* piece, float checkDelay);
    void clearCellStep(MosaroGameElement* cell, int serial, bool fromPivot);
    // Clears at once every cell a clearing under way has still to clear.
    void finishClearings();
    void showPraise(int lines);
    void openGameOverScreen();
    void lineCheckStep();
    void countUpScore();
    void idleShine(float dt);
    void scareFishNear(const vm::Vec2& p) { fishPond.scareFishNear(p); }

    TurnFlow turns_;
    GameDraws draws_;
    std::optional<RecordSoFar> resumedRecord_;
    bool saveAtRest_ = false;  // saved in the middle of a turn: again at its end
};
