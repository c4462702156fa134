// MosaroGameLayer_Hex: the line check, clearing, scoring, praise and the
// score count-up.
#include <algorithm>
#include <string>

#include "core/GameRecorder.h"
#include "core/GameEvents.h"
#include "core/MosaroGameManager.h"
#include "engine/actions/Actions.h"
#include "engine/anim/Armature.h"
#include "engine/ui/TextAtlas.h"
#include "modes/SquareEffects.h"
#include "hex/HexEvents.h"
#include "hex/MosaroGameElement_Hex.h"
#include "hex/MosaroGameLayer_Hex.h"
#include "hex/geometry/HexLines.h"
#include "hex/geometry/HexMove.h"
#include "modes/ClearingFeedback.h"
#include "modes/ClearingWave.h"
#include "modes/ScorePopup.h"

namespace hx = velmora::hex;

namespace {

// Rotates the sound of single-line clearings; shared by every hex screen of
// the process and separate from the square boards' counter.
int hexCrushSoundCounter = 0;

constexpr float kPopupRise = 172.5f;
constexpr float kHalfCellWidth = 35.0f;
constexpr int kBurstZ = 1001;

}  // namespace

void MosaroGameLayer_Hex::lineCheckStep() {
    checkToCrush();
    turns_.endUnsettled();
}

void MosaroGameLayer_Hex::checkToCrush() {
    lineCount = 0;
    const uint32_t full = hx::findFullLines(coveredCells(false));
    const auto& lines = hx::hexLines();
    for (int id = 0; id < hx::kLineCount; ++id) {
        if (!(full & (uint32_t{1} << id))) continue;
        std::vector<MosaroGameElement_Hex*> line;
        for (const hx::HexCoord& at : lines[static_cast<size_t>(id)])
            if (MosaroGameElement_Hex* cell = board[at.row][at.col]) line.push_back(cell);
        pushToCrushList(line);
        ++lineCount;
    }
    if (lineCount == 0) {
        const int points = hx::placementScore(placedCells, 0);
        gameevents::score(hexevents::kHexMode, score, addCapped(score, points));
        score = addCapped(score, points);
        animScore(scorePopupPos, points);
        runAfter(0.4f, [this] { checkGameOver(); });
        return;
    }
    crushCells = placedCells;
    // The clearing is a board step until its last cell has gone.
    turns_.beginUnsettled();
    playCrushSound(lineCount);
    ++hexCrushSoundCounter;
    runAfter(0.05f, [this] { crushPendingTiles(); });
}

void MosaroGameLayer_Hex::pushToCrushList(const std::vector<MosaroGameElement_Hex*>& line) {
    // Longest first; a new line goes after every line at least as long.
    auto at = std::find_if(crushList.begin(), crushList.end(),
                           [&](const std::vector<MosaroGameElement_Hex*>& l) { return l.size() < line.size(); });
    // With lengths 9, 7 and 5 in the list, a new 7 stops at the 5 and gives 9, 7, 7, 5. If no line
    // is shorter, the position is end() and the line is appended.
    crushList.insert(at, line);
}

void MosaroGameLayer_Hex::crushPendingTiles() {
    gameevents::clearLines(hexevents::kHexMode, crushList);
    int serial = 0;
    float last = 0.8f;
    for (const auto& line : crushList) {
        // Hex lines have no pivot: each clears from its first cell to its last.
        std::vector<velmora::modes::WaveCell> wave;
        for (const MosaroGameElement_Hex* cell : line) wave.push_back({cell->row, cell->col, false});
        const velmora::modes::WavePlan plan = velmora::modes::planWave(wave);
        for (const velmora::modes::WaveStep& step : plan.steps) {
            ++serial;
            // The action keeps the cell alive even if a new game removes it first.
            runAfter(step.delay, [this, keep = vm::RefPtr<MosaroGameElement_Hex>(line[static_cast<size_t>(step.index)]),
                                  serial] { clearCellStep(keep.get(), serial); });
        }
        last = std::max(last, plan.lastDelay);
    }
    const int lines = lineCount;
    runAfter(0.8f, [this, lines] { showPraise(lines); });
    crushList.clear();
    runAfter(last + 0.16f, [this] {
        turns_.endUnsettled();
        checkGameOver();
    });
    const int points = hx::placementScore(crushCells, lineCount);
    gameevents::score(hexevents::kHexMode, score, addCapped(score, points));
    score = addCapped(score, points);
    animScore(scorePopupPos, points);
}

void MosaroGameLayer_Hex::clearCellStep(MosaroGameElement_Hex* cell, int serial) {
    if (!cell || cell->getParent() != boardNode) return;  // no longer on this board
    cell->stopAllActions();
    // serial runs on across the lines of one clearing, so at most ten explosion sounds are started
    // however many cells go.
    if (serial <= 10) MosaroGameManager::playSoundEffect("fangkuaibaozha.mp3");
    // The cell's position is relative to boardNode, but the bursts are added to this layer, so the
    // board's position is added.
    const vm::Vec2 at = boardNode->getPosition() + cell->getPosition();
    squarefx::addBurst(this, MosaroGameElement_Hex::getElementParticle(cell), at, kBurstZ);
    squarefx::addBurst(this, "gongyonglizi.plist", at, kBurstZ);
    // Comes after the burst is chosen from the cell, while it still has its colour.
    cell->setMyColor(-1);
    cell->isFilled = false;
    pond.scareFishNear(at);
}

void MosaroGameLayer_Hex::playCrushSound(int lines) {
    MosaroGameManager::playSoundEffect(velmora::modes::crushSoundFor(lines, hexCrushSoundCounter));
}

// The movement name doubles as the sound's file name. A null name means no praise at all; a
// missing armature drops the picture but keeps the sound.
void MosaroGameLayer_Hex::showPraise(int lines) {
    const char* movement = velmora::modes::praiseMovementFor(lines);
    if (!movement) return;
    if (praiseArmature) {
        praiseArmature->setVisible(true);
        praiseArmature->getAnimation()->play(movement);
    }
    MosaroGameManager::playSoundEffect(std::string(movement) + ".mp3");
}

// The limits start at p.x, so with no cells both equal the popup's own position. A cell centred at
// x = 100 widens them to at least 65 on the left and 135 on the right.
void MosaroGameLayer_Hex::animScore(const vm::Vec2& p, int value) {
    // Between the outer edges of the board's leftmost and rightmost cells.
    float minX = p.x, maxX = p.x;
    for (const auto& row : board)
        for (const MosaroGameElement_Hex* cell : row)
            if (cell) {
                minX = std::min(minX, cell->getPositionX() - kHalfCellWidth);
                maxX = std::max(maxX, cell->getPositionX() + kHalfCellWidth);
            }
    showScorePopup(this, p, value, kPopupRise, minX, maxX);
}

void MosaroGameLayer_Hex::update(float) {
    gamerecord::tick(this);
    // Saved in the middle of a turn: saved again once it is over, with its record.
    if (saveAtRest_ && !bGameOver && turns_.settled()) {
        saveAtRest_ = false;
        saveMatrixData();
    }
    if (shownScore < score) {
        if (scoreLabel && scoreLabel->getNumberOfRunningActions() == 0)
            scoreLabel->runAction(vm::Sequence::create({vm::ScaleTo::create(0.5f, 1.3f), vm::ScaleTo::create(0.5f, 1.0f)}));
        shownScore = std::min(shownScore + 3, score);
        if (scoreLabel) scoreLabel->setString(std::to_string(shownScore));
    }
    pond.update();
}
