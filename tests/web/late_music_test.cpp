// Music whose file comes after the game started plays once it is there, in
// the state the game last asked for.
#include "engine/backend/webcore/LateMusic.h"

#include <gtest/gtest.h>

#include "engine/audio/NullAudio.h"

namespace {

using vm::web::LateMusic;

// Puts LateMusic in front of a recording NullAudio, with song.mp3 as the one file still to come.
// LateMusic owns the recorder, so `calls` is valid only as long as `audio` lives.
struct Fixture {
    vm::NullAudio* calls;
    std::unique_ptr<LateMusic> audio;
    Fixture() {
        auto inner = std::make_unique<vm::NullAudio>();
        // Taken before the move below empties `inner`; the recorder itself stays at the same
        // address.
        calls = inner.get();
        audio = std::make_unique<LateMusic>(std::move(inner), std::set<std::string>{"song.mp3"});
    }
    std::vector<std::string> ops() const {
        std::vector<std::string> out;
        // A call without a file gives the bare operation, so a play and a pause read "playMusic
        // song.mp3", "pauseMusic".
        for (const vm::AudioCall& c : calls->calls()) out.push_back(c.op + (c.file.empty() ? "" : " " + c.file));
        return out;
    }
};

using Ops = std::vector<std::string>;

TEST(LateMusic, PlaysWhenTheFileArrives) {
    Fixture f;
    f.audio->preloadBackgroundMusic("song.mp3");
    f.audio->playBackgroundMusic("song.mp3", true);
    EXPECT_TRUE(f.audio->isBackgroundMusicPlaying());
    EXPECT_EQ(f.ops(), (Ops{"stopMusic"})) << "nothing asks the backend for a file it cannot read yet";
    // From here the log holds only what the arrival itself causes.
    f.calls->clearCalls();
    f.audio->arrived("song.mp3");
    EXPECT_EQ(f.ops(), (Ops{"playMusic song.mp3"}));
    // The loop flag given with the early play request has to survive until the file arrives.
    EXPECT_TRUE(f.calls->calls()[0].loop);
}

TEST(LateMusic, ArrivingWhilePausedStaysPaused) {
    Fixture f;
    f.audio->playBackgroundMusic("song.mp3", true);
    f.audio->pauseBackgroundMusic();  // the page was hidden
    EXPECT_FALSE(f.audio->isBackgroundMusicPlaying());
    f.calls->clearCalls();
    f.audio->arrived("song.mp3");
    // Order matters: the pause has to follow the play it acts on.
    EXPECT_EQ(f.ops(), (Ops{"playMusic song.mp3", "pauseMusic"}));
}

TEST(LateMusic, StoppedOrResumedWishesAreKept) {
    Fixture stopped;
    stopped.audio->playBackgroundMusic("song.mp3", true);
    stopped.audio->stopBackgroundMusic(false);  // music switched off
    stopped.calls->clearCalls();
    stopped.audio->arrived("song.mp3");
    EXPECT_TRUE(stopped.ops().empty());

    Fixture resumed;
    resumed.audio->playBackgroundMusic("song.mp3", true);
    resumed.audio->pauseBackgroundMusic();
    resumed.audio->resumeBackgroundMusic();
    resumed.calls->clearCalls();
    resumed.audio->arrived("song.mp3");
    // No "pauseMusic" follows, since the resume cancelled the earlier pause.
    EXPECT_EQ(resumed.ops(), (Ops{"playMusic song.mp3"}));
}

TEST(LateMusic, OtherMusicAndEffectsPassStraightThrough) {
    Fixture f;
    f.audio->playBackgroundMusic("song.mp3", true);
    f.audio->playBackgroundMusic("other.mp3", false);  // replaces the wish
    f.audio->playEffect("click.mp3", false, 1, 0, 1);
    f.audio->arrived("song.mp3");
    // A repeated arrival must add no call either.
    f.audio->arrived("song.mp3");
    // The lone "stopMusic" comes from asking for song.mp3 while it was absent.
    EXPECT_EQ(f.ops(), (Ops{"stopMusic", "playMusic other.mp3", "playEffect click.mp3"}));
}

}  // namespace
