// GameLayerHooks: what the application core asks of a live game screen. The
// game layers implement it; core code reaches them only through this
// interface and the slots of gEnvObj, never through a screen's header.
#pragma once

namespace vm {
class SeededRandom;
}

class IGameLayerHooks {
public:
    virtual ~IGameLayerHooks() = default;
    virtual int currentScore() const = 0;      // the layer's `score`
    virtual bool isGameOver() const = 0;       // the layer's `bGameOver`
    virtual void saveMatrixData() = 0;         // write the game in progress into its record
    virtual void showGameOverLayer() = 0;      // open the game-over screen (after an advert)
    // True once for a screen that, after its game ended, showed a full-screen
    // advert and waits for it to close; false otherwise (a stray host event).
    virtual bool takeAdvertWait() = 0;
    // The generator of the game on screen: everything its rules draw (pieces,
    // bombs) comes from it; decorations draw from the process generator.
    virtual vm::SeededRandom* rulesRandom() { return nullptr; }
};

// What the core asks of the live main menu.
class IMainMenuHooks {
public:
    virtual ~IMainMenuHooks() = default;
    virtual void showChangeConsentButton() = 0;
};

// What the pause dialog and the game-over screen ask of the game screen that
// opened them (their owner). The owner kind (0 classic, 1 rotate, 3 bomb,
// 4 hex) is given alongside; a dialog with no owner, or with a kind outside
// those four, leaves its owner alone.
class IDialogOwner {
public:
    virtual ~IDialogOwner() = default;
    virtual void restart() = 0;           // a fresh game of the same mode
    virtual void onPauseDialogClosed() {} // resume: classic clears bPaused and its mask, rotate its mask
};
