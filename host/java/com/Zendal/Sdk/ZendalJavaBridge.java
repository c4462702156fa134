package com.Zendal.Sdk;

/**
 * The host's way back into the game: the three native methods the game's
 * library exports. Codes: advert event 1 (closed) and 3 (ready); consent 1
 * (the user must be offered a consent choice). Any thread may call them; the
 * game handles each on its main thread.
 */
public final class ZendalJavaBridge {
    private ZendalJavaBridge() {}

    public static native void callFunctionQuit();

    public static native void callFunctionFullAdEvent(int code);

    public static native void callFunctionConsentCallBack(int state);
}
