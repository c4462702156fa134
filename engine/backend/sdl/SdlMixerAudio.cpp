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
// The music keeps some headroom too, so effects over it need less limiting.
constexpr float kMusicHeadroom = 0.8f;

// Maps 0..1 to SDL_mixer's 0..128, rounding to the nearest step: full music volume with its
// headroom is 0.8, or 102.4, which becomes 102.
int mixVolume(float v) { return int(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f); }
}  // namespace

std::unique_ptr<SdlMixerAudio> SdlMixerAudio::open(std::string& reason) {
    desktop::silenceAlsaDiagnostics();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        reason = SDL_GetError();
        return nullptr;
    }
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    // Exactly 16-bit stereo at 44.1 kHz (SDL converts for the device), the
    // layout the effect mixer works in.
    if (Mix_OpenAudioDevice(MixRules().sampleRate, AUDIO_S16SYS, 2, 1024, nullptr, 0) != 0) {
        // The reason is fetched before the clean-up calls, which undo the steps already taken in
        // reverse order.
        reason = Mix_GetError();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_AllocateChannels(0);  // effects go through the effect mixer
    std::unique_ptr<SdlMixerAudio> audio(new SdlMixerAudio());
    // The hook keeps a bare pointer to the object. The address stays good when the unique_ptr is
    // moved, and the destructor takes the hook out again.
    Mix_SetPostMix(&SdlMixerAudio::postMix, audio.get());
    return audio;
}

SdlMixerAudio::~SdlMixerAudio() {
    // The hook goes first, so the audio thread no longer enters an object that is being destroyed.
    // The music is halted and freed while the device is still open, and the subsystem is quit
    // last.
    Mix_SetPostMix(nullptr, nullptr);
    Mix_HaltMusic();
    for (auto& [name, m] : music_)
        if (m) Mix_FreeMusic(m);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Runs on the audio thread. A frame is two 16-bit samples, 4 bytes, so a block of 4096 bytes is
// 1024 frames. The lock keeps playEffect() and setEffectsVolume() from changing the mixer during
// the mix.
void SdlMixerAudio::postMix(void* self, unsigned char* stream, int bytes) {
    auto* audio = static_cast<SdlMixerAudio*>(self);
    std::lock_guard<std::mutex> hold(audio->mixLock_);
    audio->mixer_.mixInto(reinterpret_cast<int16_t*>(stream), size_t(bytes) / (2 * sizeof(int16_t)));
}

EffectMixer::Samples SdlMixerAudio::effect(const std::string& file) {
    auto found = effects_.find(file);
    if (found != effects_.end()) return found->second;
    EffectMixer::Samples samples;
    std::string path = FileUtils::instance().fullPathForFilename(file);
    Mix_Chunk* chunk = nullptr;
    if (path.empty()) {
        AssetReport::instance().missing("sound", file);
    } else if (!(chunk = Mix_LoadWAV(path.c_str()))) {
        AssetReport::instance().missing("sound", file, std::string("does not decode: ") + Mix_GetError());
    } else {
        // Decoded in the device's layout (16-bit stereo); a mono file comes
        // out with equal sides and is kept as one channel.
        samples = EffectSound::fromStereo(reinterpret_cast<const int16_t*>(chunk->abuf), chunk->alen / sizeof(int16_t));
        Mix_FreeChunk(chunk);
    }
    // A failure is stored as well, as null, so an unplayable file is neither looked up nor
    // reported again.
    effects_[file] = samples;
    return samples;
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
    // As with effects, a null entry marks a file that failed, and it is not tried a second time.
    music_[file] = m;
    return m;
}

void SdlMixerAudio::preloadEffect(const std::string& file) { effect(file); }

void SdlMixerAudio::preloadBackgroundMusic(const std::string& file) { music(file); }

unsigned SdlMixerAudio::playEffect(const std::string& file, bool loop, float /*pitch*/, float pan, float gain) {
    // Fetched before the lock is taken, so that decoding on a first play does not hold up the
    // audio thread.
    EffectMixer::Samples samples = effect(file);
    if (!samples) return 0;
    std::lock_guard<std::mutex> hold(mixLock_);
    return mixer_.play(file, std::move(samples), loop, gain, pan);
}

void SdlMixerAudio::playBackgroundMusic(const std::string& file, bool loop) {
    Mix_Music* m = music(file);
    // A file that cannot be played leaves the current music running and its name in place.
    if (!m) return;
    currentMusic_ = file;
    Mix_VolumeMusic(mixVolume(musicVolume_ * kMusicHeadroom));
    // SDL_mixer takes -1 as endless and 1 as a single play.
    Mix_PlayMusic(m, loop ? -1 : 1);
}

void SdlMixerAudio::stopBackgroundMusic(bool releaseData) {
    Mix_HaltMusic();
    if (releaseData && !currentMusic_.empty()) {
        auto found = music_.find(currentMusic_);
        if (found != music_.end()) {
            if (found->second) Mix_FreeMusic(found->second);
            // The entry is erased, not set to null, because null would mark the file as
            // unplayable. The next play loads it again.
            music_.erase(found);
        }
    }
    currentMusic_.clear();
}

void SdlMixerAudio::pauseBackgroundMusic() { Mix_PauseMusic(); }

void SdlMixerAudio::resumeBackgroundMusic() { Mix_ResumeMusic(); }

// SDL_mixer counts paused music as playing, hence the second test.
bool SdlMixerAudio::isBackgroundMusicPlaying() const { return Mix_PlayingMusic() && !Mix_PausedMusic(); }

void SdlMixerAudio::setBackgroundMusicVolume(float v) {
    // The volume is stored without the headroom, so the getter returns what was set: 0.5 is kept
    // as 0.5, while SDL_mixer gets 0.4 of its range, step 51.
    musicVolume_ = std::clamp(v, 0.0f, 1.0f);
    Mix_VolumeMusic(mixVolume(musicVolume_ * kMusicHeadroom));
}

void SdlMixerAudio::setEffectsVolume(float v) {
    effectsVolume_ = std::clamp(v, 0.0f, 1.0f);
    // Only mixer_ needs the lock; the audio thread does not read effectsVolume_.
    std::lock_guard<std::mutex> hold(mixLock_);
    mixer_.setEffectsVolume(effectsVolume_);
}

}  // namespace vm
