// SquareGameLayer: the line check, the clearing wave, scoring, praise, the
// score popup and the per-frame work.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "core/GameRecorder.h"
#include "core/GameEvents.h"
#include "core/MosaroGameManager.h"
#include "engine/actions/Actions.h"
#include "engine/anim/Armature.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/TextAtlas.h"
#include "modes/ClearingFeedback.h"
#include "modes/ClearingWave.h"
#include "modes/SquareEffects.h"
#include "modes/ScorePopup.h"
#include "modes/SquareGameLayer.h"
#include "square/MosaroGameElement.h"
#include "square/SquareEvents.h"
#include "square/rules/SquareScore.h"

namespace md = velmora::modes;

namespace {

// Looks for full lines after a drop, scores the turn and clears the lines as a timed wave.
// lineCheckStep runs checkToCrush, which either scores the bare placement and schedules the
// game-over test or queues the lines in crushList. crushPendingTiles turns that queue into one
// delayed clearCellStep for each planned wave step, and adds the points at once, before the cells
// are gone. beginUnsettled and endUnsettled bracket the wait, because checkGameOver refuses to
// judge an unsettled board. Apart from that chain, update moves the shown score towards the real
// one, runs the idle shine and makes a save that was put off.
constexpr float kPopupRise = 175.0f;
constexpr int kBurstZ = 1001;
constexpr int kMaxBurstSounds = 10;

}  // namespace

// Ends the hold that acceptDrop took. The check comes first, so a clearing takes its own hold
// before this one is released and no gap opens between them.
void SquareGameLayer::lineCheckStep() {
    checkToCrush();
    endUnsettled();
}

void SquareGameLayer::checkToCrush() {
    lineCount = 0;
    for (const auto& line : fullLines(false)) {
        pushToCrushList(line);
        ++lineCount;
    }
    if (lineCount == 0) {
        // With no line to clear, the piece just dropped becomes ordinary board; a mark left here
        // would be passed to planWave as freshly placed in a later turn.
        for (int r = 0; r < kBoardSize; ++r)
            for (int c = 0; c < kBoardSize; ++c)
                if (MosaroGameElement* cell = cellAt(r, c)) cell->isJustPlaced = false;
        const int points = velmora::square::placementScore(placedCells, 0);
        // The event carries the old and the new total, so it has to go out before score is
        // assigned.
        gameevents::score(ownerKind(), score, addCapped(score, points));
        score = addCapped(score, points);
        animScore(scorePopupPos, points, true, false);
        runAfter(0.4f, [this] { checkGameOver(); });
        onNoLines();
        return;
    }
    // Kept apart from placedCells because the clearing may start after a delay, and its points are
    // worked out from this copy.
    crushCells = placedCells;
    // The clearing is a board step until its last cell has gone.
    beginUnsettled();
    int& counter = clearingSoundCounter();
    MosaroGameManager::playSoundEffect(md::crushSoundFor(lineCount, counter));
    ++counter;
    const float delay = clearingDelay();
    if (delay <= 0)
        crushPendingTiles();
    else
        runAfter(delay, [this] { crushPendingTiles(); });
}

void SquareGameLayer::pushToCrushList(const std::vector<MosaroGameElement*>& line) { crushList.push_back(line); }

void SquareGameLayer::crushPendingTiles() {
    // Empty only when the board was rebuilt since the check found its lines
    // (a new game in between): those cells are gone, and so are the points.
    if (crushList.empty()) {
        // The hold taken in checkToCrush is released on this path too, as no closing callback gets
        // scheduled.
        endUnsettled();
        return;
    }
    squareevents::clearing(ownerKind(), crushList);
    int serial = 0;
    // A floor for the closing callback, so it comes after the praise at 0.8 s. If the longest step
    // delay is 0.5 the turn closes at 0.96 s; if it is 1.0, at 1.16 s.
    float last = 0.8f;
    for (const auto& line : crushList) {
        std::vector<md::WaveCell> plain;
        plain.reserve(line.size());
        // Built in the order of the line, which lets step.index below lead back to the same cell.
        for (const MosaroGameElement* cell : line) plain.push_back({cell->row, cell->col, cell->isJustPlaced});
        const md::WavePlan plan = md::planWave(plain);
        for (const md::WaveStep& step : plan.steps) {
            MosaroGameElement* cell = line[static_cast<size_t>(step.index)];
            // Set when the step is scheduled, not when it runs, so finishClearings can find cells
            // whose turn has not come yet.
            cell->isCrushing = true;
            // Counts on across all the lines, so the limit on burst sounds holds for the whole
            // clearing.
            ++serial;
            // The action keeps the cell alive even when a new game removes it first.
            runAfter(step.delay, [this, keep = vm::RefPtr<MosaroGameElement>(cell), serial, pivot = plan.hasPivot] {
                clearCellStep(keep.get(), serial, pivot);
            });
        }
        last = std::max(last, plan.lastDelay);
    }
    // The scheduled steps hold their own references. Lines left in the list would be cleared and
    // counted again with the next turn's.
    crushList.clear();
    // Copied because the next line check resets lineCount, possibly before the praise is shown.
    const int lines = lineCount;
    runAfter(0.8f, [this, lines] { showPraise(lines); });
    runAfter(last + 0.16f, [this] {
        endUnsettled();
        if (guideLayer)
            guideLayer->showGuideSuccessLayer();
        else
            checkGameOver();
    });
    const int points = velmora::square::placementScore(crushCells, lineCount);
    gameevents::score(ownerKind(), score, addCapped(score, points));
    score = addCapped(score, points);
    animScore(scorePopupPos, points, true, false);
    onLinesScheduled(lineCount);
}

