// SquareGameLayer: the game-over test and sequence, saving, restoring, a new
// game and loading a tutorial step.
#include <algorithm>
#include <functional>
#include <string>
#include <utility>

#include "core/GameRecorder.h"
#include "core/SavedGameRecord.h"
#include "core/GameEvents.h"
#include "core/MosaroGameManager.h"
#include "core/platform/MosaroGlobalPlatform.h"
#include "engine/actions/Actions.h"
#include "engine/anim/Armature.h"
#include "engine/scene/BackdropSprite.h"
#include "engine/scene/Director.h"
#include "engine/ui/TextAtlas.h"
#include "modes/SquareEffects.h"
#include "modes/SquareGameLayer.h"
#include "modes/TileFadeOutMatrix.h"
#include "screens/MosaroOverLayer.h"
#include "square/MosaroGameElement.h"
#include "square/MosaroPendingNode.h"
#include "square/SquareEvents.h"
#include "square/shapes/MosaroPendingTile.h"

// Ends and starts games on the square board: it tests whether a tray piece still fits, plays the
// closing sequence, and rebuilds board and tray for a new, restored or tutorial game. The ending
// is a chain of delayed steps from checkGameOver to openGameOverScreen, each scheduling or calling
// the next. The score and record are settled in decideGameOver, before the first delay, so the
// later steps only display them. The starting paths call beginNewGame before they rebuild
// anything, and set bGameOver to false once board and tray are in place.
void SquareGameLayer::setPieceOpacity(MosaroPendingNode* piece, int opacity) {
    const auto o = static_cast<uint8_t>(std::clamp(opacity, 0, 255));
    for (vm::Node* cell : piece->getChildren()) {
        if (cell->getLocalZOrder() != kPieceCellZ) continue;
        cell->setOpacity(o);
        for (vm::Node* part : cell->getChildren()) part->setOpacity(o);
    }
}

// Tries each tray piece against the board and dims those that fit nowhere. If only the second of
// three fits, the first and third are dimmed and play goes on. An empty tray counts as nothing
// fitting, so the tray must be filled before this runs.
void SquareGameLayer::checkGameOver() {
    // Judged once per game and on a settled board only: a clearing, line
    // check or fall still pending ends with a test of its own.
    if (bGameOver || !boardSettled() || gameOverTestBlocked()) return;
    bool anyFits = false;
    for (MosaroPendingNode* piece : pendingNodes) {
        // Tested on its own line, not inside the ||, so that a piece after the first fitting one
        // still gets its own trial and opacity.
        const bool fits = !piece->noMatchTiles(this);
        anyFits = anyFits || fits;
        setPieceOpacity(piece, fits ? 255 : kDimmedOpacity);
    }
    // The trials leave their marks on the free cells.
    resetTipsTiles();
    if (anyFits) return;
    decideGameOver();
    onNoPieceFits();
}

void SquareGameLayer::decideGameOver() {
    if (!turns_.decideGameOver(score, bestScore(), [this] {
            clearSavedGame();
            storeBestScore(score);
        }))
        return;
    bGameOver = true;
    // A game ended while a clearing runs (a bomb going off) ends on the
    // board that clearing leaves: its steps belong to the game that was.
    finishClearings();
    // The record and the best are stored: the game's end is told now.
    squareevents::gameOver(*this, ownerKind(), score, bestScore(), pendingNodes);
}

void SquareGameLayer::beginNewGame() {
    turns_.beginNewGame();
    bComboActive = false;
    // Lines found on the board of the game before must not reach the new one.
    crushList.clear();
}

void SquareGameLayer::onNoPieceFits() {
    runAfter(0.36f, [this] { showNoMoveText(); });
}

void SquareGameLayer::showNoMoveText() {
    const char* movement = MosaroGlobalPlatform::isZh() != 0 ? "wenzinomove_cn" : "wenzinomove_en";
    if (noMoveTextSound()) MosaroGameManager::playSoundEffect("meiyouyidongfangkuai.mp3");
    // Without the text the sequence goes on at once instead of waiting for a
    // movement that never ends.
    if (!praiseArmature || !praiseArmature->getAnimation()->hasMovement(movement)) {
        showGameOver();
        return;
    }
    praiseArmature->setVisible(true);
    praiseArmature->getAnimation()->play(movement, 0);
}

