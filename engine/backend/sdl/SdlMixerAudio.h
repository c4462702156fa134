// SdlMixerAudio: the AudioEngine on SDL_mixer. Files are found by bare name
// through FileUtils; effects are decoded once and kept (preload or first
// play), music streams from its file. A file that is missing or does not
// decode is reported once through AssetReport and plays nothing.
#pragma once
#include <map>
#include <memory>
#include <string>

#include "engine/audio/AudioEngine.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace vm {

class SdlMixerAudio : public AudioEngine {
public:
    // Opens the audio device; null (with a reason) when there is none.
    static std::unique_ptr<SdlMixerAudio> open(std::string& reason);
    ~SdlMixerAudio() override;
    SdlMixerAudio(const SdlMixerAudio&) = delete;
    SdlMixerAudio& operator=(const SdlMixerAudio&) = delete;

    void preloadEffect(const std::string& file) override;
    void preloadBackgroundMusic(const std::string& file) override;
    unsigned playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) override;
    void playBackgroundMusic(const std::string& file, bool loop) override;
    void stopBackgroundMusic(bool releaseData) override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    bool isBackgroundMusicPlaying() const override;
    void setBackgroundMusicVolume(float volume) override;
    float backgroundMusicVolume() const override { return musicVolume_; }
    void setEffectsVolume(float volume) override;
    float effectsVolume() const override { return effectsVolume_; }

private:
    SdlMixerAudio() = default;
    Mix_Chunk* effect(const std::string& file);
    Mix_Music* music(const std::string& file);

    std::map<std::string, Mix_Chunk*> effects_;  // null: known to be unplayable
    std::map<std::string, Mix_Music*> music_;
    std::string currentMusic_;
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
    unsigned nextId_ = 1;
};

}  // namespace vm
