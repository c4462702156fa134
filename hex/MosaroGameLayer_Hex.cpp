// MosaroGameLayer_Hex: building the screen, board geometry, the landing
// preview, buttons and animation events.
#include "hex/MosaroGameLayer_Hex.h"

#include <algorithm>
#include <string>

#include "core/GameRecorder.h"
#include "core/GlobalEnv.h"
#include "core/MosaroGameManager.h"
#include "engine/actions/Actions.h"
#include "engine/anim/Armature.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextAtlas.h"
#include "core/platform/MosaroGlobalPlatform.h"
#include "hex/MosaroGameElement_Hex.h"
#include "hex/MosaroPendingNode_Hex.h"
#include "hex/geometry/HexCoords.h"
#include "hex/geometry/HexLines.h"
#include "modes/BoardScreenShape.h"
#include "modes/GameScreenParts.h"
#include "screens/MosaroMainMenuLayer.h"
#include "screens/DialogParts.h"
#include "screens/MosaroPauseLayer.h"
#include "screens/SceneChange.h"

namespace hx = velmora::hex;

// Runs the hex game screen and acts as the live board that pieces reach through gEnv. init builds
// the scenery, measures the layout, places board and tray from it, then resumes a saved game or
// starts a new one. While a piece is dragged, marks on the shared cells drive the landing preview
// and the tint of lines about to clear. Button phases and finished animations come back as
// callbacks that leave, pause, hide praise or show the game-over view.
MosaroGameLayer_Hex::MosaroGameLayer_Hex() { gEnvObj.hexLayer.set(this); }

// Saves only an unfinished game with points, so a finished or scoreless one is not written here.
// enterBtnPrev saves nothing itself and relies on this.
MosaroGameLayer_Hex::~MosaroGameLayer_Hex() {
    gEnvObj.hexLayer.clearIf(this);
    if (!bGameOver && score > 0) saveMatrixData();
}

bool MosaroGameLayer_Hex::init() {
    if (!initWithColor(vm::Color4B{255, 255, 255, 255})) return false;
    // Entries without a board cell stay null for good, which is why the loops below test each
    // pointer before using it.
    for (auto& row : board) std::fill(std::begin(row), std::end(row), nullptr);
    const vm::Size visible = vm::Director::getInstance()->getVisibleSize();
    const float w = visible.width, h = visible.height;

    screenparts::addGround(this, w, h);
    const screenparts::BoardScreenShape shape = screenparts::boardScreenShape(w, h);
    buildLayout(shape);

    boardNode = vm::Node::create();
    boardNode->setPosition(vm::Vec2(0, 0));
    addChild(boardNode, 5);
    trayPanel = vm::Sprite::create("YX_bottom.png");
    if (trayPanel) boardNode->addChild(trayPanel, 1);
    praiseArmature = vm::Armature::create("wenzi_4ge");
    if (praiseArmature) {
        praiseArmature->setVisible(false);
        addChild(praiseArmature, 41);
        praiseArmature->getAnimation()->setMovementEventCallFunc(
            [this](vm::Armature* a, vm::MovementEventType type, const std::string& name) {
                animationEvent(a, static_cast<int>(type), name);
            });
    }
    // Runs after the tray panel and praise armature are made, since it positions both; either may
    // be null if its resource did not load.
    placeBoardAndTray(shape);

    screenparts::listenToTouches(this);

    score = shownScore = 0;
    scheduleUpdate();
    // A replay starts from restart() even when a valid save exists, so the saved board cannot
    // alter it.
    if (MosaroGameManager::validHexModeMatrixData() && !gamerecord::replaying())
        loadFromArchieve();
    else
        restart();

    runAfter(0.25f, [] { MosaroGlobalPlatform::playAd(true); });
    pond.attach(this, [this](vm::Armature* a, vm::MovementEventType type, const std::string& name) {
        animationEvent(a, static_cast<int>(type), name);
    });
    pond.createFishes();
    MosaroGameManager::getInstance()->prepareFullAd();
    return true;
}

void MosaroGameLayer_Hex::draw(vm::DrawContext& ctx, const vm::AffineTransform& world, uint8_t opacity,
                               const vm::Color3B& color) {
    // Multiplies two 0-255 values as fractions, in unsigned so the product fits: 128 and 128 give
    // 16384 / 255 = 64, and 255 leaves the other value unchanged.
    auto scaled = [](unsigned a, unsigned b) { return static_cast<uint8_t>(a * b / 255); };
    const vm::Color3B fill{scaled(color.r, kFill.r), scaled(color.g, kFill.g), scaled(color.b, kFill.b)};
    vm::ColorLayer::draw(ctx, world, scaled(opacity, kFill.a), fill);
}