// Empties one cell with its bursts. A serial above kMaxBurstSounds only silences the explosion:
// the tenth step still sounds, the eleventh does not.
void SquareGameLayer::clearCellStep(MosaroGameElement* cell, int serial, bool fromPivot) {
    if (!cell) return;
    cell->stopAllActions();
    if (serial <= kMaxBurstSounds) MosaroGameManager::playSoundEffect("fangkuaibaozha.mp3");
    // The cell's position is relative to boardNode while the bursts are added to this layer, hence
    // the sum.
    const vm::Vec2 at = (boardNode ? boardNode->getPosition() : vm::Vec2()) + cell->getPosition();
    squarefx::addBurst(this, MosaroGameElement::getElementParticle(cell), at, kBurstZ);
    squarefx::addBurst(this, "gongyonglizi.plist", at, kBurstZ);
    cell->setMyColor(-1);
    cell->isFilled = false;
    cell->isJustPlaced = false;
    const bool everyCell = !clearsFromPlacedPiece();
    if (everyCell) cell->hideCrushTips();
    // When clearing starts from the placed piece, just the steps of lines with a pivot scare the
    // fish; otherwise each step does.
    if (fromPivot || everyCell) scareFishNear(at);
}

// Empties at once the cells whose step is still pending. The isFilled test passes over those
// already cleared, and no points are added.
void SquareGameLayer::finishClearings() {
    // Their lines were scored when the clearing began; the board the game
    // ends on must not hold them (quietly: the clearing's sounds have played).
    for (int r = 0; r < kBoardSize; ++r)
        for (int c = 0; c < kBoardSize; ++c)
            if (MosaroGameElement* cell = cellAt(r, c); cell && cell->isCrushing && cell->isFilled)
                clearCellStep(cell, kMaxBurstSounds + 1, false);
}

void SquareGameLayer::showPraise(int lines) {
    const char* movement = md::praiseMovementFor(lines);
    if (!movement) return;
    if (praiseArmature) {
        praiseArmature->setVisible(true);
        praiseArmature->getAnimation()->play(movement, 0);
    }
    // Outside the armature test, so the praise is heard even when there is no armature to show it.
    MosaroGameManager::playSoundEffect(std::string(movement) + ".mp3");
}

void SquareGameLayer::animScore(const vm::Vec2& p, int value, bool, bool) {
    // Columns are placed by their centres, so the limits given to the popup reach half a pitch
    // further on both sides, to the board's edges.
    const float half = kPitch * 0.5f;
    showScorePopup(this, p, value, kPopupRise, originX - half, originX + (kBoardSize - 1) * kPitch + half);
}

// ---- per frame ----

void SquareGameLayer::update(float dt) {
    gamerecord::tick(this);
    countUpScore();
    if (hasIdleShine()) idleShine(dt);
    updateExtras(dt);
    fishPond.update();
    // Saved in the middle of a turn: saved again once it is over, with its record.
    if (saveAtRest_ && !bGameOver && atRest()) {
        // Lowered before the save, because saveMatrixData raises it again when the record could
        // not be staged.
        saveAtRest_ = false;
        saveMatrixData();
    }
}

// A thirtieth of the gap, but at least 5: a gap of 300 gives 10, a gap of 90 gives 5 instead of 3.
int SquareGameLayer::countUpStep(int gap) const { return std::max(gap / 30, 5); }

void SquareGameLayer::countUpScore() {
    if (shownScore >= score) return;
    // Starts a pulse only when none is running; this is called every frame and the pulses would
    // pile up.
    if (scoreLabel && scoreLabel->getNumberOfRunningActions() == 0)
        scoreLabel->runAction(vm::Sequence::create({vm::ScaleTo::create(0.5f, scorePulseScale()), vm::ScaleTo::create(0.5f, 1.0f)}));
    // The cap stops the last step from overshooting: with 3 points left the step is 5, yet the
    // label lands on score.
    shownScore = std::min(shownScore + countUpStep(score - shownScore), score);
    if (scoreLabel) scoreLabel->setString(std::to_string(shownScore));
}

void SquareGameLayer::idleShine(float dt) {
    // Touches set idleTime back to 0, so the shine comes after more than five seconds without one,
    // and then repeats at that interval.
    if (idleTime + dt <= 5.0f) {
        idleTime += dt;
        return;
    }
    idleTime = 0;
    std::vector<MosaroGameElement*> filled;
    for (int r = 0; r < kBoardSize; ++r)
        for (int c = 0; c < kBoardSize; ++c)
            if (MosaroGameElement* cell = cellAt(r, c); cell && cell->isFilled) filled.push_back(cell);
    // One cell in seven, rounded up: 7 filled cells give 1 shine, 8 give 2, and an empty board
    // gives 0.
    const size_t shines = (filled.size() + 6) / 7;
    for (size_t i = 0; i < shines && !filled.empty(); ++i) {
        const size_t pick = static_cast<size_t>(lrand48()) % filled.size();
        filled[pick]->playLightAnimation(0);
        // Taken out so that the same cell is not picked twice in one round.
        filled.erase(filled.begin() + static_cast<std::ptrdiff_t>(pick));
    }
}
