// Mixing effects over music: copies of one effect are limited, effects have
// headroom, and however many sounds stack the output never reaches full
// scale; a quiet mix passes the limiter untouched.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/audio/EffectMixer.h"

namespace {

using vm::EffectMixer;

// A tone of `seconds` at `amplitude` (of full scale), interleaved stereo
// with equal sides, as the decoder gives a mono file.
std::vector<int16_t> toneSamples(float hz, float amplitude, float seconds, bool square = false) {
    const size_t frames = size_t(seconds * 44100);
    std::vector<int16_t> s(frames * 2);
    for (size_t f = 0; f < frames; ++f) {
        double phase = std::fmod(double(f) * hz / 44100.0, 1.0);
        double v = square ? (phase < 0.5 ? 1.0 : -1.0) : std::sin(phase * 6.283185307179586);
        s[2 * f] = s[2 * f + 1] = int16_t(std::lround(v * amplitude * 32767.0));
    }
    return s;
}

EffectMixer::Samples tone(float hz, float amplitude, float seconds, bool square = false) {
    const std::vector<int16_t> s = toneSamples(hz, amplitude, seconds, square);
    return vm::EffectSound::fromStereo(s.data(), s.size());
}

// The same samples kept as two channels, as a sound whose sides differ is.
EffectMixer::Samples asStereo(const std::vector<int16_t>& interleaved) {
    auto sound = std::make_shared<vm::EffectSound>();
    sound->samples = interleaved;
    sound->channels = 2;
    return sound;
}

std::vector<int16_t> music(size_t frames, float amplitude) {
    std::vector<int16_t> out(frames * 2);
    for (size_t f = 0; f < frames; ++f)
        out[2 * f] = out[2 * f + 1] = int16_t(std::lround(std::sin(double(f) * 220.0 / 44100.0 * 6.283185307179586) *
                                                          amplitude * 32767.0));
    return out;
}

int peakOf(const std::vector<int16_t>& s) {
    int peak = 0;
    for (int16_t v : s) peak = std::max(peak, std::abs(int(v)));
    return peak;
}

TEST(EffectMixer, ManyStackedEffectsOverMusicNeverReachFullScale) {
    EffectMixer mixer;
    // Every block sound of a busy turn at once, several times over, each a
    // full-scale square wave, over loud music.
    for (int round = 0; round < 4; ++round)
        for (int i = 0; i < 12; ++i)
            mixer.play("effect" + std::to_string(i), tone(200.0f + 90.0f * float(i), 1.0f, 0.5f, true), false, 1.0f,
                       i % 2 ? 0.4f : -0.4f);
    const int ceiling = int(std::ceil(mixer.rules().ceiling * 32768.0f));
    int fullScale = 0, peak = 0;
    for (int block = 0; block < 30; ++block) {  // 0.7 s in device-sized buffers
        std::vector<int16_t> buffer = music(1024, 0.8f);
        mixer.mixInto(buffer.data(), 1024);
        peak = std::max(peak, peakOf(buffer));
        fullScale += int(std::count_if(buffer.begin(), buffer.end(), [](int16_t v) { return v >= 32767 || v <= -32767; }));
    }
    EXPECT_EQ(fullScale, 0);
    EXPECT_LE(peak, ceiling);
    EXPECT_EQ(mixer.playingCount(), 0u) << "finished effects are dropped";
}

TEST(EffectMixer, CopiesOfOneEffectAreLimitedAndTheOldestGivesWay) {
    EffectMixer mixer;
    std::vector<unsigned> ids;
    for (int i = 0; i < 10; ++i) ids.push_back(mixer.play("xiaochu.mp3", tone(440, 0.5f, 1.0f), false, 1, 0));
    mixer.play("other.mp3", tone(330, 0.5f, 1.0f), false, 1, 0);
    EXPECT_EQ(mixer.playingCopies("xiaochu.mp3"), size_t(mixer.rules().maxCopies));
    EXPECT_EQ(mixer.playingCopies("other.mp3"), 1u);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 0u), 0) << "every play is accepted";
}

