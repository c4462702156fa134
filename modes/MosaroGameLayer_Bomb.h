// MosaroGameLayer_Bomb: the bomb game screen (game mode 3). The square turn
// flow of SquareGameLayer on a wider tray, plus bombs: after every fifth
// accepted drop a random filled cell becomes a bomb showing 9, every
// accepted drop counts each bomb down by one, a full line clears (defuses)
// the bombs in it, and a bomb that reaches 0 explodes: the screen shakes and
// the game ends whether or not the pieces still fit. No bottle, tutorial,
// idle shine or clearing wave from the placed piece. The game in progress,
// bombs and their counts included, lives in the bomb record.
// Depends on: modes/SquareGameLayer, square cells (bomb state), core records.
#pragma once
#include "modes/SquareGameLayer.h"
#include "square/SquareBoard.h"

class MosaroGameLayer_Bomb : public SquareGameLayer, public IBombLayerHooks {
public:
    static constexpr int kBombEvery = 5;              // accepted drops between bombs
    static constexpr int kEndNoticeZ = 41;            // with the praise words, over the board
    static constexpr float kStepAfterClearing = 0.9f; // bomb step after a clearing's line check
    static constexpr float kBombTrayScale = 0.55f;
    static constexpr float kBombSlotSpacing = 3.6f;   // in cell pitches

    static MosaroGameLayer_Bomb* create() { return vm::makeObject<MosaroGameLayer_Bomb>(); }
    MosaroGameLayer_Bomb();
    ~MosaroGameLayer_Bomb() override;

    // Counts every bomb on the board down by one.
    void notifyBomb();
    // Turns a random filled cell into a bomb showing 9.
    void randBomb();
    // The step every accepted drop ends with: count down, maybe place a bomb.
    void bombStep();

    // A touch on no tray piece always makes a ripple here.
    bool onTouchBegan(vm::Touch* touch, vm::TouchEvent* event) override;

    // ---- IBombLayerHooks ----
    void shakeScreen() override;
    // A bomb at 0 decides the game at once (nothing can undo it).
    void setGameOverFlag(bool over) override {
        if (over) decideGameOver();
    }

    int movesSinceBomb = 0;
    // Rotates the single-line clearing sound of the bomb screens; not shared
    // with the classic layer.
    static int bombCrushSoundCounter;

protected:
    MosaroPendingTile* drawShape() override;
    int ownerKind() const override { return 3; }
    int bestScore() const override;
    void storeBestScore(int finalScore) override;
    bool hasSavedGame() const override;
    void clearSavedGame() override;
    void writeSavedGame() override;
    void readSavedGame() override;
    int savedScore() const override;
    void restartExtras() override;
    void onLinesScheduled(int lines) override;
    void onNoLines() override;
    bool gameOverTestBlocked() const override { return bGameOver; }
    int countUpStep(int) const override { return 3; }
    float scorePulseScale() const override { return 1.3f; }
    bool hasIdleShine() const override { return false; }
    int& clearingSoundCounter() override { return bombCrushSoundCounter; }
    float clearingDelay() const override { return 0; }
    bool clearsFromPlacedPiece() const override { return false; }
    bool offersTutorial() const override { return false; }
    bool dimsBehindPause() const override { return false; }
    // No text and no sound: the fade-out starts 1.0 s after the test.
    void onNoPieceFits() override;

private:
    bool shaking_ = false;
};
