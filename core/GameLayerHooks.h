// GameLayerHooks: what the application core asks of a live game screen. The
// game layers implement it; core code reaches them only through this
// interface and the slots of gEnvObj, never through a screen's header.
#pragma once

class IGameLayerHooks {
public:
    virtual ~IGameLayerHooks() = default;
    virtual int currentScore() const = 0;      // the layer's `score`
    virtual bool isGameOver() const = 0;       // the layer's `bGameOver`
    virtual void saveMatrixData() = 0;         // write the game in progress into its record
    virtual void showGameOverLayer() = 0;      // open the game-over screen (after an advert)
};

// What the core asks of the live main menu.
class IMainMenuHooks {
public:
    virtual ~IMainMenuHooks() = default;
    virtual void showChangeConsentButton() = 0;
};
