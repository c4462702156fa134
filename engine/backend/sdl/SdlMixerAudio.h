// SdlMixerAudio: the AudioEngine on SDL_mixer. Files are found by bare name
// through FileUtils; effects are decoded once and kept (preload or first
// play), music streams from its file. A file that is missing or does not
// decode is reported once through AssetReport and plays nothing.
// SDL_mixer decodes and plays the music; the effects are mixed over it by
// an EffectMixer in SDL_mixer's post-mix hook, which limits the copies of
// one effect, gives the mix headroom and keeps the sum under full scale.
#pragma once
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/EffectMixer.h"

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
    EffectMixer::Samples effect(const std::string& file);
    Mix_Music* music(const std::string& file);
    static void postMix(void* self, unsigned char* stream, int bytes);

    std::map<std::string, EffectMixer::Samples> effects_;  // null: known to be unplayable
    std::map<std::string, Mix_Music*> music_;
    std::string currentMusic_;
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
    std::mutex mixLock_;  // the mixer is shared with the audio thread
    EffectMixer mixer_;
};

}  // namespace vm
