// The host bridge in a real Java VM. The VM is started here with the
// stand-in host classes on its class path and loads libvelmora.so with
// System.load, as a host application does; the game's calls must arrive at
// the Java methods with their exact arguments, and the host's native calls
// must reach the game, on its main thread.
#include <gtest/gtest.h>
#include <jni.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "core/BuildSettings.h"
#include "core/MosaroGameManager.h"
#include "core/platform/MosaroGlobalPlatform.h"
#include "engine/base/Application.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/scene/Director.h"
#include "engine/store/KeyValueStore.h"
#include "tests/core/StandInGameLayer.h"

namespace {

using coretest::Slot;
using coretest::SlottedStandIn;

// One VM per process, made with the class path of the first suite that asks.
struct ProcessVm {
    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
    std::string classes;
    std::string failure;
};

// Creates the VM on the first call and returns the same record ever after, even when a later
// caller names another class path; callers compare p.classes to notice that. A failure is kept
// too, so creation is tried only once and each later test reports the same text.
ProcessVm& processVm(const std::string& classes) {
    static ProcessVm p;
    if (p.vm || !p.failure.empty()) return p;
    p.classes = classes;
    // Held in a named string because the option stores only a pointer to its characters, which
    // must stay valid until JNI_CreateJavaVM has read them.
    std::string classPath = "-Djava.class.path=" + classes;
    JavaVMOption options[3];
    options[0].optionString = classPath.data();
    options[1].optionString = const_cast<char*>("-Xrs");  // leave the test's signals alone
    // JNI misuse (a call with an exception pending, a bad reference) is fatal.
    options[2].optionString = const_cast<char*>("-Xcheck:jni");
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = 3;
    args.options = options;
    // An option the VM does not know makes creation fail instead of being dropped silently, so the
    // JNI checks cannot go missing unnoticed.
    args.ignoreUnrecognized = JNI_FALSE;
    void* env = nullptr;
    if (JNI_CreateJavaVM(&p.vm, &env, &args) != JNI_OK) {
        p.failure = "JNI_CreateJavaVM failed";
        p.vm = nullptr;
        return p;
    }
    p.env = static_cast<JNIEnv*>(env);

    // Load the library the way a host does, from application code (the
    // bridge's natives bind to libraries of their own class loader);
    // JNI_OnLoad hands the VM to the game.
    jclass loader = p.env->FindClass("velmora/jvmtest/Loader");
    jmethodID load = loader ? p.env->GetStaticMethodID(loader, "load", "(Ljava/lang/String;)V") : nullptr;
    jstring path = p.env->NewStringUTF(VELMORA_LIBRARY_PATH);
    if (load && path) p.env->CallStaticVoidMethod(loader, load, path);
    if (!load || !path || p.env->ExceptionCheck()) {
        // Prints the Java stack trace and also clears the pending exception, which would otherwise
        // still be there for the next JNI call.
        p.env->ExceptionDescribe();
        p.failure = std::string("System.load failed for ") + VELMORA_LIBRARY_PATH;
    }
    p.env->DeleteLocalRef(path);
    p.env->DeleteLocalRef(loader);
    return p;
}

class StandInMenu : public IMainMenuHooks {
public:
    void showChangeConsentButton() override { ++shown; }
    int shown = 0;
};

// Common ground for both hosts: a subclass passes the class path of its host, and SetUp joins it
// to the one VM and gives the test a new director, an open store and an empty call list. A null
// env marks a test whose setup stopped early.
class JvmTest : public ::testing::Test {
protected:
    explicit JvmTest(const char* classes) : classes_(classes) {}

