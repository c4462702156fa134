// MosaroLoadingLayer: the first scene of every launch. It preloads the sounds
// (one per frame), the element sprite sheet and the animation data (in the
// background), then starts the music and replaces itself by the main menu,
// without a fade, on the first frame on which all three are done.
#pragma once
#include <string>
#include <vector>

#include "engine/scene/Layer.h"

class MosaroLoadingLayer : public vm::Layer {
public:
    static MosaroLoadingLayer* create();
    MosaroLoadingLayer();
    bool init() override;
    void update(float dt) override;

    void loadingResource();
    void jsonAsyncCallback(float progress);
    void toMainMenuLayer();

    // Process-wide progress; set once and never cleared while the game runs.
    static bool bSoundFinish;
    static bool bImageFinish;
    static bool bAnimationFinish;
    static bool bChangeLayer;
    // Back to the launch state (tests that launch more than once).
    static void resetProgressFlags();

    static constexpr int kSoundCount = 19;

private:
    int soundIndex_ = 0;
    int sheetIndex_ = 0;
    std::vector<std::string> animationFiles_;
};

// Filled by the loading layer's constructor: entry 0 is the background music,
// the rest are sound effects; then the element sprite sheet.
extern std::vector<std::string> SoundArray;
extern std::vector<std::string> PlistFileArray;
