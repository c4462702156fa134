// SquareGameLayer: building the screen, board geometry, the landing preview,
// buttons, the dialog mask, the tutorial overlay and animation events.
#include "modes/SquareGameLayer.h"

#include <algorithm>
#include <string>
#include <utility>

#include "core/GameRecorder.h"
#include "core/MosaroGameManager.h"
#include "core/platform/MosaroGlobalPlatform.h"
#include "engine/actions/Actions.h"
#include "engine/anim/Armature.h"
#include "engine/base/Log.h"
#include "engine/scene/BackdropSprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/TextAtlas.h"
#include "modes/BoardWells.h"
#include "modes/BoardScreenShape.h"
#include "modes/GameScreenParts.h"
#include "modes/SquareEffects.h"
#include "screens/DialogParts.h"
#include "screens/MosaroPauseLayer.h"
#include "screens/SceneChange.h"
#include "square/MosaroGameElement.h"
#include "square/MosaroPendingNode.h"
#include "tutorial/GuideLayer.h"

int SquareGameLayer::crushSoundCounter = 0;
std::function<void(SquareGameLayer*)> SquareGameLayer::guideFactory;

SquareGameLayer::~SquareGameLayer() = default;

// A finished game or one without points is not written, so leaving such a screen keeps whatever
// the mode's record already holds.
void SquareGameLayer::saveOnLeave() {
    if (!bGameOver && score > 0) saveMatrixData();
}

bool SquareGameLayer::init() {
    if (!initWithColor(vm::Color4B{39, 39, 41, 255})) return false;
    // Every cell starts open. cellAt answers null where the mask is 0 or less, so a position
    // closed in the mask drops out of the line checks and the preview.
    for (auto& row : boardMask) std::fill(std::begin(row), std::end(row), 1);
    for (auto& row : board) std::fill(std::begin(row), std::end(row), nullptr);
    vm::Director* director = vm::Director::getInstance();
    const vm::Size visible = director->getVisibleSize();
    const float w = visible.width, h = visible.height;

    screenparts::addGround(this, w, h);
    const screenparts::BoardScreenShape shape = screenparts::boardScreenShape(w, h);
    buildLayout(shape);

    boardNode = vm::Node::create();
    boardNode->setPosition(vm::Vec2(0, 0));
    addChild(boardNode, 5);
    // The board's frame and its empty wells do not move during play: one
    // still layer, under every block. (The tray's panel stays a picture of
    // its own: in the same layer the gap between the two would keep the
    // layer from hiding the ground under the tray's panel.)
    vm::Node* boardBack = vm::Node::create();
    boardBack->setStill(true);
    boardNode->addChild(boardBack, 1);
    boardFrame = vm::Sprite::create("YX_label02.png");
    // The tray's panel is made only when the frame's picture loads, so either pointer may stay
    // null and placeBoardAndTray tests each before moving it.
    if (boardFrame) {
        boardFrame->setAnchorPoint(vm::Vec2(0.5f, 1.0f));
        boardBack->addChild(boardFrame, 1);
        trayPanel = vm::Sprite::create("YX_bottom.png");
        if (trayPanel) boardNode->addChild(trayPanel, 1);
    }
    // The lambda reads the board array at the moment it is called, so cells created after this
    // line are found through it too. It bypasses cellAt, and so the mask as well.
    boardBack->addChild(BoardWells::create(kBoardSize, kBoardSize, [this](int r, int c) { return board[r][c]; }), 2);

    praiseArmature = vm::Armature::create("wenzi_4ge");
    if (praiseArmature) {
        praiseArmature->setVisible(false);
        addChild(praiseArmature, 41);
        listenToMovements(praiseArmature, false);
    }
    // Must follow the creation of frame, panel and praise, because it reads the frame's height and
    // positions all three. Until it has run, getPointByRowCol and slotCentre work from origins of
    // zero.
    placeBoardAndTray(shape);

    screenparts::listenToTouches(this);

    score = shownScore = 0;
    // The board and tray are placed by now, so a mode can position its extras from bottleX and
    // trayY.
    buildExtras();
    scheduleUpdate();
    // A missing "guide" key reads as 0, so a mode that offers the tutorial shows it until a
    // non-zero value has been stored.
    if (!offersTutorial() || vm::KeyValueStore::instance().getInt("guide", 0) != 0)
        showGameData();
    else
        showGuideLayer();

    runAfter(0.25f, [] { MosaroGlobalPlatform::playAd(true); });
    // Attached before the fish are made. The pond's movement events end in the virtual
    // animationEvent, where finished ripples are removed and counted down.
    fishPond.attach(this, [this](vm::Armature* a, vm::MovementEventType type, const std::string& name) {
        animationEvent(a, static_cast<int>(type), name);
    });
    fishPond.createFishes();
    MosaroGameManager::getInstance()->prepareFullAd();
    return true;
}

