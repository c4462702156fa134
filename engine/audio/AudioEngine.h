// AudioEngine: sound effects and background music by bare file name.
// The process has one active backend; the null backend (the default) plays
// nothing and records every call, so tests can assert on what was asked.
#pragma once
#include <memory>
#include <string>
#include <vector>

namespace vm {

class AudioEngine {
public:
    virtual ~AudioEngine() = default;

    virtual void preloadEffect(const std::string& file) = 0;
    virtual void preloadBackgroundMusic(const std::string& file) = 0;
    // Plays once (or looping); returns an id for later control (0 if none).
    virtual unsigned playEffect(const std::string& file, bool loop = false, float pitch = 1.0f,
                                float pan = 0.0f, float gain = 1.0f) = 0;
    virtual void playBackgroundMusic(const std::string& file, bool loop) = 0;
    virtual void stopBackgroundMusic(bool releaseData = false) = 0;
    virtual void pauseBackgroundMusic() = 0;
    virtual void resumeBackgroundMusic() = 0;
    virtual bool isBackgroundMusicPlaying() const = 0;
    virtual void setBackgroundMusicVolume(float volume) = 0;
    virtual float backgroundMusicVolume() const = 0;
    virtual void setEffectsVolume(float volume) = 0;
    virtual float effectsVolume() const = 0;

    // The active backend (never null).
    static AudioEngine& instance();
    // Installs a backend; null restores the recording null backend.
    static void install(std::unique_ptr<AudioEngine> backend);
};

}  // namespace vm
