// The library's JNI entry points: JNI_OnLoad (the host loading the library:
// the game's application object is made, and from then on host calls go to
// the Java host class of the VM that loaded it) and the
// three native methods of com.Zendal.Sdk.ZendalJavaBridge. The events are
// handled by HostEvents, which brings them onto the main thread.
#ifdef VELMORA_HAVE_JNI
#include <jni.h>

#include <memory>

#include "core/GameApplication.h"
#include "core/platform/HostEvents.h"
#include "core/platform/JniHost.h"
#include "core/platform/MosaroGlobalPlatform.h"

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* javaVm, void*) {
    JniHost::attachVm(javaVm);
    MosaroGlobalPlatform::setHost(std::make_unique<JniHost>());
    velmoraNativeStart();
    return JNI_VERSION_1_6;
}

JNIEXPORT void JNICALL Java_com_Zendal_Sdk_ZendalJavaBridge_callFunctionQuit(JNIEnv*, jclass) {
    hostevents::quit();
}

JNIEXPORT void JNICALL Java_com_Zendal_Sdk_ZendalJavaBridge_callFunctionFullAdEvent(JNIEnv*, jclass, jint code) {
    hostevents::fullAdEvent(code);
}

JNIEXPORT void JNICALL Java_com_Zendal_Sdk_ZendalJavaBridge_callFunctionConsentCallBack(JNIEnv*, jclass,
                                                                                        jint state) {
    hostevents::consentCallBack(state);
}

}  // extern "C"
#endif
