// JniHost: the host services of the Android host, reached by calling static
// methods of the Java class "com/Zendal/Sdk/utils" through JNI. A method the
// host class lacks makes its call do nothing (isZh then answers 1).
//
// Only built when the JNI headers were found (VELMORA_HAVE_JNI).
#pragma once
#ifdef VELMORA_HAVE_JNI
#include <jni.h>

#include <string>

#include "core/platform/HostServices.h"

class JniHost : public HostServices {
public:
    // Remembers the VM the library was loaded into and, when it can already
    // be found, the host class (through the loader that loads the library,
    // which threads attached later would not see).
    static void attachVm(JavaVM* javaVm);
    static JavaVM* javaVm();

    void playAd(bool show) override;
    int isZh() override;
    void showLeaderboards() override;
    void reportScore(const std::string& leaderboardId, int score) override;
    void prepareFullAd() override;
    void showFullAd() override;
    void openURL(const std::string& url) override;
    void changeConsentState() override;
};

// A Java string from UTF-8 text; malformed bytes become U+FFFD. Null when
// the VM could not make it (its exception is cleared).
jstring javaStringFromUtf8(JNIEnv* env, const std::string& text);
#endif
