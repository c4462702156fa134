package velmora.jvmtest;

/** Loads the game's library from application code, as a host does, so the bridge class's natives bind to it. */
public final class Loader {
    private Loader() {}

    public static void load(String path) {
        System.load(path);
    }
}
