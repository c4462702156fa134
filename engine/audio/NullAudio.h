// NullAudio: the backend used headless and when no audio device opens. It
// plays nothing, keeps the music state a real device would have, and records
// every call in order.
#pragma once
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"

namespace vm {

struct AudioCall {
    std::string op;    // "preloadEffect", "playEffect", "playMusic", "stopMusic", "pauseMusic", ...
    std::string file;  // empty for calls without a file
    bool loop = false;
};

class NullAudio : public AudioEngine {
public:
    void preloadEffect(const std::string& file) override;
    void preloadBackgroundMusic(const std::string& file) override;
    unsigned playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) override;
    void playBackgroundMusic(const std::string& file, bool loop) override;
    void stopBackgroundMusic(bool releaseData) override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    bool isBackgroundMusicPlaying() const override { return musicPlaying_ && !musicPaused_; }
    void setBackgroundMusicVolume(float v) override;
    float backgroundMusicVolume() const override { return musicVolume_; }
    void setEffectsVolume(float v) override;
    float effectsVolume() const override { return effectsVolume_; }

    // The call log is for tests; a long-running program switches it off so
    // it does not grow with every sound played.
    void setRecording(bool on) { recording_ = on; }
    const std::vector<AudioCall>& calls() const { return calls_; }
    void clearCalls() { calls_.clear(); }
    // Effects played (in order), for tests.
    std::vector<std::string> playedEffects() const;
    bool musicPaused() const { return musicPaused_; }
    const std::string& currentMusic() const { return music_; }

private:
    void record(AudioCall call) {
        if (recording_) calls_.push_back(std::move(call));
    }
    std::vector<AudioCall> calls_;
    bool recording_ = true;
    std::string music_;
    bool musicPlaying_ = false;
    bool musicPaused_ = false;
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
    unsigned nextId_ = 1;
};

// The active backend as NullAudio, or null when a real backend is installed.
NullAudio* activeNullAudio();

}  // namespace vm