    void SetUp() override {
        ProcessVm& p = processVm(classes_);
        ASSERT_TRUE(p.failure.empty()) << p.failure;
        // Skipping here leaves env null, so TearDown returns at once and does not touch a director
        // or store this test never set up.
        if (p.classes != classes_) GTEST_SKIP() << "the VM of this process holds the other host; run each suite alone";
        env = p.env;
        // The process id keeps suites that run at the same time in separate processes out of each
        // other's store.
        dataDir_ = std::filesystem::temp_directory_path() / ("velmora-jvm-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dataDir_);
        vm::Director::destroyInstance();
        vm::Director::getInstance();  // this thread becomes the main thread
        vm::KeyValueStore::instance().open(dataDir_.string());
        resetManager();
        // The result is dropped on purpose: it empties the host's list, so that a test sees only
        // the calls it caused.
        takeCalls();
    }

    void TearDown() override {
        if (!env) return;
        EXPECT_FALSE(env->ExceptionCheck());
        // Comes first because pMainMenuLayer may still point at a menu that was local to the
        // finished test body. The store is closed before its folder is deleted.
        resetManager();
        vm::Director::destroyInstance();
        vm::AutoreleasePool::instance().drain();
        vm::KeyValueStore::instance().close();
        std::error_code ec;
        // With an error code, a folder that cannot be deleted does not throw out of TearDown.
        std::filesystem::remove_all(dataDir_, ec);
    }

    // These fields are static and outlive a test. Clearing the records also lets the same score
    // count as a new best again in a later test.
    static void resetManager() {
        MosaroGameManager::eCurGameMode = 0;
        MosaroGameManager::pMainMenuLayer = nullptr;
        MosaroGameManager::bInEEA = false;
        MosaroGameManager::PreparedFullAd = false;
        MosaroGameManager::PlayFullAdCount = 0;
        MosaroGameManager::bReceiveInterstitialAds = false;
        MosaroGameManager::clearRecordsInMemory();
    }

    // The calls the stand-in host recorded since the last take.
    std::vector<std::string> takeCalls() {
        std::vector<std::string> out;
        jclass utils = env->FindClass("com/Zendal/Sdk/utils");
        jmethodID take = env->GetStaticMethodID(utils, "takeCalls", "()[Ljava/lang/String;");
        auto array = static_cast<jobjectArray>(env->CallStaticObjectMethod(utils, take));
        EXPECT_FALSE(env->ExceptionCheck());
        for (jsize i = 0; array && i < env->GetArrayLength(array); ++i) {
            auto s = static_cast<jstring>(env->GetObjectArrayElement(array, i));
            // JNI hands out modified UTF-8, which differs from the standard form only for the zero
            // character and for characters beyond U+FFFF. The texts used here contain neither, so
            // comparing bytes is exact.
            const char* chars = env->GetStringUTFChars(s, nullptr);
            out.emplace_back(chars);
            env->ReleaseStringUTFChars(s, chars);
            // This thread was attached from native code and does not return to Java between calls,
            // so local references are not freed on their own and would pile up.
            env->DeleteLocalRef(s);
        }
        env->DeleteLocalRef(array);
        env->DeleteLocalRef(utils);
        return out;
    }

    // Calls a static Java method taking one int (the bridge's natives, the helpers).
    void callJava(const char* cls, const char* method, int arg) {
        jclass c = env->FindClass(cls);
        // An assertion in this helper ends the helper only; the test body that called it goes on
        // with the failure recorded.
        ASSERT_NE(c, nullptr) << cls;
        jmethodID m = env->GetStaticMethodID(c, method, "(I)V");
        ASSERT_NE(m, nullptr) << method;
        env->CallStaticVoidMethod(c, m, static_cast<jint>(arg));
        EXPECT_FALSE(env->ExceptionCheck());
        env->DeleteLocalRef(c);
    }

    // A separate overload because GetStaticMethodID matches the exact signature: a method declared
    // as (I)V is not found under ()V.
    void callJava(const char* cls, const char* method) {
        jclass c = env->FindClass(cls);
        ASSERT_NE(c, nullptr) << cls;
        jmethodID m = env->GetStaticMethodID(c, method, "()V");
        ASSERT_NE(m, nullptr) << method;
        env->CallStaticVoidMethod(c, m);
        EXPECT_FALSE(env->ExceptionCheck());
        env->DeleteLocalRef(c);
    }

    void fullAdEvent(int code) { callJava("com/Zendal/Sdk/ZendalJavaBridge", "callFunctionFullAdEvent", code); }
    void consent(int state) { callJava("com/Zendal/Sdk/ZendalJavaBridge", "callFunctionConsentCallBack", state); }

    void setZhAnswer(int value) {
        jclass utils = env->FindClass("com/Zendal/Sdk/utils");
        jfieldID f = env->GetStaticFieldID(utils, "zhAnswer", "I");
        env->SetStaticIntField(utils, f, value);
        env->DeleteLocalRef(utils);
    }

    JNIEnv* env = nullptr;

private:
    std::string classes_;
    std::filesystem::path dataDir_;
};

// ---- the complete host ----

class JvmBridge : public JvmTest {
protected:
    JvmBridge() : JvmTest(VELMORA_JVM_FULL_CLASSES) {}
};

TEST_F(JvmBridge, LoadingTheLibraryMadeTheApplication) {
    // Nothing in the fixture makes an application, so an instance can only come from loading the
    // library.
    EXPECT_NE(vm::Application::getInstance(), nullptr);
}

TEST_F(JvmBridge, EachCallArrivesWithItsExactArguments) {
    setZhAnswer(0);
    MosaroGlobalPlatform::playAd(true);
    MosaroGlobalPlatform::playAd(false);
    EXPECT_EQ(MosaroGlobalPlatform::isZh(), 0);
    // A value other than 0 and 1 shows that the host's int comes back unchanged, not reduced to a
    // yes or no.
    setZhAnswer(5);
    EXPECT_EQ(MosaroGlobalPlatform::isZh(), 5);
    MosaroGlobalPlatform::showLeaderboards();
    MosaroGlobalPlatform::reportScore("velmora.leaderboard.classic", 12345);
    MosaroGlobalPlatform::prepareFullAd();
    MosaroGlobalPlatform::showFullAd();
    MosaroGlobalPlatform::openURL("https://velmora.example/s?q=\xC3\xBC\xE4\xB8\xAD");  // "ü中"
    // Has no host method of its own in the expected list: it arrives as openURL with the store
    // page address from the settings.
    MosaroGlobalPlatform::jumpToCommentArea();
    MosaroGlobalPlatform::changeConsentState();
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{
                               "playAd|true", "playAd|false", "isZh", "isZh", "showLeaderboards",
                               "reportScore|velmora.leaderboard.classic|12345", "prepareFullAd", "showFullAd",
                               "openURL|https://velmora.example/s?q=\xC3\xBC\xE4\xB8\xAD",
                               std::string("openURL|") + settings::storePageUrl, "changeConsentState"}));
}

