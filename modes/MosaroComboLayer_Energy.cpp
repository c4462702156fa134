// MosaroComboLayer: energy flights, the bottle's drain and the gravity combo.
#include <algorithm>
#include <cmath>
#include <string>

#include "core/MosaroGameManager.h"
#include "engine/actions/Actions.h"
#include "engine/anim/Armature.h"
#include "engine/scene/Sprite.h"
#include "modes/MosaroComboLayer.h"
#include "modes/SquareEffects.h"
#include "square/MosaroGameElement.h"
#include "square/MosaroPendingNode.h"
#include "square/SquareEvents.h"

namespace {

constexpr int kFlightZ = 2001;
constexpr int kBurstZ = 1001;
constexpr int kFallingBlockZ = 6666;
constexpr float kFallPerRow = 0.05f;
constexpr int kComboPieceOpacity = 66;

}  // namespace

int MosaroComboLayer::fillPercent() const { return static_cast<int>(energy / kEnergyFull * 100.0f); }

float MosaroComboLayer::drainRate(int score) {
    if (score > 100000) return 0.9f;
    if (score > 70000) return 0.84f;
    if (score > 50000) return 0.75f;
    if (score > 30000) return 0.69f;
    if (score > 20000) return 0.63f;
    return 0.6f;
}

int MosaroComboLayer::energyForLines(int lines) {
    if (lines <= 0) return 0;
    return std::min(lines, 5) == 5 ? 70 : lines * 15;
}

// ---- flights ----

void MosaroComboLayer::onLinesScheduled(int lines) {
    if (gameMode() == 0 && !guideRunning()) startEnergyFlight(lines);
}

void MosaroComboLayer::startEnergyFlight(int lines) {
    const int amount = energyForLines(lines);
    vm::Node* emitter = squarefx::addFlight(this, "bk_lizi_fei1.plist", scorePopupPos, kFlightZ);
    // Without its particles the energy still travels, on a node of its own.
    if (!emitter && (emitter = vm::Node::create()) != nullptr) {
        emitter->setPosition(scorePopupPos);
        addChild(emitter, kFlightZ);
    }
    if (!emitter) return;
    emitter->setTag(amount);
    energyParticles.emplace_back(emitter);
    // Adds energy units to a percentage: it predicts every fill this flight
    // makes by itself, and some that do not happen. A predicted fill hides
    // the tray and stops the drain until the flight lands.
    if (amount + fillPercent() > 99) {
        comboHidePendingNodes();
        bEnergyWillFill = true;
    }
    if (comboStep == ComboStep::Falling) {
        comboFlight_ = emitter;
        comboStep = ComboStep::AwaitingFlight;
    }
    emitter->runAction(vm::Sequence::create(
        {vm::MoveTo::create(kFlightSeconds, bottlePos),
         vm::CallFunctionN::create([this, epoch = gameEpoch().current()](vm::Node* n) {
             if (gameEpoch().isCurrent(epoch)) {
                 energyArrived(n);
             } else {
                 vm::RefPtr<vm::Node> keep(n);
                 forgetFlight(n);
             }
         })}));
}

void MosaroComboLayer::forgetFlight(vm::Node* emitter) {
    auto it = std::find_if(energyParticles.begin(), energyParticles.end(),
                           [emitter](const vm::RefPtr<vm::Node>& f) { return f.get() == emitter; });
    if (it != energyParticles.end()) energyParticles.erase(it);
    emitter->removeFromParent();
}

void MosaroComboLayer::energyArrived(vm::Node* emitter) {
    vm::RefPtr<vm::Node> keep(emitter);
    energy = std::min(energy + static_cast<float>(emitter->getTag()), kEnergyFull);
    if (bottleArmature) bottleArmature->getAnimation()->play("2nlp_liangyici", 0);
    forgetFlight(emitter);
    bEnergyWillFill = false;
    const bool comboFlight = emitter == comboFlight_;
    if (comboFlight) comboFlight_ = nullptr;
    // A combo that has not fallen yet takes the bottle as it is when it ends.
    if (comboStep == ComboStep::Waiting || comboStep == ComboStep::Falling) return;
    // A fill starts the combo whether or not it was predicted (two flights
    // in the air are each judged on the energy before the other lands).
    if (fillPercent() > 99)
        startCombo();
    else if (comboFlight)
        endCombo();
    else if (bComboActive && comboStep == ComboStep::None)
        processEndCombo();  // a predicted fill that did not happen: the tray comes back
}

void MosaroComboLayer::checkMoveTile() {
    if (fillPercent() > 99)
        startCombo();
    else if (bComboActive)
        endCombo();
}

void MosaroComboLayer::startCombo() {
    energy = 0;
    if (liquidArmature) liquidArmature->setPosition(vm::Vec2(liquidArmature->getPosition().x, trayY));
    MosaroGameManager::playSoundEffect("zhadan.mp3");
    squarefx::addBurst(this, "zhadan2.plist", vm::Vec2(bottleX, trayY), kBurstZ);
    processBeginCombo();
    comboStep = ComboStep::Waiting;
    // Cells being cleared or about to be checked must not fall: the shake
    // waits until every line check and clearing under way has finished.
    runWhenSettled([this] {
        comboStep = ComboStep::Falling;
        runAfter(0.1f, [this] { shakeScreen_Combo(); });
    });
}

void MosaroComboLayer::endCombo() {
    comboStep = ComboStep::None;
    comboFlight_ = nullptr;
    // Flights that landed while the combo ran may have filled the bottle again.
    if (fillPercent() > 99) {
        startCombo();
        return;
    }
    processEndCombo();
}

// ---- drain ----

