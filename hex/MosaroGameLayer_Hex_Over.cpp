// MosaroGameLayer_Hex: the game-over test and sequence, new game, saving and
// restoring the hex record.
#include <string>
#include <utility>

#include "core/GameRecorder.h"
#include "core/SavedGameRecord.h"
#include "core/GlobalEnv.h"
#include "core/GameEvents.h"
#include "core/MosaroGameManager.h"
#include "core/SavedRecords.h"
#include "engine/actions/Actions.h"
#include "engine/anim/Armature.h"
#include "engine/scene/Director.h"
#include "engine/ui/TextAtlas.h"
#include "modes/SquareEffects.h"
#include "core/platform/MosaroGlobalPlatform.h"
#include "hex/HexEvents.h"
#include "hex/MosaroGameElement_Hex.h"
#include "hex/MosaroGameLayer_Hex.h"
#include "hex/MosaroPendingNode_Hex.h"
#include "hex/geometry/HexTileMatrix.h"
#include "hex/shapes/MosaroPendingTileManager_Hex.h"
#include "screens/MosaroOverLayer.h"

namespace hx = velmora::hex;

namespace {

// Opacity, out of 255, for a tray piece that fits nowhere.
constexpr int kDimmed = 160;

// Null while there is no global environment, so callers test the result before using it.
MosaroPendingTileManager_Hex* shapes() { return gEnv ? gEnv->hexTileManager : nullptr; }

// May return null, and buildTray passes that null on to makePiece as the piece's tile.
MosaroPendingTile_Hex* randomShape() { return shapes() ? shapes()->randTiles() : nullptr; }

void clearHexRecord() {
    MosaroGameManager::SaveBatch batch;  // one save of the records
    MosaroGameManager::resetHexModeMatrixData();
    MosaroGameManager::playerHexMatrixData.score = 0;
    MosaroGameManager::saveData();
}

}  // namespace

// Sets the opacity on the piece's cells and on their direct children, one by one; children at
// another z-order keep theirs. The value must lie in 0 to 255, because the cast wraps: 256 would
// become 0.
void MosaroGameLayer_Hex::setPieceOpacity(MosaroPendingNode_Hex* piece, int opacity) {
    const auto o = static_cast<uint8_t>(opacity);
    for (vm::Node* cell : piece->getChildren()) {
        if (cell->getLocalZOrder() != MosaroPendingNode_Hex::kCellZOrder) continue;
        cell->setOpacity(o);
        for (vm::Node* part : cell->getChildren()) part->setOpacity(o);
    }
}

// Reached after a turn without lines, after a clearing and after a restore. The tray must hold its
// pieces by then: with pendingNodes empty, anyFits stays false and the game would be decided as
// over.
void MosaroGameLayer_Hex::checkGameOver() {
    // Judged once per game and on a settled board only: a line check or
    // clearing still pending ends with a test of its own.
    if (bGameOver || !turns_.settled()) return;
    bool anyFits = false;
    // Runs through the whole tray even after a fit is found, since each piece needs its own
    // dimming. A piece dimmed earlier comes back to 255 here once clearing has made room for it.
    for (MosaroPendingNode_Hex* piece : pendingNodes) {
        const bool fits = !piece->noMatchTiles();
        anyFits = anyFits || fits;
        setPieceOpacity(piece, fits ? 255 : kDimmed);
    }
    // The trials leave their marks on the free cells.
    resetTipsTiles();
    if (anyFits) return;
    // Must come before the runAfter below: deciding starts a new epoch, and a step scheduled under
    // the old one would be dropped.
    decideGameOver();
    runAfter(0.36f, [this] { showNoMoveText(); });
}

void MosaroGameLayer_Hex::decideGameOver() {
    // The lambda does the storing: the hex record is emptied and the score offered as the best. On
    // a false result bGameOver stays unset and no event goes out.
    if (!turns_.decideGameOver(score, MosaroGameManager::playerDataV2.hexMaxScore, [this] {
            clearHexRecord();
            MosaroGameManager::setHexGameMaxScore(score);
        }))
        return;
    // From here on update() no longer makes up a postponed save, which would write the finished
    // game back into the emptied record.
    bGameOver = true;
    // The record and the best are stored: the game's end is told now.
    hexevents::gameOver(*this, score, MosaroGameManager::playerDataV2.hexMaxScore, pendingNodes);
}

