// EffectMixer: mixes the playing sound effects into the device's output
// buffer, which already holds the music, and keeps the sum clear of full
// scale. Three rules make a clean mix when many block sounds stack:
//   - at most `maxCopies` copies of one effect sound at once (a new copy
//     takes the place of the oldest one);
//   - effects are mixed with headroom (scaled by `effectsHeadroom`);
//   - a peak limiter holds the sum of music and effects under `ceiling`
//     (instant attack, smooth release), so nothing clips however many
//     sounds stack.
// Output samples are interleaved stereo 16-bit at the device rate; a sound
// is kept in one channel or two (see EffectSound). Pure arithmetic, no
// device: the SDL backend calls mixInto from its audio thread under its
// own lock.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vm {

struct MixRules {
    int maxCopies = 3;               // of one effect at once
    int maxVoices = 24;              // effects at once; the oldest gives way
    float effectsHeadroom = 0.5f;    // effects' gain before the limiter
    float ceiling = 0.89f;           // -1 dBFS: the limiter's output never passes it
    float releaseSeconds = 0.08f;    // how fast the limiter lets go
    int sampleRate = 44100;
};

// One decoded effect at the device rate. A sound whose two sides are the
// same in every frame (a mono file the decoder spread over both) is kept as
// one channel: half the memory, and it mixes to exactly the same output.
struct EffectSound {
    std::vector<int16_t> samples;  // interleaved when stereo
    int channels = 2;              // 1 or 2
    size_t stride() const { return channels == 1 ? 1 : 2; }  // values per frame
    size_t frames() const { return samples.size() / stride(); }

    // From interleaved stereo (`count` values), folded to one channel when
    // both sides are equal throughout.
    static std::shared_ptr<const EffectSound> fromStereo(const int16_t* interleaved, size_t count);
};

class EffectMixer {
public:
    using Samples = std::shared_ptr<const EffectSound>;

    explicit EffectMixer(MixRules rules = {});

    // Starts `samples` (named `name`) at `gain` (0..1) and `pan` (-1 left ..
    // 1 right); returns its id (never 0), or 0 for an empty sound.
    unsigned play(const std::string& name, Samples samples, bool loop, float gain, float pan);
    void stopAll();
    void setEffectsVolume(float volume);  // 0..1, applies to the playing effects too
    // Adds the playing effects into `stereo` (`frames` stereo frames that may
    // already hold music) and limits the sum; finished effects are dropped.
    void mixInto(int16_t* stereo, size_t frames);

    size_t playingCount() const { return voices_.size(); }
    size_t playingCopies(const std::string& name) const;
    const MixRules& rules() const { return rules_; }

private:
    struct Voice {
        unsigned id = 0;
        std::string name;
        Samples samples;
        size_t frame = 0;  // next stereo frame
        bool loop = false;
        float left = 1, right = 1;  // gain of each side, pan and gain included
    };
    MixRules rules_;
    std::vector<Voice> voices_;  // oldest first
    std::vector<float> sum_;
    float volume_ = 1.0f;
    float limiterGain_ = 1.0f;
    unsigned nextId_ = 1;
};

}  // namespace vm
