package com.corvel.quillrush;

import android.content.Context;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.atomic.AtomicInteger;

/**
 * The test host's activity: it records every call the game makes (with the calling thread's
 * name) and answers as the test tells it: no interstitial, an interstitial ready, or a thrown
 * exception from every method.
 */
public class Plumeside extends Context {
    public enum Mode { NO_INTERSTITIAL, INTERSTITIAL_READY, THROWS }

    private static volatile Object activity;
    private static volatile Mode mode = Mode.NO_INTERSTITIAL;
    private static final List<String> calls = new ArrayList<>();
    private static final AtomicInteger activityFetches = new AtomicInteger();

    /** What getActivity answers from now on: a Plumeside, another object or null. */
    public static void useActivity(Object answer, Mode answers) {
        activity = answer;
        mode = answers;
    }

    public static Mode mode() {
        return mode;
    }

    /** The calls recorded since the last take, and how often the activity was fetched. */
    public static List<String> takeCalls() {
        synchronized (calls) {
            List<String> taken = new ArrayList<>(calls);
            calls.clear();
            return taken;
        }
    }

    public static int takeActivityFetches() {
        return activityFetches.getAndSet(0);
    }

    static void record(String call) {
        if (mode == Mode.THROWS) {
            synchronized (calls) {
                calls.add(call + "@" + Thread.currentThread().getName());
            }
            throw new IllegalStateException("host failure in " + call);
        }
        synchronized (calls) {
            calls.add(call + "@" + Thread.currentThread().getName());
        }
    }

    // --- what the game calls -------------------------------------------------------------

    public static Object getActivity() {
        activityFetches.incrementAndGet();
        return activity;
    }

    private static final Context context = new Context();

    public static Context getContext() {
        return context;
    }

    public int getCurrYear() {
        record("getCurrYear");
        return 2026;
    }

    public int getCurrMonth() {
        record("getCurrMonth");
        return 12;
    }

    public int getCurrDay() {
        record("getCurrDay");
        return 25;
    }

    public boolean isExistInterstitial(int placement) {
        record("isExistInterstitial(" + placement + ")");
        return mode == Mode.INTERSTITIAL_READY;
    }

    public void showInterstitial() {
        record("showInterstitial");
    }

    public void submitScore(int score) {
        record("submitScore(" + score + ")");
    }

    public boolean isExistGameReviews() {
        record("isExistGameReviews");
        return true;
    }

    public void showGameReviews() {
        record("showGameReviews");
    }

    /** The exit flow answers at once with the exit layer, as a phone's host may. */
    public void showExitAd() {
        record("showExitAd");
        onShowExitLayer();
    }

    public void uploadEvent(String id) {
        record("uploadEvent(" + id + ")");
    }

    public void uploadEvent(String id, String label) {
        record("uploadEvent(" + id + "," + label + ")");
    }

    // --- what the host calls back ----------------------------------------------------------

    public static native void onShowExitLayer();

    public static native void onShowSwitchInAd();

    public static native void onShowUnlockScreenAd();

    public static native void onNotifyAdClicked(int value);
}