TEST_F(JvmBridge, MalformedTextStillReachesTheHost) {
    // 0xFF can never occur in UTF-8, and 0xC3 opens a two-byte sequence that the text ends without
    // finishing. Each becomes its own U+FFFD, the bytes EF BF BD, while the valid part before them
    // is kept.
    MosaroGlobalPlatform::openURL("https://x/\xFF\xC3");
    EXPECT_EQ(takeCalls(), std::vector<std::string>{"openURL|https://x/\xEF\xBF\xBD\xEF\xBF\xBD"});
}

TEST_F(JvmBridge, ANewBestIsReportedToItsLeaderboard) {
    MosaroGameManager::setHexGameMaxScore(12345);
    MosaroGameManager::setHexGameMaxScore(12345);  // not greater: no second report
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{std::string("reportScore|") + settings::hexLeaderboardId + "|12345"}));
}

TEST_F(JvmBridge, AThreadTheVmDoesNotKnowIsAttachedForItsCall) {
    // A JNIEnv belongs to one thread, so the call cannot borrow the one from the test thread. The
    // join makes sure the call has been recorded before the list is read.
    std::thread([] { MosaroGlobalPlatform::reportScore("from.native.thread", 7); }).join();
    EXPECT_EQ(takeCalls(), std::vector<std::string>{"reportScore|from.native.thread|7"});
}

TEST_F(JvmBridge, AdvertReadySetsTheFlag) {
    fullAdEvent(3);
    EXPECT_TRUE(MosaroGameManager::bReceiveInterstitialAds);
}

TEST_F(JvmBridge, AdvertClosedOpensTheLiveGameOverScreenOnly) {
    fullAdEvent(1);  // menu: no game layer, nothing opens
    EXPECT_EQ(vm::Director::getInstance()->getRunningScene(), nullptr);

    SlottedStandIn classic(Slot::Combo);
    // The same event now finds a game layer. It was sent from the main thread, so the result is
    // visible at once, without running a frame.
    fullAdEvent(1);
    EXPECT_EQ(classic->gameOverScreens, 1);
}