// Board, frame, tray and praise for `shape`. Portrait keeps the column the
// game was designed in; landscape centres the board's frame on the left at
// the window's middle height and the tray in the side column.
void SquareGameLayer::placeBoardAndTray(const screenparts::BoardScreenShape& shape) {
    const float w = shape.width, h = shape.height;
    float panelY = h * 0.2f + 10.0f;
    vm::Vec2 praiseAt(w * 0.5f, h * 0.5f + 25.0f);
    if (!shape.landscape) {
        // originX and originY are the centre of cell (0, 0), not the board's corner: 315 is 4.5
        // pitches of 70, half the way from the first cell centre to the last. At a width of 720,
        // column 0 lies at x = 45 and column 9 at 675.
        originX = w * 0.5f - 315.0f;
        // With the default shift of -5 and a height of 1280 this gives 870.4 - 5 + 210 - 35 =
        // 1040.4 for row 0, and row 9 lies 630 lower at 410.4.
        originY = h * 0.68f + originYShift + 210.0f - 35.0f;
        if (boardFrame) {
            // The frame hangs by its top edge from originY + 55, so the panel's position comes out
            // 115 below the frame's lower edge. Without a frame the value set at the top of the
            // method stays.
            panelY = originY - boardFrame->getContentSize().height - 60.0f;
            // Tall windows lower the tray by 0.3 of the height beyond 1280, but not under a fifth
            // of the height. At 1480 it moves down by 60 and stops at 296.
            if (h > 1350) panelY = std::max(panelY - (h - 1280.0f) * 0.3f, h * 0.2f);
        }
        trayX = w * 0.5f + trayXShift;
        bottleX = kPortraitBottleX;
    } else {
        originX = shape.boardX - 315.0f;
        originY = h * 0.5f + 315.0f + screenparts::kLandscapeSquareBoardRaise;
        panelY = screenparts::landscapeTrayY(h);
        trayX = shape.columnX + trayXShift;
        // Keeps the bottle as far from the column's centre as it is from the middle of a 720 wide
        // portrait screen: 72 - 360, so 288 to the left.
        bottleX = shape.columnX + kPortraitBottleX - 360.0f;
        praiseAt = vm::Vec2(shape.boardX, originY - 315.0f + 25.0f);
    }
    landscape = shape.landscape;
    // In portrait the floor is 50 up to a height of 1355; above that it rises with the height, for
    // example to 60 + 50 = 110 at 1480.
    dragFloorY = shape.landscape ? screenparts::kLandscapeDragFloorY : h > 1355 ? (h - 1280.0f) * 0.3f + 50.0f : 50.0f;
    trayPanelX = shape.columnX;
    trayY = panelY;
    if (boardFrame) boardFrame->setPosition(vm::Vec2(shape.boardX, originY + 55.0f));
    if (trayPanel) trayPanel->setPosition(vm::Vec2(trayPanelX, panelY));
    if (praiseArmature) praiseArmature->setPosition(praiseAt);
    // Comes last because slotCentre reads the trayX and trayY set above. At the default spacing
    // the centres are 2.7 x 70 = 189 apart, so the squares of 175 leave gaps of 14 and a point
    // falls in one slot at most.
    for (int i = 0; i < kTrayPieces; ++i)
        slotRects[static_cast<size_t>(i)] = vm::Rect::centred(slotCentre(i), vm::Size(kSlotSide, kSlotSide));
}