// Called before the board is rebuilt. Between checkToCrush and crushPendingTiles, 0.05 s apart,
// crushList holds plain pointers to cells that buildBoardCells is about to remove.
void MosaroGameLayer_Hex::beginNewGame() {
    turns_.beginNewGame();
    // Lines found on the board of the game before must not reach the new one.
    crushList.clear();
}

void MosaroGameLayer_Hex::showNoMoveText() {
    const char* movement = (MosaroGlobalPlatform::isZh() != 0) ? "wenzinomove_cn" : "wenzinomove_en";
    MosaroGameManager::playSoundEffect("meiyouyidongfangkuai.mp3");
    // Without the text the sequence goes on at once rather than waiting for
    // a movement that will never end.
    if (!praiseArmature || !praiseArmature->getAnimation()->hasMovement(movement)) {
        showGameOver();
        return;
    }
    praiseArmature->setVisible(true);
    praiseArmature->getAnimation()->play(movement, 0);
}

void MosaroGameLayer_Hex::showGameOver() {
    MosaroGameManager::playSoundEffect("gameover.mp3");
    // The record and the best were stored when the game was decided.
    MosaroGameManager::TotalScore = score;
    for (auto& row : board)
        for (MosaroGameElement_Hex* cell : row)
            if (cell) cell->runDropAction();
    // The pause gives the drop actions time to run. With an advert due, the wait is noted before
    // the advert is requested, and this step does not open the screen itself.
    runAfter(1.68f, [this] {
        if (MosaroGameManager::bReceiveInterstitialAds) {
            turns_.awaitAdvert();
            MosaroGameManager::getInstance()->playFullAd();
        } else
            showGameOverLayer();
    });
}

// The delays all count from this call, not from one another. With a new record the banner comes at
// 0.5 s, the burst at 1.3 s and the screen at 2.1 s, so the screen opens 0.8 s after the burst.
// Without one it opens at 0.36 s.
void MosaroGameLayer_Hex::showGameOverLayer() {
    if (!MosaroGameManager::bNewRecord) {
        runAfter(0.36f, [this] { openGameOverScreen(); });
        return;
    }
    const vm::Size visible = vm::Director::getInstance()->getVisibleSize();
    const float w = visible.width, h = visible.height;
    runAfter(0.5f, [this, w, h] {
        recordArmature = vm::Armature::create("new_jilu");
        if (recordArmature) {
            recordArmature->setPosition(vm::Vec2(w * 0.5f + 20, h * 0.5f - 80));
            addChild(recordArmature, screens::kRecordZ);
            // Both callbacks are set before play so that no event of the movement is missed.
            recordArmature->getAnimation()->setMovementEventCallFunc(
                [this](vm::Armature* a, vm::MovementEventType type, const std::string& name) {
                    animationEvent(a, static_cast<int>(type), name);
                });
            recordArmature->getAnimation()->setFrameEventCallFunc(
                [this](vm::Bone* bone, const std::string& name, int origin, int current) {
                    onFrameEvent(bone, name, origin, current);
                });
            recordArmature->getAnimation()->play((MosaroGlobalPlatform::isZh() != 0) ? "jilu_jilu_zhongwen" : "jilu_yingwen");
        }
        MosaroGameManager::playSoundEffect("xinjilu.mp3");
    });
    runAfter(1.3f, [this, w, h] { squarefx::addBurst(this, "yanhualizi1.plist", vm::Vec2(w * 0.5f, h * 0.6f), screens::kRecordZ); });
    runAfter(2.1f, [this] { openGameOverScreen(); });
}

void MosaroGameLayer_Hex::openGameOverScreen() {
    MosaroOverLayer* over = MosaroOverLayer::create();
    if (!over) return;
    over->setOwner(this, kOwnerKind);
    addChild(over, screens::kDialogZ);
}

// Fills the whole hex record in memory first and writes it with the one saveData at the end. A
// replay returns at once, leaving the player's stored game as it was.
void MosaroGameLayer_Hex::saveMatrixData() {
    if (gamerecord::replaying()) return;
    draws_.stage(kOwnerKind);
    // A false result from stage sets saveAtRest_, and update() then saves again once the turn has
    // settled.
    saveAtRest_ = !savedrecord::stage(this, kOwnerKind, score, turns_.settled());
    SMatrixData& record = MosaroGameManager::playerHexMatrixData;
    for (int r = 0; r < hx::kGridSize; ++r)
        for (int c = 0; c < hx::kGridSize; ++c) {
            const MosaroGameElement_Hex* cell = board[r][c];
            // Row 3, column 7 goes to index 37. Table entries outside the hexagon have no cell and
            // are stored as empty too.
            record.cells[r * kTableSize + c] = cell && cell->isFilled ? cell->colorIndex : kEmptyCell;
        }
    // Slots are written only when all three pieces are there; otherwise the record keeps the tray
    // entries it already had. Group and index are the pair loadFromArchieve looks the shape up by.
    if (pendingNodes.size() >= static_cast<size_t>(kTrayPieces))
        for (int i = 0; i < kTrayPieces; ++i)
            if (const MosaroPendingTile_Hex* tile = pendingNodes[static_cast<size_t>(i)]->tile)
                record.tray[i] = STrayPair{tile->group, tile->index};
    writeRecordScore(record, score);
    MosaroGameManager::saveData();
}