bool MosaroComboLayer::drainRuns() const {
    return gameMode() == 0 && !guideRunning() && !bPaused && energy > 0 && !bEnergyWillFill;
}

void MosaroComboLayer::updateExtras(float dt) {
    if (!drainRuns()) return;
    energy = std::max(0.0f, energy - dt * drainRate(score));
    moveLiquidTowardsLevel();
}

void MosaroComboLayer::moveLiquidTowardsLevel() {
    if (!liquidArmature) return;
    const float target = energy / kEnergyFull * kLiquidRise + trayY;
    const vm::Vec2 at = liquidArmature->getPosition();
    if (std::fabs(target - at.y) > 3.0f && liquidArmature->getNumberOfRunningActions() == 0)
        liquidArmature->runAction(vm::MoveTo::create(0.1f, vm::Vec2(at.x, target)));
}

// ---- the tray during the combo ----

void MosaroComboLayer::shrinkTray() {
    for (MosaroPendingNode* piece : pendingNodes) piece->runAction(vm::ScaleTo::create(0.3f, 0));
}

void MosaroComboLayer::comboHidePendingNodes() {
    bComboActive = true;
    if (MosaroPendingNode* held = selectedNode) {
        held->setLocalZOrder(trayZOrder);
        held->touchUpEvent();
        // Back to where a tray piece of that scale rests, the centre of its slot.
        held->stopAllActions();
        held->runAction(vm::Sequence::create(
            {vm::Spawn::create({vm::ScaleTo::create(0.2f, trayScaleOf(held)),
                                vm::MoveTo::create(0.2f, held->getCalcPos(trayScaleOf(held)))}),
             vm::CallFunction::create([this] { shrinkTray(); })}));
        selectedNode = nullptr;
        activeTouch = nullptr;
        resetTipsTiles();
        resetCrushTips();
        return;
    }
    shrinkTray();
}

void MosaroComboLayer::comboShowPendingNodes() {
    for (MosaroPendingNode* piece : pendingNodes) piece->runAction(vm::ScaleTo::create(0.2f, trayScaleOf(piece)));
    // The test the combo held back runs once the tray is back: a board with
    // no move left after a combo ends the game like any other.
    runAfter(0.3f, [this] {
        bComboActive = false;
        checkGameOver();
    });
}

void MosaroComboLayer::processBeginCombo() {
    comboHidePendingNodes();
    for (MosaroPendingNode* piece : pendingNodes) setPieceOpacity(piece, kComboPieceOpacity);
}

void MosaroComboLayer::processEndCombo() {
    for (MosaroPendingNode* piece : pendingNodes) setPieceOpacity(piece, piece->noMatchTiles(this) ? kDimmedOpacity : 255);
    // The trials leave their marks on the free cells.
    resetTipsTiles();
    comboShowPendingNodes();
}

void MosaroComboLayer::onNoLines() {
    if (comboStep == ComboStep::Falling) endCombo();
}

// ---- shake and gravity ----

void MosaroComboLayer::shakeScreen_Combo() {
    if (!boardNode) return;
    const vm::Vec2 steps[] = {{-15, -16}, {31, 32}, {-32, -31}, {26, 25}, {-20, -20}, {10, 10}};
    std::vector<vm::FiniteTimeAction*> moves;
    for (const vm::Vec2& d : steps) moves.push_back(vm::MoveBy::create(0.035f, d));
    moves.push_back(vm::CallFunction::create(gameEpoch().guard([this] { moveTiles(); })));
    boardNode->runAction(vm::Sequence::create(moves));
}

void MosaroComboLayer::moveTiles() {
    // A preview or a game-over trial leaves marks and colours on free cells;
    // only filled cells fall, and nothing may fill them.
    resetTipsTiles();
    resetCrushTips();
    gameevents::BoardCells after = squareevents::boardOf(*this);
    float longest = 0.5f;
    for (int c = 0; c < kBoardSize; ++c)
        for (int r = kBoardSize - 1; r >= 0; --r) {
            MosaroGameElement* lower = cellAt(r, c);
            if (!lower || lower->isFilled) continue;
            MosaroGameElement* upper = nullptr;
            int k = r - 1;
            for (; k >= 0; --k) {
                MosaroGameElement* cell = cellAt(k, c);
                if (cell && cell->isFilled) {
                    upper = cell;
                    break;
                }
            }
            if (!upper) continue;
            const vm::Vec2 from = upper->getPosition();
            const int color = upper->colorIndex;
            upper->resetGameElement();
            upper->isFilled = false;
            after[static_cast<size_t>(r * kBoardSize + c)] = after[static_cast<size_t>(k * kBoardSize + c)];
            after[static_cast<size_t>(k * kBoardSize + c)] = -1;
            const float seconds = static_cast<float>(r - k) * kFallPerRow;
            if (vm::Sprite* block = vm::Sprite::create("block_" + std::to_string(color) + ".png")) {
                block->setPosition(from);
                boardNode->addChild(block, kFallingBlockZ);
                block->runAction(vm::Sequence::create(
                    {vm::MoveTo::create(seconds, getPointByRowCol(r, c)), vm::RemoveSelf::create()}));
            }
            // The landing is timed on the layer so it happens with or without the picture.
            runAfter(seconds, [keep = vm::RefPtr<MosaroGameElement>(lower), color] { keep->setMyColor(color); });
            lower->isFilled = true;
            longest = std::max(longest, seconds);
        }
    squareevents::fell(ownerKind(), after);
    beginUnsettled();
    runAfter(longest, [this] {
        MosaroGameManager::playSoundEffect("luoxia.mp3");
        checkToCrush();
        endUnsettled();
    });
}
