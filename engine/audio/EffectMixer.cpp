// EffectMixer: see EffectMixer.h.
#include "engine/audio/EffectMixer.h"

#include <algorithm>
#include <cmath>

namespace vm {

// Mixes short sounds on top of the music already in a 16-bit stereo buffer. fromStereo prepares a
// sound, play appends a voice that shares it, and mixInto sums the voices in float, drops the
// finished ones and limits the result. Voices stay in start order, which is what lets play evict
// the oldest from the front. Nothing here locks, so calls from different threads must be
// serialized by the caller.
std::shared_ptr<const EffectSound> EffectSound::fromStereo(const int16_t* interleaved, size_t count) {
    auto sound = std::make_shared<EffectSound>();
    // An odd trailing value has no partner: 7 values become 6, so the pair comparison stays in
    // bounds.
    count -= count % 2;
    bool sidesEqual = true;
    for (size_t i = 0; i < count && sidesEqual; i += 2) sidesEqual = interleaved[i] == interleaved[i + 1];
    if (sidesEqual) {
        sound->channels = 1;
        sound->samples.resize(count / 2);
        for (size_t f = 0; f < count / 2; ++f) sound->samples[f] = interleaved[2 * f];
    } else {
        sound->samples.assign(interleaved, interleaved + count);
    }
    return sound;
}

EffectMixer::EffectMixer(MixRules rules) : rules_(rules) {
    // play relies on these minimums: with a limit of 0 it would try to erase a voice from an empty
    // list.
    rules_.maxCopies = std::max(1, rules_.maxCopies);
    rules_.maxVoices = std::max(1, rules_.maxVoices);
    rules_.ceiling = std::clamp(rules_.ceiling, 0.05f, 1.0f);
}

size_t EffectMixer::playingCopies(const std::string& name) const {
    return size_t(std::count_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.name == name; }));
}

unsigned EffectMixer::play(const std::string& name, Samples samples, bool loop, float gain, float pan) {
    if (!samples || samples->frames() == 0) return 0;
    // The oldest copy of the same sound gives way first, then the oldest sound.
    if (playingCopies(name) >= size_t(rules_.maxCopies)) {
        auto oldest = std::find_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.name == name; });
        voices_.erase(oldest);
    }
    // Evicting a copy above has already freed a place, so a second voice goes only if the list is
    // still full.
    if (voices_.size() >= size_t(rules_.maxVoices)) voices_.erase(voices_.begin());
    Voice v;
    v.id = nextId_++;
    // Id 0 means nothing was started, so the counter skips it when it wraps.
    if (nextId_ == 0) nextId_ = 1;
    v.name = name;
    v.samples = std::move(samples);
    v.loop = loop;
    const float g = std::clamp(gain, 0.0f, 1.0f);
    const float p = std::clamp(pan, -1.0f, 1.0f);
    // Centre keeps both sides whole; a pan turns the far side down.
    v.left = g * std::min(1.0f, 1.0f - p);
    // Gain 0.8 with pan 0.5 gives left 0.8 * 0.5 = 0.4 and right 0.8.
    v.right = g * std::min(1.0f, 1.0f + p);
    voices_.push_back(std::move(v));
    return voices_.back().id;
}

void EffectMixer::stopAll() { voices_.clear(); }

void EffectMixer::setEffectsVolume(float volume) { volume_ = std::clamp(volume, 0.0f, 1.0f); }

void EffectMixer::mixInto(int16_t* stereo, size_t frames) {
    if (!stereo || frames == 0) return;
    sum_.assign(frames * 2, 0.0f);
    // Float leaves room for the sum to pass full scale until the limiter brings it down.
    for (size_t i = 0; i < frames * 2; ++i) sum_[i] = float(stereo[i]) / 32768.0f;
    // Read once per buffer, so a volume change reaches playing effects at the next call. The music
    // is not scaled by it.
    const float scale = volume_ * rules_.effectsHeadroom / 32768.0f;
    for (Voice& v : voices_) {
        const std::vector<int16_t>& s = v.samples->samples;
        const size_t length = v.samples->frames();
        // A one-channel sound feeds both sides from the same sample.
        const size_t step = v.samples->stride(), second = step - 1;
        for (size_t f = 0; f < frames; ++f) {
            // Checked before each read, so a looping sound shorter than the buffer repeats within
            // it.
            if (v.frame >= length) {
                if (!v.loop) break;
                v.frame = 0;
            }
            sum_[2 * f] += float(s[step * v.frame]) * scale * v.left;
            sum_[2 * f + 1] += float(s[step * v.frame + second]) * scale * v.right;
            ++v.frame;
        }
    }
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                                 [](const Voice& v) { return !v.loop && v.frame >= v.samples->frames(); }),
                  voices_.end());
    // Peak limiter: the gain drops at once to what the loudest side of a
    // frame needs and recovers smoothly, so loud stacks duck instead of
    // clipping and quiet passages pass untouched.
    const float release = 1.0f - std::exp(-1.0f / (std::max(0.001f, rules_.releaseSeconds) * float(rules_.sampleRate)));
    // limiterGain_ persists between calls, so a recovery continues smoothly across buffers.
    for (size_t f = 0; f < frames; ++f) {
        const float peak = std::max(std::fabs(sum_[2 * f]), std::fabs(sum_[2 * f + 1]));
        // A peak of 1.78 against a ceiling of 0.89 needs a gain of 0.5. Both sides share one gain,
        // which keeps the stereo balance.
        const float needed = peak > rules_.ceiling ? rules_.ceiling / peak : 1.0f;
        limiterGain_ = needed < limiterGain_ ? needed : limiterGain_ + (std::min(1.0f, needed) - limiterGain_) * release;
        if (limiterGain_ > needed) limiterGain_ = needed;
        for (int side = 0; side < 2; ++side) {
            const float out = sum_[2 * f + size_t(side)] * limiterGain_;
            // The upper bound is one step below 1.0, because 32768 does not fit in int16_t.
            stereo[2 * f + size_t(side)] = int16_t(std::lround(std::clamp(out, -1.0f, 32767.0f / 32768.0f) * 32768.0f));
        }
    }
}

}  // namespace vm