void SquareGameLayer::showGameOver() {
    MosaroGameManager::playSoundEffect("gameover.mp3");
    // The record and the best were stored when the game was decided.
    MosaroGameManager::TotalScore = score;
    std::vector<MosaroGameElement*> filled;
    for (int r = 0; r < kBoardSize; ++r)
        for (int c = 0; c < kBoardSize; ++c)
            if (MosaroGameElement* cell = cellAt(r, c); cell && cell->isFilled) filled.push_back(cell);
    std::stable_sort(filled.begin(), filled.end(), [](const MosaroGameElement* a, const MosaroGameElement* b) {
        return TileFadeOutMatrix[static_cast<size_t>(a->row * 10 + a->col)] <
               TileFadeOutMatrix[static_cast<size_t>(b->row * 10 + b->col)];
    });
    for (size_t i = 0; i < filled.size(); ++i) filled[i]->runFadeAction(0.1f + 0.05f * static_cast<float>(i));
    runAfter(0.1f + 0.05f * static_cast<float>(filled.size()) + 0.36f, [this] { showRecordOrAds(); });
}

void SquareGameLayer::showRecordOrAds() {
    runAfter(0.36f, [this] {
        if (MosaroGameManager::bReceiveInterstitialAds) {
            turns_.awaitAdvert();
            MosaroGameManager::getInstance()->playFullAd();
        } else
            showGameOverLayer();
    });
}

void SquareGameLayer::showGameOverLayer() {
    if (!MosaroGameManager::bNewRecord) {
        runAfter(0.36f, [this] { openGameOverScreen(); });
        return;
    }
    const vm::Size visible = vm::Director::getInstance()->getVisibleSize();
    const float w = visible.width, h = visible.height;
    runAfter(0.36f, [this, w, h] {
        recordArmature = vm::Armature::create("new_jilu");
        if (recordArmature) {
            recordArmature->setPosition(vm::Vec2(w * 0.5f + 20, h * 0.5f - 100));
            recordArmature->setScale(0.88f);
            addChild(recordArmature, screens::kRecordZ);
            listenToMovements(recordArmature, true);
            recordArmature->getAnimation()->play(
                MosaroGlobalPlatform::isZh() != 0 ? "jilu_jilu_zhongwen" : "jilu_yingwen", 0);
        }
        if (!recordMask) {
            recordMask = vm::BackdropLayer::create(vm::Color4B{0, 0, 0, 150});
            if (recordMask) addChild(recordMask, screens::kRecordMaskZ);
        }
        MosaroGameManager::playSoundEffect("xinjilu.mp3");
        runAfter(1.0f, [this, w, h] {
            squarefx::addBurst(this, "yanhualizi1.plist", vm::Vec2(w * 0.5f, h * 0.6f), screens::kRecordZ);
            runAfter(1.8f, [this] { openGameOverScreen(); });
        });
    });
}

void SquareGameLayer::openGameOverScreen() {
    MosaroOverLayer* over = MosaroOverLayer::create();
    if (!over) return;
    over->setOwner(this, ownerKind());
    addChild(over, screens::kDialogZ);
}

// ---- saving and restoring ----

void SquareGameLayer::writeBoard(int32_t* cells) const {
    // Row-major, the same index buildBoard reads: on a board 10 wide, row 2, column 3 goes to
    // entry 23. A hole in the board and an empty cell are both written as kEmptyCell, so the
    // caller's array needs room for the whole square.
    for (int r = 0; r < kBoardSize; ++r)
        for (int c = 0; c < kBoardSize; ++c) {
            const MosaroGameElement* cell = cellAt(r, c);
            cells[r * kBoardSize + c] = cell && cell->isFilled ? cell->colorIndex : kEmptyCell;
        }
}

void SquareGameLayer::writeTray(STrayPair* tray) const {
    // A short tray leaves the caller's array untouched, as does a piece without a tile for its own
    // entry, so the caller must fill in defaults first.
    if (pendingNodes.size() < static_cast<size_t>(kTrayPieces)) return;
    for (int i = 0; i < kTrayPieces; ++i)
        if (const MosaroPendingTile* tile = pendingNodes[static_cast<size_t>(i)]->tile)
            tray[i] = STrayPair{tile->group, tile->index};
}

void SquareGameLayer::saveMatrixData() {
    // The tutorial's board is not the player's game: saving it would
    // overwrite the game they have in progress.
    if (guideLayer || gamerecord::replaying()) return;
    draws_.stage(ownerKind());
    saveAtRest_ = !savedrecord::stage(this, ownerKind(), score, atRest(), exactEnergy());
    writeSavedGame();
}

