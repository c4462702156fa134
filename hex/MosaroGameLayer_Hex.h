// MosaroGameLayer_Hex: the game screen of the hex mode. A board of 61
// hexagonal cells in a 10 x 10 table, a tray of three hex pieces, and the
// turn: pick a piece, drag it with a live preview, drop it, refill the tray,
// look for full lines in three directions, clear them cell by cell, score,
// praise, and test for game over. The game in progress is kept in the hex
// record (saved on pause, background and leaving). The rules themselves
// (lines, snapping, scores) come from the node-free hex/geometry.
// Depends on: engine (layers, sprites, actions, touch, ui, anim), core
// (GlobalEnv, GameLayerHooks, MosaroGameManager), hex pieces and cells,
// screens (pause, game-over, main menu), modes (the shared decoration).
#pragma once
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "core/GameDraws.h"
#include "core/GameLayerHooks.h"
#include "engine/scene/Layer.h"
#include "hex/HexBoardHooks.h"
#include "hex/geometry/HexMask.h"
#include "hex/geometry/HexTileMatrix.h"
#include "modes/FishPond.h"
#include "modes/TurnFlow.h"

namespace screenparts {
struct BoardScreenShape;
}

namespace vm {
class Armature;
class Sprite;
class Bone;
class TextAtlas;
class Touch;
class TouchEvent;
}  // namespace vm

class MosaroGameElement_Hex;
class MosaroPendingNode_Hex;
class MosaroPendingTile_Hex;