TEST(EffectMixer, QuietMixPassesWithHeadroomAndPan) {
    struct Case {
        float pan;
        float left, right;  // expected peak of each side, of full scale
    };
    for (Case c : {Case{0.0f, 0.2f, 0.2f}, Case{1.0f, 0.0f, 0.2f}, Case{-0.5f, 0.2f, 0.1f}}) {
        SCOPED_TRACE(c.pan);
        EffectMixer mixer;
        mixer.play("a", tone(441, 0.4f, 0.1f), false, 1.0f, c.pan);
        std::vector<int16_t> buffer(2 * 2048, 0);
        mixer.mixInto(buffer.data(), 2048);
        int left = 0, right = 0;
        for (size_t f = 0; f < 2048; ++f) {
            left = std::max(left, std::abs(int(buffer[2 * f])));
            right = std::max(right, std::abs(int(buffer[2 * f + 1])));
        }
        EXPECT_NEAR(left / 32768.0, c.left, 0.01);
        EXPECT_NEAR(right / 32768.0, c.right, 0.01);
    }
}

TEST(EffectMixer, LoopingEffectWrapsAndVolumeZeroSilencesIt) {
    EffectMixer mixer;
    mixer.play("loop", tone(441, 0.5f, 0.01f), true, 1.0f, 0.0f);
    std::vector<int16_t> buffer(2 * 4410, 0);
    mixer.mixInto(buffer.data(), 4410);  // ten times its length
    EXPECT_EQ(mixer.playingCount(), 1u);
    EXPECT_GT(std::abs(int(buffer[2 * 4000])) + std::abs(int(buffer[2 * 4001])), 0);
    mixer.setEffectsVolume(0.0f);
    std::fill(buffer.begin(), buffer.end(), int16_t(0));
    mixer.mixInto(buffer.data(), 4410);
    EXPECT_EQ(peakOf(buffer), 0);
    mixer.stopAll();
    EXPECT_EQ(mixer.playingCount(), 0u);
}

TEST(EffectMixer, EmptySoundIsRefused) {
    EffectMixer mixer;
    EXPECT_EQ(mixer.play("none", nullptr, false, 1, 0), 0u);
    EXPECT_EQ(mixer.play("empty", vm::EffectSound::fromStereo(nullptr, 0), false, 1, 0), 0u);
    EXPECT_EQ(mixer.playingCount(), 0u);
}

TEST(EffectMixer, ASoundWithEqualSidesIsKeptInOneChannelAndMixesTheSame) {
    const std::vector<int16_t> equal = toneSamples(441, 0.6f, 0.05f);
    const auto folded = vm::EffectSound::fromStereo(equal.data(), equal.size());
    ASSERT_EQ(folded->channels, 1);
    EXPECT_EQ(folded->samples.size(), equal.size() / 2);
    EXPECT_EQ(folded->frames(), equal.size() / 2);

    // Panned over music, with a loop wrapping inside the buffer: the folded
    // sound and the two-channel one give the same output, sample for sample.
    const std::vector<int16_t> base = music(4410, 0.3f);
    std::vector<int16_t> out[2] = {base, base};
    const EffectMixer::Samples sounds[2] = {folded, asStereo(equal)};
    for (int i = 0; i < 2; ++i) {
        EffectMixer mixer;
        mixer.play("a", sounds[i], true, 0.8f, -0.5f);
        mixer.play("b", sounds[i], false, 1.0f, 0.7f);
        mixer.mixInto(out[i].data(), 4410);
    }
    EXPECT_EQ(out[0], out[1]);
    EXPECT_GT(peakOf(out[0]), peakOf(base));

    // One differing sample keeps both channels; an odd trailing value is dropped.
    std::vector<int16_t> differs = equal;
    differs[2 * 100 + 1] = int16_t(differs[2 * 100] + 1);
    differs.push_back(7);
    const auto kept = vm::EffectSound::fromStereo(differs.data(), differs.size());
    EXPECT_EQ(kept->channels, 2);
    EXPECT_EQ(kept->frames(), equal.size() / 2);
}

}  // namespace