void SquareGameLayer::showGameData() {
    if (hasSavedGame() && !gamerecord::replaying())
        loadFromArchieve();
    else
        restart();
}

void SquareGameLayer::loadFromArchieve() {
    saveAtRest_ = false;
    gameevents::score(ownerKind(), score, savedScore());
    score = shownScore = savedScore();
    if (scoreLabel) scoreLabel->setString(std::to_string(score));
    if (bestLabel) bestLabel->setString(std::to_string(bestScore()));
    beginNewGame();
    draws_.resume(ownerKind());
    gamerecord::abandoned();
    resumedRecord_ = savedrecord::take(ownerKind(), draws_.seed(), score);
    readSavedGame();
    // Recording goes on once the board is back (putting it back is no move).
    if (resumedRecord_) gamerecord::resumedFrom(this, *resumedRecord_);
    resumedRecord_.reset();
    bGameOver = false;
    // A restored game may have no move left: the test decides it as after a turn.
    runAfter(0.4f, [this] { checkGameOver(); });
}

void SquareGameLayer::removeAllCells() {
    // Lines found on the old board must not reach cells that are gone.
    crushList.clear();
    for (auto& row : board)
        for (MosaroGameElement*& cell : row)
            if (cell) {
                cell->removeFromParent();
                cell = nullptr;
            }
}

// Null colours give an empty board. Places the mask excludes stay null, which is why users of
// cellAt test its result.
void SquareGameLayer::buildBoard(const int32_t* colors, bool dropIn) {
    removeAllCells();
    for (int r = 0; r < kBoardSize; ++r)
        for (int c = kBoardSize - 1; c >= 0; --c) {
            if (boardMask[r][c] <= 0) continue;
            MosaroGameElement* cell = MosaroGameElement::create(r, c);
            if (!cell) continue;
            const vm::Vec2 centre = getPointByRowCol(r, c);
            // Lower rows cover higher ones and left cells cover right ones: (0,9) gets 91 and
            // (9,0) gets 109.
            boardNode->addChild(cell, r - c + 100);
            board[r][c] = cell;
            if (dropIn) {
                cell->setPosition(vm::Vec2(centre.x, 1800));
                cell->runInitAction(centre);
            } else {
                cell->setPosition(centre);
            }
            const int color = colors ? colors[r * kBoardSize + c] : kEmptyCell;
            cell->setMyColor(color);
            // Any negative colour means empty, so kEmptyCell has to stay below zero.
            cell->isFilled = color >= 0;
        }
}

void SquareGameLayer::restart() {
    saveAtRest_ = false;
    beginNewGame();
    draws_.beginFresh(ownerKind());
    // The tutorial button's game on this screen counts as no mode of its own.
    gamerecord::began(this, ownerKind(), draws_.seed(), gameMode() == ownerKind());
    bTouchEnabled = false;
    if (!gamerecord::replaying()) {
        draws_.forget(ownerKind());
        savedrecord::forget(ownerKind());
        clearSavedGame();
    }
    activeTouch = nullptr;
    if (scoreLabel) scoreLabel->setString("0");
    if (bestLabel) bestLabel->setString(std::to_string(bestScore()));
    buildBoard(nullptr, true);
    gameevents::score(ownerKind(), score, 0);
    score = shownScore = 0;
    buildNewTray();
    bGameOver = false;
    restartExtras();
}

void SquareGameLayer::loadFromGuide() {
    saveAtRest_ = false;
    beginNewGame();
    draws_.beginTutorial();
    gamerecord::abandoned();
    // The tutorial's points add up over its steps (the count-up goes on);
    // its first step starts from none.
    if (guideStepsLoaded++ == 0) {
        gameevents::score(ownerKind(), score, 0);
        score = shownScore = 0;
        if (scoreLabel) scoreLabel->setString("0");
    }
    if (bestLabel) bestLabel->setString("0");
    const int32_t* cells = guideLayer ? guideLayer->stepBoard() : nullptr;
    buildBoard(cells, false);
    if (const STrayPair* tray = guideLayer ? guideLayer->stepTray() : nullptr)
        buildStoredTray(tray);
    else
        buildTray([this](int) { return drawShape(); }, false);
    bGameOver = false;
    if (guideLayer) guideLayer->loadBottomMask();
}