void SquareGameLayer::buildLayout(const screenparts::BoardScreenShape& shape) {
    const screenparts::GameLayout parts = screenparts::addGameLayout(
        this, shape, bestScore(), [this](vm::Ref* sender, int phase) { enterBtnPrev(sender, phase); },
        [this](vm::Ref* sender, int phase) { enterBtnRefresh(sender, phase); });
    scoreLabel = parts.scoreLabel;
    bestLabel = parts.bestLabel;
    bestIcon = parts.bestIcon;
}

void SquareGameLayer::runAfter(float seconds, std::function<void()> fn) { turns_.runAfter(this, seconds, std::move(fn)); }

int SquareGameLayer::gameMode() const { return MosaroGameManager::eCurGameMode; }

vm::Vec2 SquareGameLayer::slotCentre(int i) const {
    return {trayX + static_cast<float>(i - 1) * slotSpacing * kPitch, trayY};
}

// Takes the smaller of the layer's scale and the one at which the longer side just fills
// kTrayFaceSide. A five-long piece spans 350 at full size, so its limit is 165 / 350, about 0.47:
// a layer scale of 0.5 is cut to that, while the default 0.45 stays. A null piece or one without
// cells gets the layer's scale, which also avoids a division by zero.
float SquareGameLayer::trayScaleOf(const MosaroPendingNode* piece) const {
    if (!piece) return pieceTrayScale;
    const int longest = std::max(piece->rows, piece->cols);
    if (longest <= 0) return pieceTrayScale;
    return std::min(pieceTrayScale, kTrayFaceSide / (static_cast<float>(longest) * kPitch));
}

// Unlike slotRect, this accepts a slot outside the tray and answers a default rectangle for it.
vm::Rect SquareGameLayer::traySlotRect(int slot) const {
    if (slot < 0 || slot >= kTrayPieces) return vm::Rect();
    return slotRects[static_cast<size_t>(slot)];
}

// Checked against the present size of pendingNodes, not kTrayPieces, so asking while the tray
// holds fewer entries gives null.
MosaroPendingNode* SquareGameLayer::trayPiece(int slot) const {
    if (slot < 0 || static_cast<size_t>(slot) >= pendingNodes.size()) return nullptr;
    return pendingNodes[static_cast<size_t>(slot)];
}

// The armature must not be null. Both callbacks call virtual members, so a mode that overrides
// animationEvent or onFrameEvent receives these events too.
void SquareGameLayer::listenToMovements(vm::Armature* armature, bool frames) {
    armature->getAnimation()->setMovementEventCallFunc(
        [this](vm::Armature* a, vm::MovementEventType type, const std::string& name) {
            animationEvent(a, static_cast<int>(type), name);
        });
    if (frames)
        armature->getAnimation()->setFrameEventCallFunc(
            [this](vm::Bone* bone, const std::string& name, int origin, int current) {
                onFrameEvent(bone, name, origin, current);
            });
}

// ---- board geometry ----

MosaroGameElement* SquareGameLayer::cellAt(int row, int col) const {
    if (row < 0 || row >= kBoardSize || col < 0 || col >= kBoardSize) return nullptr;
    if (boardMask[row][col] <= 0) return nullptr;
    return board[row][col];
}

vm::Vec2 SquareGameLayer::getPointByRowCol(int row, int col) {
    return {originX + static_cast<float>(col) * kPitch, originY - static_cast<float>(row) * kPitch};
}

bool SquareGameLayer::getRowAndColByPoint(const vm::Vec2& point, int& row, int& col) {
    // Only a starting guess, since the origin is a cell centre and the cast cuts towards zero: a
    // point 60 to the right of column 0 gives 0, though column 1 is just 10 away. findNearestCell
    // makes the final choice within kSnapDistance.
    row = static_cast<int>((originY - point.y) / kPitch);
    col = static_cast<int>((point.x - originX) / kPitch);
    return velmora::square::findNearestCell(*this, point, kSnapDistance, row, col);
}

// ---- landing preview ----

int SquareGameLayer::selectedColor() const {
    return selectedNode && selectedNode->tile ? selectedNode->tile->group : -1;
}