// Board origin, tray and praise for `shape`: the designed column in
// portrait; in landscape the hexagon centred on the left at the window's
// middle height and the tray in the side column.
void MosaroGameLayer_Hex::placeBoardAndTray(const screenparts::BoardScreenShape& shape) {
    const float w = shape.width, h = shape.height;
    vm::Vec2 origin = hx::boardOrigin(w, h);
    vm::Vec2 praiseAt(w * 0.5f, h * 0.65f);
    if (!shape.landscape) {
        trayY = origin.y - 621.0f - 100.0f;
        // Tall screens push the tray lower, but not below a fifth of the height. At h = 1400 it is
        // origin.y - 721 - 36, or 280 if that is higher.
        if (h > 1350) trayY = std::max(origin.y - 721.0f - (h - 1280.0f) * 0.3f, h * 0.2f);
    } else {
        // Row 4, the middle one, at half height; the nine-cell row centred.
        origin = vm::Vec2(shape.boardX - 320.0f, h * 0.5f + 4 * 69.0f);
        trayY = screenparts::landscapeTrayY(h);
        praiseAt = vm::Vec2(shape.boardX, h * 0.5f);
    }
    originX = origin.x;
    originY = origin.y;
    // Portrait switches at 1355 here, not at the 1350 used for trayY. At h = 1400 the floor is 36
    // + 70 = 106; at 1355 or less it is 100.
    dragFloorY = shape.landscape ? screenparts::kLandscapeDragFloorY : h > 1355 ? (h - 1280.0f) * 0.3f + 70.0f : 100.0f;
    trayX = trayPanelX = shape.columnX;
    if (trayPanel) trayPanel->setPosition(vm::Vec2(trayPanelX, trayY));
    if (praiseArmature) praiseArmature->setPosition(praiseAt);
    // Must come after trayX and trayY are set, because slotCentre reads both.
    for (int i = 0; i < kTrayPieces; ++i)
        slotRects[static_cast<size_t>(i)] = vm::Rect::centred(slotCentre(i), vm::Size(kSlotWidth, kSlotHeight));
}

void MosaroGameLayer_Hex::buildLayout(const screenparts::BoardScreenShape& shape) {
    const screenparts::GameLayout parts = screenparts::addGameLayout(
        this, shape, MosaroGameManager::playerDataV2.hexMaxScore, [this](vm::Ref* sender, int phase) { enterBtnPrev(sender, phase); },
        [this](vm::Ref* sender, int phase) { enterBtnRefresh(sender, phase); });
    scoreLabel = parts.scoreLabel;
    bestLabel = parts.bestLabel;
    bestIcon = parts.bestIcon;
}

void MosaroGameLayer_Hex::runAfter(float seconds, std::function<void()> fn) { turns_.runAfter(this, seconds, std::move(fn)); }

// Slot 1 sits on trayX itself; slot 0 is one kSlotSpacing to its left and slot 2 one to its right.
vm::Vec2 MosaroGameLayer_Hex::slotCentre(int i) const {
    return {trayX + static_cast<float>(i - 1) * kSlotSpacing, trayY};
}

// ---- board geometry ----

MosaroGameElement_Hex* MosaroGameLayer_Hex::cellAt(int row, int col) const {
    // The range check comes before the indexing, so callers may pass neighbours off the table and
    // test only for null.
    if (row < 0 || row >= kTableSize || col < 0 || col >= kTableSize) return nullptr;
    return board[row][col];
}

// Measures from originX and originY, so results are meaningful only once placeBoardAndTray has
// run. Row and col are written even when the result is false.
bool MosaroGameLayer_Hex::getRowAndColByPoint(const vm::Vec2& point, int& row, int& col) {
    const hx::NearestCell nearest = hx::nearestCell(vm::Vec2(originX, originY), point);
    row = nearest.row;
    col = nearest.col;
    return nearest.found;
}

vm::Vec2 MosaroGameLayer_Hex::getPointByRowCol(int row, int col) {
    return hx::cellCentre(vm::Vec2(originX, originY), row, col);
}

// ---- landing preview ----

int MosaroGameLayer_Hex::selectedColor() const { return selectedNode ? selectedNode->colorIndex() : -1; }

// With marks included, the mask shows the board as if the dragged piece had already landed.
hx::HexMask MosaroGameLayer_Hex::coveredCells(bool withMarks) const {
    hx::HexMask covered;
    for (int r = 0; r < hx::kGridSize; ++r)
        for (int c = 0; c < hx::kGridSize; ++c)
            if (const MosaroGameElement_Hex* cell = board[r][c])
                if (cell->isFilled || (withMarks && cell->isMarked)) covered.set(hx::hexBit(r, c));
    return covered;
}

