// JniHost: see JniHost.h. Each call looks the static method up by name and
// signature, skips the call (clearing the lookup's exception, so the next
// call works) when the host class lacks it, and deletes every local
// reference it made. An exception thrown by the host method is cleared too:
// a failing host service never stops the game.
#ifdef VELMORA_HAVE_JNI
#include "core/platform/JniHost.h"

#include <vector>

namespace {

constexpr const char* kHostClass = "com/Zendal/Sdk/utils";

JavaVM* gJavaVm = nullptr;
jclass gHostClass = nullptr;  // global reference once found

// Detaches a thread that the bridge attached, when that thread ends.
struct AttachedThread {
    bool attached = false;
    ~AttachedThread() {
        if (attached && gJavaVm) gJavaVm->DetachCurrentThread();
    }
};
thread_local AttachedThread tAttached;

JNIEnv* currentEnv() {
    if (!gJavaVm) return nullptr;
    void* env = nullptr;
    jint status = gJavaVm->GetEnv(&env, JNI_VERSION_1_6);
    if (status == JNI_OK) return static_cast<JNIEnv*>(env);
    if (status != JNI_EDETACHED) return nullptr;
#ifdef __ANDROID__
    JNIEnv* attachedEnv = nullptr;  // the NDK's jni.h takes JNIEnv** here
    if (gJavaVm->AttachCurrentThread(&attachedEnv, nullptr) != JNI_OK) return nullptr;
    env = attachedEnv;
#else
    if (gJavaVm->AttachCurrentThread(&env, nullptr) != JNI_OK) return nullptr;
#endif
    tAttached.attached = true;
    return static_cast<JNIEnv*>(env);
}

void clearPending(JNIEnv* env) {
    if (env->ExceptionCheck()) env->ExceptionClear();
}

jclass hostClass(JNIEnv* env) {
    if (gHostClass) return gHostClass;
    jclass local = env->FindClass(kHostClass);
    if (!local) {
        clearPending(env);
        return nullptr;
    }
    gHostClass = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
    return gHostClass;
}

// A static method of the host class, or nothing when the host lacks it.
struct HostMethod {
    JNIEnv* env = nullptr;
    jclass cls = nullptr;
    jmethodID id = nullptr;
    explicit operator bool() const { return id != nullptr; }
};

HostMethod findMethod(const char* name, const char* signature) {
    HostMethod m;
    m.env = currentEnv();
    if (!m.env) return m;
    m.cls = hostClass(m.env);
    if (!m.cls) return m;
    m.id = m.env->GetStaticMethodID(m.cls, name, signature);
    if (!m.id) clearPending(m.env);
    return m;
}

void callVoid(const char* name) {
    if (HostMethod m = findMethod(name, "()V")) {
        m.env->CallStaticVoidMethod(m.cls, m.id);
        clearPending(m.env);
    }
}

void callWithString(const char* name, const char* signature, const std::string& text, const jint* number) {
    HostMethod m = findMethod(name, signature);
    if (!m) return;
    jstring s = javaStringFromUtf8(m.env, text);
    if (!s) return;
    if (number) m.env->CallStaticVoidMethod(m.cls, m.id, s, *number);
    else m.env->CallStaticVoidMethod(m.cls, m.id, s);
    clearPending(m.env);
    m.env->DeleteLocalRef(s);
}

}  // namespace

void JniHost::attachVm(JavaVM* javaVm) {
    gJavaVm = javaVm;
    if (JNIEnv* env = currentEnv()) hostClass(env);
}

JavaVM* JniHost::javaVm() { return gJavaVm; }

void JniHost::playAd(bool show) {
    if (HostMethod m = findMethod("playAd", "(Z)V")) {
        m.env->CallStaticVoidMethod(m.cls, m.id, static_cast<jboolean>(show ? JNI_TRUE : JNI_FALSE));
        clearPending(m.env);
    }
}

int JniHost::isZh() {
    HostMethod m = findMethod("isZh", "()I");
    if (!m) return 1;  // a host that cannot tell shows the Chinese texts
    jint answer = m.env->CallStaticIntMethod(m.cls, m.id);
    if (m.env->ExceptionCheck()) {
        m.env->ExceptionClear();
        return 1;
    }
    return answer;
}

void JniHost::showLeaderboards() { callVoid("showLeaderboards"); }

void JniHost::reportScore(const std::string& leaderboardId, int score) {
    jint value = score;
    callWithString("reportScore", "(Ljava/lang/String;I)V", leaderboardId, &value);
}

void JniHost::prepareFullAd() { callVoid("prepareFullAd"); }
void JniHost::showFullAd() { callVoid("showFullAd"); }

void JniHost::openURL(const std::string& url) {
    callWithString("openURL", "(Ljava/lang/String;)V", url, nullptr);
}

void JniHost::changeConsentState() { callVoid("changeConsentState"); }

jstring javaStringFromUtf8(JNIEnv* env, const std::string& text) {
    // NewStringUTF wants modified UTF-8 and rejects malformed input, so the
    // text is decoded here and handed over as UTF-16.
    std::vector<jchar> units;
    units.reserve(text.size());
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        unsigned char b = *p;
        int extra = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : -1;
        char32_t cp = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
        bool ok = extra >= 0 && end - p > extra;
        for (int i = 1; ok && i <= extra; ++i) {
            if ((p[i] & 0xC0) != 0x80) ok = false;
            else cp = (cp << 6) | (p[i] & 0x3F);
        }
        static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
        if (ok && (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
        if (!ok) {
            units.push_back(0xFFFD);
            ++p;
            continue;
        }
        p += extra + 1;
        if (cp >= 0x10000) {
            cp -= 0x10000;
            units.push_back(static_cast<jchar>(0xD800 + (cp >> 10)));
            units.push_back(static_cast<jchar>(0xDC00 + (cp & 0x3FF)));
        } else {
            units.push_back(static_cast<jchar>(cp));
        }
    }
    jstring s = env->NewString(units.data(), static_cast<jsize>(units.size()));
    if (!s) clearPending(env);
    return s;
}
#endif
