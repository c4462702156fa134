// The SDL_mixer sound backend on SDL's dummy audio device: MP3 effects and
// looping music found by bare name, pause / resume / stop, volumes, and
// files that are missing or do not decode reported once and never played.
#include <gtest/gtest.h>

#include <cstdlib>
#include <SDL.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/backend/sdl/SdlMixerAudio.h"
#include "engine/base/AssetReport.h"
#include "engine/base/FileUtils.h"
#include "tests/support/HeadlessEngine.h"

namespace {

// Opens the backend for each test and closes it again, so no sound or volume carries over from one
// test to the next.
class SdlMixerAudioTest : public testsupport::HeadlessEngine {
protected:
    void SetUp() override {
        HeadlessEngine::SetUp();
        // Plays in real time without a sound card.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        vm::FileUtils::instance().setSearchPaths({"soundeffect"});
        std::string reason;
        // The driver variable has to be set before this call, because SDL reads it when audio is
        // initialised.
        audio = vm::SdlMixerAudio::open(reason);
        // A machine that cannot open the device skips the test instead of failing it. TearDown
        // still runs after a skip, and resetting the empty pointer does nothing.
        if (!audio) GTEST_SKIP() << "no audio device: " << reason;
    }
    void TearDown() override {
        audio.reset();
        HeadlessEngine::TearDown();
    }
    std::unique_ptr<vm::SdlMixerAudio> audio;
};

}  // namespace

TEST_F(SdlMixerAudioTest, PlaysMp3EffectsAndLoopingMusic) {
    audio->preloadEffect("anniu.mp3");
    // Zero is the id for an effect that did not play, so a non-zero id shows the file was found,
    // decoded and started.
    EXPECT_NE(audio->playEffect("anniu.mp3", false, 1.0f, 0.0f, 1.0f), 0u);
    EXPECT_NE(audio->playEffect("anniu.mp3", true, 1.0f, -0.5f, 0.5f), 0u);

    audio->preloadBackgroundMusic("beijyinyinxiao.mp3");
    audio->playBackgroundMusic("beijyinyinxiao.mp3", true);
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->pauseBackgroundMusic();
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->resumeBackgroundMusic();
    EXPECT_TRUE(audio->isBackgroundMusicPlaying());
    audio->stopBackgroundMusic(true);
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    audio->resumeBackgroundMusic();  // nothing to resume after a stop
    EXPECT_FALSE(audio->isBackgroundMusicPlaying());
    // An empty report proves that none of the names used above was missing or failed to decode.
    EXPECT_TRUE(vm::AssetReport::instance().entries().empty());
}

TEST_F(SdlMixerAudioTest, VolumesStayBetweenZeroAndOne) {
    struct Case {
        float asked, kept;
    };
    // Values outside the range are clamped rather than refused: -1 is kept as 0 and 7 as 1, while
    // 0.25 passes unchanged. Effects and music hold separate volumes, so both are checked.
    for (Case c : {Case{0.25f, 0.25f}, Case{-1.0f, 0.0f}, Case{7.0f, 1.0f}}) {
        audio->setEffectsVolume(c.asked);
        audio->setBackgroundMusicVolume(c.asked);
        EXPECT_FLOAT_EQ(audio->effectsVolume(), c.kept);
        EXPECT_FLOAT_EQ(audio->backgroundMusicVolume(), c.kept);
    }
}