// Filled cells are passed over, so wiping the preview never touches the colour of a block that
// lies on the board.
void SquareGameLayer::resetTipsTiles() {
    for (int r = 0; r < kBoardSize; ++r)
        for (int c = 0; c < kBoardSize; ++c) {
            MosaroGameElement* cell = cellAt(r, c);
            if (!cell || cell->isFilled) continue;
            cell->isMarked = false;
            cell->setMyColor(-1);
        }
}

void SquareGameLayer::showTipsTiles() {
    const int color = selectedColor();
    for (int r = 0; r < kBoardSize; ++r)
        for (int c = 0; c < kBoardSize; ++c) {
            MosaroGameElement* cell = cellAt(r, c);
            if (!cell || !cell->isMarked) continue;
            cell->setMyColor(color);
            cell->setChildOpacity(160);
            cell->showTipsTile(160);
        }
}

// Works on what cellAt returns, so a row or column with closed positions is full once its
// remaining cells are. The scan of a line stops at its first unfilled cell.
std::vector<std::vector<MosaroGameElement*>> SquareGameLayer::fullLines(bool withMarks) const {
    std::vector<std::vector<MosaroGameElement*>> lines;
    auto gather = [&](bool byRow) {
        for (int a = 0; a < kBoardSize; ++a) {
            std::vector<MosaroGameElement*> line;
            bool full = true;
            for (int b = 0; b < kBoardSize && full; ++b) {
                MosaroGameElement* cell = byRow ? cellAt(a, b) : cellAt(b, a);
                if (!cell) continue;
                if (cell->isFilled || (withMarks && cell->isMarked))
                    line.push_back(cell);
                else
                    full = false;
            }
            // A line with no cells at all never meets an unfilled one and would pass as full,
            // hence the test for empty.
            if (full && !line.empty()) lines.push_back(std::move(line));
        }
    };
    // Rows come before columns, and a cell where a full row and a full column cross is in both
    // lines. Whoever walks the result meets that cell twice.
    gather(true);
    gather(false);
    return lines;
}

// The marks of the dragged piece must be set before this call, because they count as filled here.
// With nothing held the colour passed is -1.
void SquareGameLayer::checkAndShowCrushTips() {
    const int color = selectedColor();
    for (const auto& line : fullLines(true))
        for (MosaroGameElement* cell : line) cell->showCrushTips(color);
}

void SquareGameLayer::resetCrushTips() {
    for (int r = 0; r < kBoardSize; ++r)
        for (int c = 0; c < kBoardSize; ++c)
            if (MosaroGameElement* cell = cellAt(r, c); cell && cell->isTipShown && !cell->isCrushing)
                cell->hideCrushTips();
}

// ---- buttons and the dialog mask ----

void SquareGameLayer::enterBtnPrev(vm::Ref*, int phase) {
    if (phase != vm::touchphase::kEnded) return;
    MosaroGameManager::playSoundEffect("anniu.mp3");
    screens::goToMainMenu();
}

void SquareGameLayer::enterBtnRefresh(vm::Ref*, int phase) {
    if (phase != vm::touchphase::kEnded || bGameOver) return;
    MosaroGameManager::playSoundEffect("anniu.mp3");
    bPaused = true;
    gamerecord::paused();
    // Saved before the dialog is opened, so the state written is that of the moment of the pause,
    // whatever is chosen there.
    saveMatrixData();
    if (MosaroPauseLayer* pause = MosaroPauseLayer::create()) {
        pause->setOwner(this, ownerKind());
        pause->setPosition(vm::Vec2(0, 0));
        addChild(pause, screens::kDialogZ);
    }
    if (dimsBehindPause()) showLayerMask();
}

void SquareGameLayer::showLayerMask() {
    if (maskLayer) return;
    // Over everything the window shows, beside a centred game too, and
    // again after each resize.
    maskLayer = vm::BackdropLayer::create(vm::Color4B{0, 0, 0, 160});
    if (!maskLayer) return;
    addChild(maskLayer, screens::kDialogMaskZ);
}

// The pointer doubles as the sign that a mask is up: showLayerMask adds none while it is set, so
// it has to be cleared along with the removal. Calling this without a mask does nothing, which
// suits modes that do not dim.
void SquareGameLayer::hideLayerMask() {
    if (!maskLayer) return;
    maskLayer->removeFromParent();
    maskLayer = nullptr;
}

