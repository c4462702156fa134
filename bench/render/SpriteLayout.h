// SpriteLayout: the 300-sprite scene of the renderer comparison: block
// pictures in runs of 25 sharing a picture (as a screen's sprites come),
// spread over the 720 x 1280 canvas from a fixed seed, each turning a
// little every frame.
#pragma once
#include <random>
#include <string>
#include <vector>

namespace bench {

struct SpritePlacement {
    int picture = 0;  // index into the picture list
    float x = 0, y = 0;  // centre, canvas units, y up
    float rotation = 0;  // degrees, clockwise
};

constexpr int kSceneSprites = 300;
constexpr int kScenePictures = 12;

inline std::vector<std::string> scenePictures() {
    std::vector<std::string> names;
    for (int i = 0; i < kScenePictures; ++i) names.push_back("block_" + std::to_string(i) + ".png");
    return names;
}

inline std::vector<SpritePlacement> sceneSprites() {
    std::mt19937 rng(300);
    std::uniform_real_distribution<float> x(35, 685), y(35, 1245), turn(0, 360);
    std::vector<SpritePlacement> sprites;
    for (int i = 0; i < kSceneSprites; ++i) sprites.push_back({(i / 25) % kScenePictures, x(rng), y(rng), turn(rng)});
    return sprites;
}

}  // namespace bench
