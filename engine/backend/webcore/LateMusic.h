// LateMusic: background music whose file reaches the page after the game has
// started (it is left out of the first download to make that lighter). Until
// `arrived` names the file, asking for it is remembered instead of failing:
// play, pause, resume and stop keep the wish up to date, and the music
// starts where the wish left it once the file is there. Everything else goes
// straight to the backend it wraps.
#pragma once
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "engine/audio/AudioEngine.h"

namespace vm::web {

class LateMusic : public AudioEngine {
public:
    // `late`: bare names of the music files still on their way.
    LateMusic(std::unique_ptr<AudioEngine> inner, std::set<std::string> late);

    // The file is now readable by its bare name.
    void arrived(const std::string& file);

    void preloadEffect(const std::string& file) override { inner_->preloadEffect(file); }
    void preloadBackgroundMusic(const std::string& file) override;
    unsigned playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) override {
        return inner_->playEffect(file, loop, pitch, pan, gain);
    }
    void playBackgroundMusic(const std::string& file, bool loop) override;
    void stopBackgroundMusic(bool releaseData) override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    bool isBackgroundMusicPlaying() const override;
    void setBackgroundMusicVolume(float volume) override { inner_->setBackgroundMusicVolume(volume); }
    float backgroundMusicVolume() const override { return inner_->backgroundMusicVolume(); }
    void setEffectsVolume(float volume) override { inner_->setEffectsVolume(volume); }
    float effectsVolume() const override { return inner_->effectsVolume(); }

private:
    struct Wish {
        std::string file;
        bool loop = true;
        bool paused = false;
    };
    std::unique_ptr<AudioEngine> inner_;
    std::set<std::string> late_;
    std::optional<Wish> wish_;  // music asked for while its file was away
};

}  // namespace vm::web
