// LateMusic: see LateMusic.h.
#include "engine/backend/webcore/LateMusic.h"

namespace vm::web {

LateMusic::LateMusic(std::unique_ptr<AudioEngine> inner, std::set<std::string> late)
    : inner_(std::move(inner)), late_(std::move(late)) {}

void LateMusic::arrived(const std::string& file) {
    // Erasing answers 0 for a name not awaited, so a repeated arrival does nothing. An awaited
    // name leaves late_ even when nobody wished for it, and later plays then go straight to
    // inner_.
    if (!late_.erase(file) || !wish_ || wish_->file != file) return;
    // Copied out because the reset below destroys the wish.
    const Wish wish = *wish_;
    wish_.reset();
    inner_->playBackgroundMusic(wish.file, wish.loop);
    // Paused only after starting, so a later resume finds the music begun.
    if (wish.paused) inner_->pauseBackgroundMusic();
}

void LateMusic::preloadBackgroundMusic(const std::string& file) {
    if (!late_.count(file)) inner_->preloadBackgroundMusic(file);
}

void LateMusic::playBackgroundMusic(const std::string& file, bool loop) {
    if (!late_.count(file)) {
        wish_.reset();
        inner_->playBackgroundMusic(file, loop);
        return;
    }
    inner_->stopBackgroundMusic(false);  // whatever played before gives way, as it would
    wish_ = Wish{file, loop, false};
}

void LateMusic::stopBackgroundMusic(bool releaseData) {
    wish_.reset();
    inner_->stopBackgroundMusic(releaseData);
}

void LateMusic::pauseBackgroundMusic() {
    if (wish_) wish_->paused = true;
    inner_->pauseBackgroundMusic();
}

void LateMusic::resumeBackgroundMusic() {
    if (wish_) wish_->paused = false;
    inner_->resumeBackgroundMusic();
}

bool LateMusic::isBackgroundMusicPlaying() const {
    // While a wish waits, inner_ is stopped, so the answer comes from the wish: true unless it was
    // paused.
    return wish_ ? !wish_->paused : inner_->isBackgroundMusicPlaying();
}

}  // namespace vm::web
