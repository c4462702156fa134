// Synth: renders a sound recipe (a list of voices, each an oscillator or
// noise with a pitch glide, an envelope and a start time; or a melody of
// notes) into mono samples. Pure arithmetic with a fixed seed, so a recipe
// always gives the same samples.
// Depends on: nlohmann_json.
#pragma once
#include <vector>

#include <nlohmann/json.hpp>

namespace ag {

constexpr int kSampleRate = 44100;  // the device rate: no resampling, nothing folded back

// Throws std::runtime_error on an unknown wave or a recipe longer than 20 s.
std::vector<float> renderSound(const nlohmann::ordered_json& recipe);

}  // namespace ag
