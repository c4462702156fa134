// NullAudio and the active-backend slot; see AudioEngine.h, NullAudio.h.
#include "engine/audio/NullAudio.h"

namespace vm {

namespace {
// Holds the process's one active audio backend and implements the silent one. The slot is created
// on first use with a NullAudio in it, so instance works before install is called. Installing
// destroys the previous backend, so references obtained from instance must not be kept across it.
// NullAudio logs each command and then updates the music state that its queries report.
std::unique_ptr<AudioEngine>& slot() {
    static std::unique_ptr<AudioEngine> backend = std::make_unique<NullAudio>();
    return backend;
}
}

AudioEngine& AudioEngine::instance() { return *slot(); }

void AudioEngine::install(std::unique_ptr<AudioEngine> backend) {
    slot() = backend ? std::move(backend) : std::make_unique<NullAudio>();
}

NullAudio* activeNullAudio() { return dynamic_cast<NullAudio*>(slot().get()); }

void NullAudio::preloadEffect(const std::string& f) { record({"preloadEffect", f}); }
void NullAudio::preloadBackgroundMusic(const std::string& f) { record({"preloadMusic", f}); }

unsigned NullAudio::playEffect(const std::string& f, bool loop, float, float, float) {
    record({"playEffect", f, loop});
    // Ids start at 1 because 0 tells the caller that no sound was started.
    return nextId_++;
}

void NullAudio::playBackgroundMusic(const std::string& f, bool loop) {
    record({"playMusic", f, loop});
    music_ = f;
    musicPlaying_ = true;
    musicPaused_ = false;
}

void NullAudio::stopBackgroundMusic(bool release) {
    record({"stopMusic", release ? "release" : ""});
    // music_ is kept, so currentMusic still names the last track after a stop.
    musicPlaying_ = false;
    musicPaused_ = false;
}

void NullAudio::pauseBackgroundMusic() {
    record({"pauseMusic", {}});
    // Without music the flag stays clear, so a pause made in silence does not linger.
    if (musicPlaying_) musicPaused_ = true;
}

void NullAudio::resumeBackgroundMusic() {
    record({"resumeMusic", {}});
    musicPaused_ = false;
}

void NullAudio::setBackgroundMusicVolume(float v) {
    // The volume goes into the log's file field as text with six decimals: 0.5 becomes "0.500000".
    record({"musicVolume", std::to_string(v)});
    musicVolume_ = v;
}

void NullAudio::setEffectsVolume(float v) {
    record({"effectsVolume", std::to_string(v)});
    effectsVolume_ = v;
}

std::vector<std::string> NullAudio::playedEffects() const {
    std::vector<std::string> out;
    for (const auto& c : calls_)
        if (c.op == "playEffect") out.push_back(c.file);
    return out;
}

}  // namespace vm
