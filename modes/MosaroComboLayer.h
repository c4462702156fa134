// MosaroComboLayer: the classic game screen (game mode 0; the tutorial game
// runs on it too). The square turn flow of SquareGameLayer plus the energy
// bottle: every clearing sends energy to the bottle, the bottle drains
// slowly, and a full bottle fires the gravity combo (the board shakes, every
// block falls to the bottom of its column, and the line check runs again).
// A flight expected to fill the bottle hides the tray and stops the drain
// while it flies; a bottle is full only when a flight has landed (predicted
// or not): the combo then hides the tray (a held piece goes back first), waits until every line check and
// clearing under way has finished, and only then shakes and lets the blocks
// fall; it ends when its own line check finds no line, or when the flight of
// the lines it found lands without filling the bottle, and a game-over test
// follows its end.
// The game in progress lives in the classic board record.
// Depends on: modes/SquareGameLayer, core records, engine clipping and anim.
#pragma once
#include <vector>

#include "modes/EnergyBottle.h"
#include "modes/SquareGameLayer.h"

class MosaroComboLayer : public SquareGameLayer {
public:
    static constexpr float kEnergyFull = 120.0f;
    static constexpr float kFlightSeconds = 1.5f;
    static constexpr float kLiquidRise = 100.0f;  // liquid y above trayY when full

    static MosaroComboLayer* create() { return vm::makeObject<MosaroComboLayer>(); }
    MosaroComboLayer();
    ~MosaroComboLayer() override;

    // ---- the bottle and the combo ----
    void checkMoveTile();
    void processBeginCombo();
    void shakeScreen_Combo();
    void moveTiles();
    void processEndCombo();
    // The bottle is full: start the combo (the board falls once settled).
    void startCombo();
    // The combo is over: the tray back, and the game-over test after it.
    void endCombo();
    void comboHidePendingNodes();
    void comboShowPendingNodes();
    // Sends a flight of energy for a clearing of `lines` lines.
    void startEnergyFlight(int lines);
    // A flight has reached the bottle.
    void energyArrived(vm::Node* emitter);
    // The integer fill percentage of the bottle.
    int fillPercent() const;
    // Energy units drained per second at a score.
    static float drainRate(int score);
    // Energy a clearing of `lines` lines sends.
    static int energyForLines(int lines);

    float energy = 0;
    vm::Vec2 bottlePos{};
    // Held, so that a flight that has gone by itself is never followed.
    std::vector<vm::RefPtr<vm::Node>> energyParticles;
    // Where the combo is: waiting for the board to settle, shaking and
    // falling (up to its line check), or waiting for its lines' flight.
    enum class ComboStep { None, Waiting, Falling, AwaitingFlight };
    ComboStep comboStep = ComboStep::None;
    // A flight under way is expected to fill the bottle: the drain stops.
    bool bEnergyWillFill = false;
    vm::Armature* bottleArmature = nullptr;
    vm::Armature* liquidArmature = nullptr;
    vm::Node* bottleClip = nullptr;
    EnergyBottle bottleParts;  // every part of the bottle, to move it on a refit
    void shiftExtras(const vm::Vec2& bottle, const vm::Vec2& tray) override;

protected:
    MosaroPendingTile* drawShape() override;
    int ownerKind() const override { return 0; }
    int bestScore() const override;
    void storeBestScore(int finalScore) override;
    bool hasSavedGame() const override;
    void clearSavedGame() override;
    void writeSavedGame() override;
    void readSavedGame() override;
    bool extrasAtRest() const override;
    std::optional<float> exactEnergy() const override;
    int savedScore() const override;
    void buildExtras() override;
    void updateExtras(float dt) override;
    void restartExtras() override;
    void onLinesScheduled(int lines) override;
    void onNoLines() override;
    bool gameOverTestBlocked() const override { return bComboActive; }

private:
    // The flight of the lines the combo's own line check found.
    vm::Node* comboFlight_ = nullptr;
    // A flight leaves the list and the scene.
    void forgetFlight(vm::Node* emitter);
    bool drainRuns() const;
    void resetBottle();
    void moveLiquidTowardsLevel();
    void shrinkTray();
};