TEST_F(JvmBridge, CodesZeroAndTwoChangeNothing) {
    SlottedStandIn classic(Slot::Combo);
    fullAdEvent(0);
    fullAdEvent(2);
    EXPECT_FALSE(MosaroGameManager::bReceiveInterstitialAds);
    EXPECT_EQ(classic->gameOverScreens, 0);
    EXPECT_EQ(vm::Director::getInstance()->getRunningScene(), nullptr);
}

TEST_F(JvmBridge, ConsentOneShowsTheConsentButton) {
    StandInMenu menu;
    MosaroGameManager::pMainMenuLayer.setStandIn(&menu);
    // State 0 is sent first, while the flag is still false from the reset, to show that it neither
    // sets the flag nor calls the menu.
    consent(0);
    EXPECT_EQ(menu.shown, 0);
    EXPECT_FALSE(MosaroGameManager::bInEEA);
    consent(1);
    EXPECT_EQ(menu.shown, 1);
    EXPECT_TRUE(MosaroGameManager::bInEEA);
}

TEST_F(JvmBridge, AnEventFromAnotherJavaThreadIsHandledOnTheMainThread) {
    SlottedStandIn classic(Slot::Combo);
    callJava("velmora/jvmtest/OtherThread", "sendFullAdEvent", 3);
    callJava("velmora/jvmtest/OtherThread", "sendFullAdEvent", 1);
    EXPECT_FALSE(MosaroGameManager::bReceiveInterstitialAds);  // waits for the next frame
    EXPECT_EQ(classic->gameOverScreens, 0);

    // One frame handles both waiting events. The thread id below shows that the screen was opened
    // here and not on the Java thread that sent the event.
    vm::Director::getInstance()->mainLoop(1.0f / 60);
    EXPECT_TRUE(MosaroGameManager::bReceiveInterstitialAds);
    EXPECT_EQ(classic->gameOverScreens, 1);
    EXPECT_EQ(classic->gameOverThread, std::this_thread::get_id());
}

TEST_F(JvmBridge, QuitEndsTheMainLoop) {
    callJava("com/Zendal/Sdk/ZendalJavaBridge", "callFunctionQuit");
    EXPECT_TRUE(vm::Director::getInstance()->isEnding());
}

// ---- a host without some methods ----

class JvmMissingMethods : public JvmTest {
protected:
    JvmMissingMethods() : JvmTest(VELMORA_JVM_PARTIAL_CLASSES) {}
    void SetUp() override {
        // The commas at both ends let each name be searched as a whole entry: "isZh,playAd"
        // becomes ",isZh,playAd,", and a longer name that merely contains isZh does not match.
        std::string omitted = "," + std::string(VELMORA_JVM_OMITTED) + ",";
        if (omitted.find(",isZh,") == std::string::npos || omitted.find(",playAd,") == std::string::npos)
            GTEST_SKIP() << "the partial host keeps isZh or playAd";
        // Reached only when both methods are left out. The skip above returns before this call, so
        // env stays null and TearDown has nothing to undo.
        JvmTest::SetUp();
    }
};

TEST_F(JvmMissingMethods, IsZhAnswersOne) {
    EXPECT_EQ(MosaroGlobalPlatform::isZh(), 1);
    // Asked again to show that the fallback of 1 also holds after a first failed call.
    EXPECT_EQ(MosaroGlobalPlatform::isZh(), 1);
    EXPECT_TRUE(takeCalls().empty());
}

TEST_F(JvmMissingMethods, AMissingMethodDoesNothingAndTheNextCallWorks) {
    MosaroGlobalPlatform::playAd(true);
    // A failed method lookup raises NoSuchMethodError in Java. Left pending, it would be fatal at
    // the next JNI call under -Xcheck:jni, so it must be gone before showLeaderboards runs.
    EXPECT_FALSE(env->ExceptionCheck());
    MosaroGlobalPlatform::showLeaderboards();
    MosaroGlobalPlatform::playAd(false);
    MosaroGlobalPlatform::reportScore("velmora.leaderboard.bomb", 12345);
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"showLeaderboards", "reportScore|velmora.leaderboard.bomb|12345"}));
}

}  // namespace