void MosaroGameLayer_Hex::resetTipsTiles() {
    for (int r = 0; r < hx::kGridSize; ++r)
        for (int c = 0; c < hx::kGridSize; ++c) {
            MosaroGameElement_Hex* cell = board[r][c];
            // Filled cells are skipped so that clearing the preview does not wipe placed blocks.
            if (!cell || cell->isFilled) continue;
            cell->isMarked = false;
            cell->setMyColor(-1);
            // Undoes the 160 opacity that showTipsTiles gave the cell.
            cell->setOpacity(255);
        }
}

void MosaroGameLayer_Hex::showTipsTiles() {
    const int color = selectedColor();
    // With no piece selected the colour is -1, which would strip the marked cells' pictures
    // instead of previewing them.
    if (color < 0) return;
    for (int r = 0; r < hx::kGridSize; ++r)
        for (int c = 0; c < hx::kGridSize; ++c) {
            MosaroGameElement_Hex* cell = board[r][c];
            if (!cell || !cell->isMarked) continue;
            cell->setMyColor(color);
            cell->setOpacity(160);
            // Follows setMyColor because the shadow exists only while the cell holds a colour.
            cell->showTipsTile(160);
        }
}

void MosaroGameLayer_Hex::resetCrushTips() {
    for (int r = 0; r < hx::kGridSize; ++r)
        for (int c = 0; c < hx::kGridSize; ++c)
            if (MosaroGameElement_Hex* cell = board[r][c]; cell && cell->isTipShown) cell->hideCrushTips();
}

void MosaroGameLayer_Hex::checkAndShowCrushTips() {
    // Counting marked cells finds the lines this drop would complete. Tints from an earlier
    // position are not removed here; that is resetCrushTips' job.
    const uint32_t full = hx::findFullLines(coveredCells(true));
    if (!full) return;
    const int color = selectedColor();
    const auto& lines = hx::hexLines();
    for (int id = 0; id < hx::kLineCount; ++id) {
        if (!(full & (uint32_t{1} << id))) continue;
        for (const hx::HexCoord& at : lines[static_cast<size_t>(id)])
            if (MosaroGameElement_Hex* cell = board[at.row][at.col]) cell->showCrushTips(color);
    }
}

// ---- buttons ----

void MosaroGameLayer_Hex::enterBtnPrev(vm::Ref*, int phase) {
    if (phase != vm::touchphase::kEnded) return;
    MosaroGameManager::playSoundEffect("fk_button_tongyong.mp3");
    screens::replaceAtOnce(MosaroMainMenuLayer::create(), screens::kMainMenuTag);
}

void MosaroGameLayer_Hex::enterBtnRefresh(vm::Ref*, int phase) {
    // After game over the button is ignored, so a finished game is neither paused nor saved from
    // here.
    if (phase != vm::touchphase::kEnded || bGameOver) return;
    MosaroGameManager::playSoundEffect("anniu.mp3");
    gamerecord::paused();
    // Saved before the dialog is made, so progress is stored even if the pause layer cannot be
    // created.
    saveMatrixData();
    MosaroPauseLayer* pause = MosaroPauseLayer::create();
    if (!pause) return;
    pause->setOwner(this, kOwnerKind);
    pause->setPosition(vm::Vec2(0, 0));
    addChild(pause, screens::kDialogZ);
}

// ---- animation events ----

void MosaroGameLayer_Hex::animationEvent(vm::Armature* armature, int movementType, const std::string& name) {
    // Other movement events, such as a start, are ignored; acting on them would cut the animation
    // short.
    if (movementType != static_cast<int>(vm::MovementEventType::COMPLETE) || !armature) return;
    if (name == "jilu_jilu_zhongwen" || name == "jilu_yingwen") {
        // The member is cleared before removal, which may destroy the armature, so it is not left
        // dangling. Another armature playing the same movement leaves it alone.
        if (armature == recordArmature) recordArmature = nullptr;
        armature->removeFromParent();
    } else if (name == "wenzinomove_cn" || name == "wenzinomove_en") {
        armature->setVisible(false);
        // The game-over view waits for the closing text animation to finish.
        showGameOver();
    } else if (name == "wenzi_good" || name == "wenzi_great" || name == "wenzi_incredible" ||
               name == "wenzi_perfect") {
        // Hidden rather than removed, because init makes the praise armature once and it is shown
        // again for later praise.
        armature->setVisible(false);
    } else if (name == "lianyianim1" || name == "lianyianim2") {
        armature->removeFromParent();
    }
}

void MosaroGameLayer_Hex::onFrameEvent(vm::Bone*, const std::string& eventName, int, int) {
    // Tied to a named animation frame, so the sound stays in step with the picture; other frame
    // events do nothing.
    if (eventName == "snd_zaxia") MosaroGameManager::playSoundEffect("bs_zaxia.mp3");
}
