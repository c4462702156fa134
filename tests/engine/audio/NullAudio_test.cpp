// The null backend's call log: on for tests, off for long runs, and the
// music state kept either way.
#include <gtest/gtest.h>

#include "engine/audio/NullAudio.h"

TEST(NullAudio, RecordsCallsUntilRecordingIsSwitchedOff) {
    vm::NullAudio audio;
    audio.playEffect("click.mp3", false, 1, 0, 1);
    audio.playBackgroundMusic("bgm.mp3", true);
    ASSERT_EQ(audio.calls().size(), 2u);
    EXPECT_EQ(audio.playedEffects(), std::vector<std::string>{"click.mp3"});

    audio.setRecording(false);
    for (int i = 0; i < 1000; ++i) audio.playEffect("click.mp3", false, 1, 0, 1);
    audio.pauseBackgroundMusic();
    EXPECT_EQ(audio.calls().size(), 2u);  // nothing piles up
    EXPECT_TRUE(audio.musicPaused());     // the state a device would have is still kept
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
}
