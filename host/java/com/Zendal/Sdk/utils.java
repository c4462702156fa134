package com.Zendal.Sdk;

import java.util.ArrayList;
import java.util.List;

/**
 * A stand-in for the host application's service class: every static method
 * the game calls records its name and arguments instead of showing adverts or
 * leaderboards. A block between "host-method NAME begin" and "end" markers
 * can be left out at build time, to show what the game does when the host
 * lacks that method.
 *
 * A recorded call is its method name followed by its arguments, joined by '|'.
 */
public final class utils {
    private static final List<String> calls = new ArrayList<>();

    /** What isZh answers. */
    public static volatile int zhAnswer = 0;

    private utils() {}

    private static synchronized void record(String call) {
        calls.add(call);
    }

    /** The calls recorded since the last take, oldest first. */
    public static synchronized String[] takeCalls() {
        String[] out = calls.toArray(new String[0]);
        calls.clear();
        return out;
    }

    // host-method playAd begin
    public static void playAd(boolean show) {
        record("playAd|" + show);
    }
    // host-method playAd end

    // host-method isZh begin
    public static int isZh() {
        record("isZh");
        return zhAnswer;
    }
    // host-method isZh end

    // host-method showLeaderboards begin
    public static void showLeaderboards() {
        record("showLeaderboards");
    }
    // host-method showLeaderboards end

    // host-method reportScore begin
    public static void reportScore(String leaderboardId, int score) {
        record("reportScore|" + leaderboardId + "|" + score);
    }
    // host-method reportScore end

    // host-method prepareFullAd begin
    public static void prepareFullAd() {
        record("prepareFullAd");
    }
    // host-method prepareFullAd end

    // host-method showFullAd begin
    public static void showFullAd() {
        record("showFullAd");
    }
    // host-method showFullAd end

    // host-method openURL begin
    public static void openURL(String url) {
        record("openURL|" + url);
    }
    // host-method openURL end

    // host-method changeConsentState begin
    public static void changeConsentState() {
        record("changeConsentState");
    }
    // host-method changeConsentState end
}