void SquareGameLayer::onPauseDialogClosed() {
    bPaused = false;
    hideLayerMask();
}

// ---- tutorial overlay ----

void SquareGameLayer::showGuideLayer() {
    if (guideLayer) return;
    if (guideFactory) {
        guideFactory(this);
    } else if (GuideLayer* overlay = GuideLayer::create()) {
        // Attached before its first step loads, so that step finds it.
        attachGuide(overlay, overlay);
        overlay->setOwner(this);
        overlay->Init();
        overlay->LoadLayout();
    }
    // guideLayer is set through attachGuide, so it tells whether the factory or the built-in
    // overlay took hold. If neither did, a normal game must be started here, because init called
    // this method in place of showGameData.
    if (guideLayer) return;
    vm::logInfo("square game: the tutorial overlay could not be made, starting a normal game");
    showGameData();
}

// Both arguments name the same overlay, once as a node and once as the interface the turn asks. A
// different earlier overlay is removed first, while attaching the same node again leaves it in
// place. A node that already has a parent is not added a second time.
void SquareGameLayer::attachGuide(vm::Node* overlayNode, ISquareGuide* overlay) {
    if (guideNode && guideNode != overlayNode) guideNode->removeFromParent();
    guideNode = overlayNode;
    guideLayer = overlay;
    if (guideNode && !guideNode->getParent()) addChild(guideNode, 1000);
}

bool SquareGameLayer::praiseShowing() const { return praiseArmature && praiseArmature->isVisible(); }

void SquareGameLayer::holdGuide(bool held) {
    if (guideLayer) guideLayer->setHeld(held);
}

void SquareGameLayer::hideGuideLayer() {
    if (guideNode) guideNode->removeFromParent();
    guideNode = nullptr;
    guideLayer = nullptr;
}

// ---- animation events ----

void SquareGameLayer::animationEvent(vm::Armature* armature, int movementType, const std::string& name) {
    // Only the end of a movement matters here, and the movement's name selects what follows. Names
    // not listed below have no effect.
    if (movementType != static_cast<int>(vm::MovementEventType::COMPLETE) || !armature) return;
    if (name == "lianyianim1" || name == "lianyianim2") {
        armature->removeFromParent();
        --rippleCount;
    } else if (name == "wenzi_good" || name == "wenzi_great" || name == "wenzi_incredible" ||
               name == "wenzi_perfect") {
        // The praise armature is hidden, not removed, because one instance made in init serves the
        // whole screen and praiseShowing reads its visibility.
        armature->setVisible(false);
    } else if (name == "wenzinomove_cn" || name == "wenzinomove_en") {
        // The end of the "no move" text is what leads on to showGameOver, so that step waits until
        // the animation has played out.
        armature->setVisible(false);
        showGameOver();
    } else if (name == "jilu_jilu_zhongwen" || name == "jilu_yingwen") {
        // The member is cleared before the removal, which may destroy the armature, so no pointer
        // to it is left behind. The mask behind it goes at the same time.
        if (armature == recordArmature) recordArmature = nullptr;
        armature->removeFromParent();
        if (recordMask) {
            recordMask->removeFromParent();
            recordMask = nullptr;
        }
    }
}

// ---- decoration ----

vm::Vec2 SquareGameLayer::getRandomTargetPos() { return FishPond::randomTarget(); }

float SquareGameLayer::getRotationToTarget(const vm::Vec2& from, const vm::Vec2& to) {
    return FishPond::rotationToTarget(from, to);
}

void SquareGameLayer::fishRotateWithHighSpeed(vm::Armature* fish) { fishPond.fishRotateWithHighSpeed(fish); }

void SquareGameLayer::pushToFishList(vm::Armature* fish) { fishPond.pushToFishList(fish); }

// Reached only from armatures registered with `frames` set in listenToMovements; the sound is tied
// to a frame of the animation rather than to a timer.
void SquareGameLayer::onFrameEvent(vm::Bone*, const std::string& eventName, int, int) {
    if (eventName == "snd_zaxia") MosaroGameManager::playSoundEffect("bs_zaxia.mp3");
}