TEST_F(SdlMixerAudioTest, MissingOrBrokenFilesAreReportedOnceAndSkipped) {
    std::string broken = dataDir() + "/broken.mp3";
    // The temporary stream closes at the end of this statement, so the whole text is on disk
    // before the file is played.
    std::ofstream(broken) << "this is not an mp3 file";
    vm::FileUtils::instance().setResourceRoots({dataDir()});
    vm::FileUtils::instance().setSearchPaths({});
    testsupport::LogCapture log;
    // The second round repeats the same failures. It must give the same results without adding
    // entries to the report.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(audio->playEffect("nowhere.mp3", false, 1, 0, 1), 0u);
        audio->playBackgroundMusic("nowhere-music.mp3", true);
        EXPECT_FALSE(audio->isBackgroundMusicPlaying());
        EXPECT_EQ(audio->playEffect("broken.mp3", false, 1, 0, 1), 0u);
    }
    const auto& entries = vm::AssetReport::instance().entries();
    // Three bad names tried twice leave three entries, not six. They stand in order of first
    // failure, so the missing music is entry 1 and the broken file entry 2.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].name, "nowhere.mp3");
    EXPECT_EQ(entries[0].kind, "sound");
    EXPECT_EQ(entries[2].name, "broken.mp3");
    EXPECT_NE(entries[2].reason.find("does not decode"), std::string::npos) << entries[2].reason;
}

namespace {

// SDL's disk audio driver writes the device's output to a file: the real
// mix, music and effects as the player would hear them.
class SdlMixerOutputTest : public testsupport::HeadlessEngine {
protected:
    void SetUp() override {
        HeadlessEngine::SetUp();
        output = dataDir() + "/mix.raw";
        // Both variables must be in place before open(), since SDL reads them while opening the
        // device.
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
        vm::FileUtils::instance().setSearchPaths({"soundeffect"});
        std::string reason;
        audio = vm::SdlMixerAudio::open(reason);
        if (!audio) GTEST_SKIP() << "no disk audio driver: " << reason;
    }
    void TearDown() override {
        // The backend goes first, while its output settings still hold. The dummy driver is then
        // restored so that later tests in this process do not write their sound to disk.
        audio.reset();
        unsetenv("SDL_DISKAUDIOFILE");
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        HeadlessEngine::TearDown();
    }
    std::string output;
    std::unique_ptr<vm::SdlMixerAudio> audio;
};

}  // namespace

TEST_F(SdlMixerOutputTest, ManyStackedBlockSoundsOverMusicNeverReachFullScale) {
    audio->playBackgroundMusic("beijyinyinxiao.mp3", true);
    const char* stack[] = {"fangkuaibaozhasanhang.mp3", "fangkuaibaozhaerhang.mp3", "fangkuaibaozhayihang.mp3",
                           "fangkuaibaozha.mp3",        "fangkuailuodaoqian.mp3",   "fangkuaidianji.mp3",
                           "wenzi_perfect.mp3",         "zhadan.mp3",               "luoxia.mp3"};
    // A busy stretch of play: every block sound many times within a second.
    for (int round = 0; round < 10; ++round) {
        // Nine sounds over ten rounds make 90 effects in about a second. Each one must still get
        // an id, however many are already sounding.
        for (const char* name : stack) EXPECT_NE(audio->playEffect(name, false, 1.0f, 0.0f, 1.0f), 0u) << name;
        SDL_Delay(100);
    }
    // Gives the mixer time to write the last round before the device is closed.
    SDL_Delay(300);
    audio.reset();  // closes the device and the file
    std::ifstream in(output, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Without this check, an empty file would pass the full-scale test below with a count of zero.
    ASSERT_GT(bytes.size(), 44100u) << "the driver wrote the mix";
    const auto* samples = reinterpret_cast<const int16_t*>(bytes.data());
    const size_t count = bytes.size() / sizeof(int16_t);
    size_t fullScale = 0;
    int peak = 0;
    for (size_t i = 0; i < count; ++i) {
        // The sample is widened to int before abs(), because 32768, the size of the lowest 16-bit
        // value, does not fit in int16_t.
        const int v = std::abs(int(samples[i]));
        peak = std::max(peak, v);
        if (v >= 32767) ++fullScale;
    }
    EXPECT_EQ(fullScale, 0u);
    // Silence would never reach full scale either, so a minimum peak shows that something was
    // really mixed.
    EXPECT_GT(peak, 3000) << "the effects and the music are heard";
}
