// MosaroRotateLayer: the charge bottle (energy flights, charges, the liquid
// level, the pointing hand), spending a charge, the rotation hints and
// turning a piece.
#include <algorithm>
#include <string>

#include "core/GameRecorder.h"
#include "core/MosaroGameManager.h"
#include "core/platform/MosaroGlobalPlatform.h"
#include "engine/actions/Actions.h"
#include "engine/anim/Armature.h"
#include "engine/scene/Sprite.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/TextAtlas.h"
#include "modes/EnergyBottle.h"
#include "modes/MosaroRotateLayer.h"
#include "modes/SquareEffects.h"
#include "square/MosaroPendingNode.h"

namespace {

constexpr int kFlightZ = 2001;
constexpr int kBurstZ = 1001;
constexpr int kHandZ = 200;
constexpr float kLiquidSeconds = 0.25f;
constexpr const char* kGuideCountKey = "rotateguide";
constexpr int kGuideShows = 4;  // the hand points at a full bottle until it has been tapped five times

}  // namespace

// Lines above five earn the last entry: 7 lines give index min(7, 5) - 1 = 4, so 35 points. Zero
// or fewer must return first, since the index would fall below the table.
int MosaroRotateLayer::energyForLines(int lines) {
    if (lines <= 0) return 0;
    static const int kByLines[] = {10, 15, 20, 30, 35};
    return kByLines[std::min(lines, 5) - 1];
}

// The two positions are set before the build calls because buildBottle reads bottlePos. The rect
// reaches 50 to each side of the bottle and 75 above and below it; the touch code tests it for
// taps.
void MosaroRotateLayer::buildExtras() {
    bottlePos = vm::Vec2(bottleX, trayY);
    bottleRect = vm::Rect(bottleX - 50, trayY - 75, 100, 150);
    buildBottle();
    buildRotateHints();
    buildArmedLine();
}

void MosaroRotateLayer::buildBottle() {
    const EnergyBottle bottle = buildEnergyBottle(this, bottlePos, trayY, "nlp_changtai", "Animation1",
                                                  [this](vm::Armature* a) { listenToMovements(a, true); });
    bottleParts = bottle;
    bottleClip = bottle.clip;
    bottleArmature = bottle.bottle;
    liquidArmature = bottle.liquid;
    // The badge on the bottle counts the charges.
    if (bottleArmature) {
        if (vm::Sprite* badge = vm::Sprite::create("nlp_label05.png")) {
            badge->setPosition(vm::Vec2(60, -40));
            bottleArmature->addChild(badge, 10);
            // The label hangs from the badge and the badge from the bottle, so both offsets are
            // local and follow the bottle when it moves.
            bottleCountLabel = vm::TextAtlas::create(std::to_string(bottleCount), "nlp_number.png", 20, 28, '0');
            if (bottleCountLabel) {
                // The middle of the badge's pill, which holds two digits ("10").
                bottleCountLabel->setPosition(vm::Vec2(32, 28));
                bottleCountLabel->setScale(0.9f);
                badge->addChild(bottleCountLabel);
            }
        }
    }
}

void MosaroRotateLayer::buildRotateHints() {
    for (int i = 0; i < kTrayPieces; ++i) {
        vm::Armature* hint = vm::Armature::create("pingzitexqipan");
        // A hint that could not be created stays null in its place, so index i still means tray
        // slot i; the loops over the hints skip nulls.
        rotateHints[static_cast<size_t>(i)] = hint;
        if (!hint) continue;
        const vm::Rect& slot = slotRect(i);
        hint->setPosition(vm::Vec2(slot.maxX() - kHintInset, slot.minY() + kHintInset));
        hint->setScale(kHintScale);
        hint->setOpacity(kHintOpacity);
        hint->setVisible(false);
        addChild(hint, kHintZ);
        listenToMovements(hint, false);
    }
}

void MosaroRotateLayer::buildArmedLine() {
    // The touch picture is only a start: armedLineShown_ is still null, so the first
    // followArmedState sets the picture for the hands in use.
    armedLine = vm::Sprite::create(armedLinePicture(vm::input::InputKind::Touch, MosaroGlobalPlatform::isZh() != 0));
    if (!armedLine) return;
    armedLine->setPosition(vm::Vec2(trayPanelX, trayY - kArmedLineBelowTray));
    armedLine->setVisible(false);
    addChild(armedLine, kArmedLineZ);
}

const char* MosaroRotateLayer::armedLinePicture(vm::input::InputKind hands, bool chinese) {
    switch (hands) {
        case vm::input::InputKind::Keyboard: return chinese ? "txt_rotate_armed_keys_zh.png" : "txt_rotate_armed_keys_en.png";
        case vm::input::InputKind::Gamepad: return chinese ? "txt_rotate_armed_pad_zh.png" : "txt_rotate_armed_pad_en.png";
        case vm::input::InputKind::Touch: break;
    }
    return chinese ? "txt_rotate_armed_zh.png" : "txt_rotate_armed_en.png";
}

