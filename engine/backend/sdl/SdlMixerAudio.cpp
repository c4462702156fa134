// SdlMixerAudio: see SdlMixerAudio.h.
#include "engine/backend/sdl/SdlMixerAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>

#include "engine/backend/sdl/QuietAlsa.h"
#include "engine/base/AssetReport.h"
#include "engine/base/FileUtils.h"

namespace vm {

namespace {
constexpr int kChannels = 16;

int mixVolume(float v) { return int(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f); }
}  // namespace

std::unique_ptr<SdlMixerAudio> SdlMixerAudio::open(std::string& reason) {
    desktop::silenceAlsaDiagnostics();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        reason = SDL_GetError();
        return nullptr;
    }
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        reason = Mix_GetError();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_AllocateChannels(kChannels);
    return std::unique_ptr<SdlMixerAudio>(new SdlMixerAudio());
}

SdlMixerAudio::~SdlMixerAudio() {
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& [name, chunk] : effects_)
        if (chunk) Mix_FreeChunk(chunk);
    for (auto& [name, m] : music_)
        if (m) Mix_FreeMusic(m);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlMixerAudio::effect(const std::string& file) {
    auto found = effects_.find(file);
    if (found != effects_.end()) return found->second;
    Mix_Chunk* chunk = nullptr;
    std::string path = FileUtils::instance().fullPathForFilename(file);
    if (path.empty()) {
        AssetReport::instance().missing("sound", file);
    } else if (!(chunk = Mix_LoadWAV(path.c_str()))) {
        AssetReport::instance().missing("sound", file, std::string("does not decode: ") + Mix_GetError());
    }
    effects_[file] = chunk;
    return chunk;
}

Mix_Music* SdlMixerAudio::music(const std::string& file) {
    auto found = music_.find(file);
    if (found != music_.end()) return found->second;
    Mix_Music* m = nullptr;
    std::string path = FileUtils::instance().fullPathForFilename(file);
    if (path.empty()) {
        AssetReport::instance().missing("sound", file);
    } else if (!(m = Mix_LoadMUS(path.c_str()))) {
        AssetReport::instance().missing("sound", file, std::string("does not decode: ") + Mix_GetError());
    }
    music_[file] = m;
    return m;
}

void SdlMixerAudio::preloadEffect(const std::string& file) { effect(file); }

void SdlMixerAudio::preloadBackgroundMusic(const std::string& file) { music(file); }

unsigned SdlMixerAudio::playEffect(const std::string& file, bool loop, float /*pitch*/, float pan, float gain) {
    Mix_Chunk* chunk = effect(file);
    if (!chunk) return 0;
    int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0) return 0;  // every channel busy: the effect is dropped
    Mix_Volume(channel, mixVolume(effectsVolume_ * gain));
    float p = std::clamp(pan, -1.0f, 1.0f);
    Mix_SetPanning(channel, uint8_t(std::min(255.0f, 255.0f * (1.0f - p))), uint8_t(std::min(255.0f, 255.0f * (1.0f + p))));
    return nextId_++;
}

void SdlMixerAudio::playBackgroundMusic(const std::string& file, bool loop) {
    Mix_Music* m = music(file);
    if (!m) return;
    currentMusic_ = file;
    Mix_VolumeMusic(mixVolume(musicVolume_));
    Mix_PlayMusic(m, loop ? -1 : 1);
}

void SdlMixerAudio::stopBackgroundMusic(bool releaseData) {
    Mix_HaltMusic();
    if (releaseData && !currentMusic_.empty()) {
        auto found = music_.find(currentMusic_);
        if (found != music_.end()) {
            if (found->second) Mix_FreeMusic(found->second);
            music_.erase(found);
        }
    }
    currentMusic_.clear();
}

void SdlMixerAudio::pauseBackgroundMusic() { Mix_PauseMusic(); }

void SdlMixerAudio::resumeBackgroundMusic() { Mix_ResumeMusic(); }

bool SdlMixerAudio::isBackgroundMusicPlaying() const { return Mix_PlayingMusic() && !Mix_PausedMusic(); }

void SdlMixerAudio::setBackgroundMusicVolume(float v) {
    musicVolume_ = std::clamp(v, 0.0f, 1.0f);
    Mix_VolumeMusic(mixVolume(musicVolume_));
}

void SdlMixerAudio::setEffectsVolume(float v) {
    effectsVolume_ = std::clamp(v, 0.0f, 1.0f);
    Mix_Volume(-1, mixVolume(effectsVolume_));
}

}  // namespace vm