// Takes null for an empty board, or a table of colours laid out as saveMatrixData writes it. Old
// cells are removed and their entries nulled first, so no entry is left pointing at a removed
// cell.
void MosaroGameLayer_Hex::buildBoardCells(const int* storedColors) {
    for (auto& row : board)
        for (MosaroGameElement_Hex*& cell : row)
            if (cell) {
                cell->removeFromParent();
                cell = nullptr;
            }
    for (int r = 0; r < hx::kGridSize; ++r)
        for (int c = hx::kGridSize - 1; c >= 0; --c) {
            if (!hx::isHexCell(r, c)) continue;
            MosaroGameElement_Hex* cell = MosaroGameElement_Hex::create(r, c);
            if (!cell) continue;
            cell->setPosition(getPointByRowCol(r, c));
            // Cells further down the rows or further left are drawn on top: (5,3) gets 102, (5,4)
            // gets 101.
            boardNode->addChild(cell, r - c + 100);
            const int color = storedColors ? storedColors[r * kTableSize + c] : kEmptyCell;
            cell->setMyColor(color);
            cell->setOpacity(255);
            // Relies on kEmptyCell being negative; otherwise a new board would start out filled.
            cell->isFilled = color >= 0;
            board[r][c] = cell;
        }
}

// The fresh draws come before the recorder starts, which needs their seed. Dropping saveAtRest_
// keeps a save postponed by the old game from being made for the new one.
void MosaroGameLayer_Hex::restart() {
    saveAtRest_ = false;
    beginNewGame();
    draws_.beginFresh(kOwnerKind);
    gamerecord::began(this, kOwnerKind, draws_.seed());
    if (!gamerecord::replaying()) {
        draws_.forget(kOwnerKind);
        savedrecord::forget(kOwnerKind);
        clearHexRecord();
    }
    activeTouch = nullptr;
    if (scoreLabel) scoreLabel->setString("0");
    // The best may have grown in the game that just ended.
    if (bestLabel) bestLabel->setString(std::to_string(MosaroGameManager::playerDataV2.hexMaxScore));
    buildBoardCells(nullptr);
    // Sent while score still holds the old value, which the event reports along with the new one.
    gameevents::score(hexevents::kHexMode, score, 0);
    score = shownScore = 0;
    buildTray([](int) { return randomShape(); });
    bGameOver = false;
}

// The draws are resumed first because their seed is needed to take back the recording so far.
// shownScore is set together with score, so update() does not count up from zero.
void MosaroGameLayer_Hex::loadFromArchieve() {
    saveAtRest_ = false;
    beginNewGame();
    draws_.resume(kOwnerKind);
    gamerecord::abandoned();
    const SMatrixData& record = MosaroGameManager::playerHexMatrixData;
    const std::optional<RecordSoFar> soFar = savedrecord::take(kOwnerKind, draws_.seed(), record.score);
    gameevents::score(hexevents::kHexMode, score, record.score);
    score = shownScore = record.score;
    if (scoreLabel) scoreLabel->setString(std::to_string(score));
    buildBoardCells(record.cells);
    buildTray([](int i) {  // record names a static: nothing to capture
        MosaroPendingTile_Hex* tile = shapes() ? shapes()->getTiles(record.tray[i].group, record.tray[i].index) : nullptr;
        // A stored pair that yields no shape is replaced by a random one, so the slot is still
        // filled.
        return tile ? tile : randomShape();
    });
    // Recording goes on once the board is back (putting it back is no move).
    if (soFar) gamerecord::resumedFrom(this, *soFar);
    // Has to be cleared before the delayed test runs, as checkGameOver returns at once while it is
    // set.
    bGameOver = false;
    // A restored game may have no move left: the test decides it as after a turn.
    runAfter(0.4f, [this] { checkGameOver(); });
}