// Runs on each updateExtras as well as on arming, so a switch of input device or the end of the
// game shows up without a separate notification.
void MosaroRotateLayer::followArmedState() {
    if (!armedLine) return;
    armedLine->setVisible(bRotateArmed && !bGameOver);
    const char* want = armedLinePicture(vm::input::lastInputKind(), MosaroGlobalPlatform::isZh() != 0);
    // Pointers are compared, not texts, which works because armedLinePicture returns string
    // literals. The texture is set only when the picture changes, and a failed setTexture leaves
    // the old pointer so the next call tries again.
    if (want != armedLineShown_ && armedLine->setTexture(want)) armedLineShown_ = want;
}

void MosaroRotateLayer::showRotateHints(bool visible) {
    for (vm::Armature* hint : rotateHints)
        if (hint) hint->setVisible(visible);
}

// ---- flights and charges ----

void MosaroRotateLayer::onLinesScheduled(int lines) {
    // Clearings made while the guide runs earn no energy.
    if (!guideRunning()) startEnergyFlight(lines);
}

void MosaroRotateLayer::startEnergyFlight(int lines) {
    vm::Node* emitter = squarefx::addFlight(this, "bk_lizi_fei1.plist", scorePopupPos, kFlightZ);
    if (!emitter) return;
    // The points travel in the node's tag, fixed at launch, and energyArrived reads them back on
    // landing.
    emitter->setTag(energyForLines(lines));
    // While this list holds a flight, extrasAtRest is false, so both endings of the callback below
    // must take the node out.
    energyParticles.push_back(emitter);
    // A flight of a game that has ended or been replaced brings nothing.
    emitter->runAction(vm::Sequence::create(
        {vm::MoveTo::create(kFlightSeconds, bottlePos),
         vm::CallFunctionN::create([this, epoch = gameEpoch().current()](vm::Node* n) {
             if (gameEpoch().isCurrent(epoch)) {
                 energyArrived(n);
                 return;
             }
             // The node is removed from inside its own action; this reference keeps it alive until
             // the callback is done.
             vm::RefPtr<vm::Node> keep(n);
             energyParticles.erase(std::remove(energyParticles.begin(), energyParticles.end(), n), energyParticles.end());
             n->removeFromParent();
         })}));
}

// Banks the flight's points at once, but leaves turning them into a charge to update_NLP_State,
// reached through animationEvent when the bottle's movement completes.
void MosaroRotateLayer::energyArrived(vm::Node* emitter) {
    vm::RefPtr<vm::Node> keep(emitter);
    bottleEnergy = addCapped(bottleEnergy, emitter->getTag());
    auto it = std::find(energyParticles.begin(), energyParticles.end(), emitter);
    if (it != energyParticles.end()) energyParticles.erase(it);
    emitter->removeFromParent();
    // The charge is made when the bottle's movement completes; a bottle that
    // cannot play it makes the charge at once.
    if (bottleArmature && bottleArmature->getAnimation()->hasMovement("nlp_liangyici"))
        bottleArmature->getAnimation()->play("nlp_liangyici", 0);
    else
        update_NLP_State();
}

void MosaroRotateLayer::playBottleIdle() {
    if (!bottleArmature) return;
    bottleArmature->getAnimation()->play(bottleCount < 1 ? "nlp_changtai" : "nlp_nenglmanle");
}

void MosaroRotateLayer::update_NLP_State() {
    // Strictly more is needed: 100 points stay as they are, while 90 + 35 = 125 becomes one charge
    // with 25 left. Only one charge is made per call; a larger surplus waits for the next.
    if (bottleEnergy > kChargeEnergy) {
        bottleEnergy -= kChargeEnergy;
        bottleCount = addCapped(bottleCount, 1);
    }
    if (bottleCountLabel) bottleCountLabel->setString(std::to_string(bottleCount));
    playBottleIdle();
    pointAtTheBottle();
    if (!liquidArmature) return;
    const vm::Vec2 at = liquidArmature->getPosition();
    // One point lifts the liquid by one unit, so 25 points put it 25 above trayY.
    const float target = trayY + static_cast<float>(bottleEnergy);
    // A falling level starts again from the bottom and rises to it.
    if (target < at.y) liquidArmature->setPosition(vm::Vec2(at.x, trayY));
    liquidArmature->runAction(vm::MoveTo::create(kLiquidSeconds, vm::Vec2(at.x, target)));
}

void MosaroRotateLayer::pointAtTheBottle() {
    if (bottleCount < 1 || handHint || bRotateArmed) return;
    // Stored counts 0 to 4 still show the hand; 5 ends it for good.
    if (vm::KeyValueStore::instance().getInt(kGuideCountKey, 0) > kGuideShows) return;
    handHint = vm::Armature::create("xinshou_shou1");
    if (!handHint) return;
    handHint->setPosition(vm::Vec2(bottleX, trayY - 10));
    handHint->setScale(0.65f);
    addChild(handHint, kHandZ);
    handHint->getAnimation()->play("yx_shouzhi");
}