class MosaroGameLayer_Hex : public vm::ColorLayer,
                            public IHexBoard,
                            public IGameLayerHooks,
                            public IDialogOwner {
public:
    static constexpr int kTableSize = velmora::hex::kTableSize;
    static constexpr int kTrayPieces = 3;
    static constexpr int kOwnerKind = 4;  // the hex kind the dialogs know
    static constexpr float kTrayScale = 0.6f;
    static constexpr float kSlotSpacing = 220.8f;
    static constexpr float kSlotWidth = 160.0f;
    static constexpr float kSlotHeight = 138.0f;

    static MosaroGameLayer_Hex* create() { return vm::makeObject<MosaroGameLayer_Hex>(); }
    MosaroGameLayer_Hex();
    ~MosaroGameLayer_Hex() override;
    using vm::ColorLayer::init;
    bool init() override;
    // Paints the screen's fill itself: the layer's own colour stays white so
    // its fill does not tint everything drawn on it.
    void draw(vm::DrawContext& ctx, const vm::AffineTransform& world, uint8_t opacity, const vm::Color3B& color) override;
    static constexpr vm::Color4B kFill{32, 42, 54, 255};

    // ---- board geometry (IHexBoard) ----
    MosaroGameElement_Hex* cellAt(int row, int col) const override;
    bool getRowAndColByPoint(const vm::Vec2& point, int& row, int& col) override;
    vm::Vec2 getPointByRowCol(int row, int col) override;
    void resetTipsTiles() override;
    void showTipsTiles() override;
    void checkAndShowCrushTips();
    void resetCrushTips();

    // ---- the turn ----
    bool onTouchBegan(vm::Touch* touch, vm::TouchEvent* event);
    void onTouchMoved(vm::Touch* touch, vm::TouchEvent* event);
    void onTouchEnded(vm::Touch* touch, vm::TouchEvent* event);
    void fadeIn(MosaroPendingNode_Hex* piece, const vm::Vec2& p);
    void fadeOut(MosaroPendingNode_Hex* piece);
    void fadeReset() {}
    void removePendingNode(MosaroPendingNode_Hex* piece);
    void bornPendingNode();
    void resetAllPendingNode();
    void update(float dt) override;

    // ---- clearing and scoring ----
    void checkToCrush();
    void pushToCrushList(const std::vector<MosaroGameElement_Hex*>& line);
    void crushPendingTiles();
    void animScore(const vm::Vec2& p, int value);

    // ---- game over, saving, restoring ----
    void checkGameOver();
    void showGameOver();
    void showGameOverLayer() override;
    void saveMatrixData() override;
    void loadFromArchieve();
    void restart() override;

    // ---- buttons and events ----
    void enterBtnPrev(vm::Ref* sender, int phase);
    void enterBtnRefresh(vm::Ref* sender, int phase);
    void animationEvent(vm::Armature* armature, int movementType, const std::string& movementName);
    void onFrameEvent(vm::Bone* bone, const std::string& eventName, int originFrameIndex, int currentFrameIndex);

    // ---- decoration ----
    vm::Vec2 getRandomTargetPos() { return FishPond::randomTarget(); }
    static float getRotationToTarget(const vm::Vec2& from, const vm::Vec2& to) {
        return FishPond::rotationToTarget(from, to);
    }
    void fishRotateWithHighSpeed(vm::Armature* fish) { pond.fishRotateWithHighSpeed(fish); }
    void pushToFishList(vm::Armature* fish) { pond.pushToFishList(fish); }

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

    // The window changed shape: everything placed again for it (see
    // BoardScreenRefit), the game going on.
    void refitToWindow();
    void visit(vm::DrawContext& ctx) override;
    vm::Node* boardFrameNode() const { return nullptr; }
    // The slot rectangle of tray position i (0 left, 1 middle, 2 right).
    const vm::Rect& slotRect(int i) const { return slotRects[static_cast<size_t>(i)]; }
    vm::Vec2 slotCentre(int i) const;

    // ---- state ----
    // Only the 61 board cells exist; every other entry stays null. The cells
    // are children of boardNode (z-order 5), which also holds the tray panel.
    MosaroGameElement_Hex* board[kTableSize][kTableSize] = {};
    vm::Node* boardNode = nullptr;
    // The tray, left to right; the pieces are children of the layer.
    std::vector<MosaroPendingNode_Hex*> pendingNodes;
    MosaroPendingNode_Hex* selectedNode = nullptr;
    // The touch that lifted selectedNode; only compared, never followed.
    vm::Touch* activeTouch = nullptr;
    float originX = 0;
    float originY = 0;
    float trayX = 0;
    float trayY = 0;
    float trayPanelX = 0;  // centre x of the tray's panel
    vm::Sprite* trayPanel = nullptr;  // "YX_bottom.png" (null without it)
    vm::Node* bestIcon = nullptr;     // the star before bestLabel
    std::array<vm::Rect, kTrayPieces> slotRects{};
    float dragFloorY = 100.0f;
    bool bGameOver = false;
    int score = 0;
    int shownScore = 0;
    int placedCells = 0;
    int crushCells = 0;
    int lineCount = 0;
    vm::Vec2 scorePopupPos{};
    // The full lines of the last check, longest first.
    std::vector<std::vector<MosaroGameElement_Hex*>> crushList;
    vm::Armature* praiseArmature = nullptr;
    vm::Armature* recordArmature = nullptr;
    vm::TextAtlas* scoreLabel = nullptr;
    vm::TextAtlas* bestLabel = nullptr;
    FishPond pond;  // the fish and ripples behind the board

private:
    void buildLayout(const screenparts::BoardScreenShape& shape);
    void placeBoardAndTray(const screenparts::BoardScreenShape& shape);
    void buildBoardCells(const int* storedColors);
    // Builds the three tray pieces; `shapeFor(i)` gives the shape of slot i.
    void buildTray(const std::function<MosaroPendingTile_Hex*(int)>& shapeFor);
    void clearCellStep(MosaroGameElement_Hex* cell, int serial);
    void showPraise(int lines);
    void playCrushSound(int lines);
    void showNoMoveText();
    void openGameOverScreen();
    // `fn` after `seconds`, for the game on screen now only (see GameEpoch).
    void runAfter(float seconds, std::function<void()> fn);
    // A new or restored game is on the board: the steps of the one before are void.
    void beginNewGame();
    // No piece fits: bGameOver for good, a new epoch for the sequence, and in
    // one save the record cleared and the best raised.
    void decideGameOver();
    void lineCheckStep();

    TurnFlow turns_;
    GameDraws draws_;
    bool saveAtRest_ = false;  // saved in the middle of a turn: again at its end
    MosaroPendingNode_Hex* makePiece(MosaroPendingTile_Hex* tile);
    velmora::hex::HexMask coveredCells(bool withMarks) const;
    int selectedColor() const;
    void setPieceOpacity(MosaroPendingNode_Hex* piece, int opacity);
};
