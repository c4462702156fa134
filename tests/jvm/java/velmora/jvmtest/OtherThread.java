package velmora.jvmtest;

import com.Zendal.Sdk.ZendalJavaBridge;

/** Sends host events from a Java thread of its own, as a host may. */
public final class OtherThread {
    private OtherThread() {}

    /** Sends the advert event from a new thread and waits until it was sent. */
    public static void sendFullAdEvent(int code) throws InterruptedException {
        Thread t = new Thread(() -> ZendalJavaBridge.callFunctionFullAdEvent(code), "host-events");
        t.start();
        t.join();
    }
}