// A tap while armed or without a charge changes nothing, so repeated taps cannot spend a second
// charge.
void MosaroRotateLayer::useMoFaPing() {
    if (bRotateArmed || bottleCount <= 0) return;
    gamerecord::bottleUsed();
    bRotateArmed = true;
    --bottleCount;
    if (bottleCountLabel) bottleCountLabel->setString(std::to_string(bottleCount));
    playBottleIdle();
    // Only a tap made while the hand is showing counts towards retiring it.
    if (handHint) {
        handHint->removeFromParent();
        handHint = nullptr;
        auto& store = vm::KeyValueStore::instance();
        store.setInt(kGuideCountKey, store.getInt(kGuideCountKey, 0) + 1);
    }
    armRotation();
}

// Leaves bottleCount alone, so readSavedGame can restore the armed state without paying for it
// again.
void MosaroRotateLayer::armRotation() {
    bRotateArmed = true;
    for (vm::Armature* hint : rotateHints) {
        if (!hint) continue;
        hint->setVisible(true);
        hint->getAnimation()->play("xuanzhuan1", 0);
    }
    followArmedState();
}

// A null piece, or a tag of zero or below, reads as no turns.
int MosaroRotateLayer::quarterTurns(const MosaroPendingNode* piece) {
    return piece && piece->getTag() > 0 ? piece->getTag() % 4 : 0;
}

// Does not record the turn, which lets readSavedGame replay stored turns through it; turnPiece
// records the player's own. The count wraps, so a fourth turn gives (3 + 1) % 4 = 0.
void MosaroRotateLayer::quarterTurn(MosaroPendingNode* piece) {
    // The piece's tag counts its turns (it has no other use for it).
    piece->setTag((quarterTurns(piece) + 1) % 4);
    piece->reConfigData();
    piece->reCalcPosition(trayScaleOf(piece));
}

void MosaroRotateLayer::turnPiece(MosaroPendingNode* piece) {
    if (!piece) return;
    const auto at = std::find(pendingNodes.begin(), pendingNodes.end(), piece);
    // Recorded by the piece's index in the tray.
    if (at != pendingNodes.end()) gamerecord::turned(static_cast<int>(at - pendingNodes.begin()));
    quarterTurn(piece);
    // The press hid the arrows in onTouchBegan; the turn leaves rotation armed, so they return.
    showRotateHints(true);
    selectedNode = nullptr;
    holdTime = 0;
    bHoldDragging = false;
}

// ---- events of the bottle and the hints ----

void MosaroRotateLayer::animationEvent(vm::Armature* armature, int movementType, const std::string& name) {
    // The null test belongs here because the "xuanzhuan1" branch dereferences the armature. That
    // branch chains the opening movement armRotation starts into the one that follows it.
    const bool completed = movementType == static_cast<int>(vm::MovementEventType::COMPLETE) && armature;
    if (completed && name == "nlp_liangyici")
        update_NLP_State();
    else if (completed && name == "xuanzhuan1")
        armature->getAnimation()->play("xuanzhuan2");
    else if (completed && (name == "wenzinomove_cn" || name == "wenzinomove_en"))
        showGameOver();  // the text stays up through the sequence
    else
        SquareGameLayer::animationEvent(armature, movementType, name);
}

void MosaroRotateLayer::onFrameEvent(vm::Bone* bone, const std::string& eventName, int origin, int current) {
    if (eventName == "baozha_3")
        squarefx::addBurst(this, "baozha_3.plist", bottlePos, kBurstZ);
    else
        SquareGameLayer::onFrameEvent(bone, eventName, origin, current);
}

// ---- holding a piece while armed ----

void MosaroRotateLayer::updateExtras(float dt) {
    followArmedState();
    // Time counts only once the press has moved, so a motionless press never lifts the piece,
    // however long it lasts, and its release is a turn.
    if (!bRotateArmed || !bHoldMoved || !selectedNode) return;
    holdTime += dt;
    // Lifts the piece even when the finger has stopped and no move event comes. With steps of
    // 0.016 s the 23rd passes the limit (0.368 s); bHoldDragging keeps it to one lift.
    if (holdTime > kHoldSeconds && !bHoldDragging) liftHeldPiece();
}

// Needs a selected piece, which updateExtras has checked. It uses holdPos, the last point
// onTouchMoved stored, since no touch is at hand here.
void MosaroRotateLayer::liftHeldPiece() {
    bHoldDragging = true;
    fadeIn(selectedNode, holdPos);
    selectedNode->setPosition(holdPos + selectedNode->getOffsetSize());
    // Old tips are cleared first, so a piece that matches no cells leaves none showing.
    resetCrushTips();
    if (selectedNode->matchTiles(this)) checkAndShowCrushTips();
}
