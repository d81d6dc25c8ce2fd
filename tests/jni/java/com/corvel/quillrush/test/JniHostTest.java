package com.corvel.quillrush.test;

import com.corvel.quillrush.Plumeside;
import com.corvel.quillrush.Plumeside.Mode;
import com.corvel.quillrush.PlumesideRenderer;
import java.awt.image.BufferedImage;
import java.io.File;
import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.Arrays;
import java.util.Comparator;
import java.util.List;
import java.util.stream.Collectors;
import java.util.stream.Stream;
import javax.imageio.ImageIO;

/**
 * Loads the game's native library into this VM, launches a headless game through the
 * rendering surface's entry points, steps its frames, and checks what the game asked the
 * activity and what it posted for the host's callbacks, from this (the rendering) thread,
 * from a second Java thread and from a native thread.
 */
public final class JniHostTest {
    private static final String LABEL = "\u7fbd\u6bdb\u7403 \ud83c\udff8";
    private static final String ANSWERED = "year=2026 month=12 day=25 interstitial=0 reviews=1"
            + " versionCode=10300 versionName=1.3.0";
    private static final String DEFAULTS = "year=0 month=0 day=0 interstitial=0 reviews=0";

    private static int failures = 0;
    private static int checks = 0;

    private JniHostTest() {}

    public static void main(String[] args) throws Exception {
        Path work = Paths.get(System.getProperty("badminton.work"));
        Path res = work.resolve("res");
        Path data = work.resolve("data");
        deleteTree(work);
        Files.createDirectories(res);
        Files.createDirectories(data);
        writePicture(res.resolve("probe.png"), 0xFFFF0000);

        System.load(System.getProperty("badminton.jni"));
        System.load(System.getProperty("badminton.probe"));
        nothingLaunchesWithoutASize();
        expectEquals("JNI_OnLoad reports JNI 1.4", 0x00010004, Probe.onLoadVersion(System.getProperty("badminton.jni")));

        callbackBeforeTheSurfaceIsDropped(res, data);
        hostCallsReachTheActivity();
        interstitialReady();
        missingMethodsAnswerTheDefaults();
        exceptionsAnswerTheDefaults();
        nativeThreadIsAttachedAndDetached();
        callbacksFromTheRenderingThreadPostAtOnce();
        callbacksFromAnotherThreadPostOnTheNextFrame();
        manyCallsInOneNativeFrame();
        pauseStopsTheLoopAndResumeRestartsIt();
        surfaceCreatedAgainReloadsTextures(res);

        System.out.println(checks + " checks, " + failures + " failed");
        System.exit(failures == 0 ? 0 : 1);
    }

    // --- the cases ---------------------------------------------------------------------------

    private static void nothingLaunchesWithoutASize() {
        // The library brings the game's own delegate; the probe's replaces it before any surface.
        PlumesideRenderer.nativeRender();
        Probe.install();
        PlumesideRenderer.nativeInit(1024, 0);
        PlumesideRenderer.nativeRender();
        expectEquals("a surface without area launches nothing",
                "launches=0 frames=0 frame=1136x640 animating=1 backgrounds=0 foregrounds=0", Probe.state());
    }

    private static void callbackBeforeTheSurfaceIsDropped(Path res, Path data) throws Exception {
        onThread("early-host", Plumeside::onShowSwitchInAd);
        PlumesideRenderer.nativeSetPaths(res.toString(), data.toString());
        PlumesideRenderer.nativeInit(1024, 768);
        expectEquals("first surface launches once with its size as the frame",
                "launches=1 frames=0 frame=1024x768 animating=1 backgrounds=0 foregrounds=0", Probe.state());
        render(10);
        expectEquals("frames run through nativeRender",
                "launches=1 frames=10 frame=1024x768 animating=1 backgrounds=0 foregrounds=0", Probe.state());
        expectPosted("a callback before the first surface is dropped");
        // Had the early thread become the main loop's, this would wait for a frame.
        Plumeside.onShowSwitchInAd();
        expectPosted("the rendering thread stays the main loop's", "showSwitchInAd|-|10|main");
    }

    private static void hostCallsReachTheActivity() {
        Plumeside.useActivity(new Plumeside(), Mode.NO_INTERSTITIAL);
        expectEquals("every host call answers what the activity says", ANSWERED, Probe.askHost());
        expectCalls("each host method is called once, on the rendering thread", "main",
                "getCurrYear", "getCurrMonth", "getCurrDay", "isExistInterstitial(3)", "showInterstitial",
                "submitScore(1234)", "isExistGameReviews", "showGameReviews", "showExitAd",
                "uploadEvent(GameLoseAd)", "uploadEvent(ClickTaskButtonAd," + LABEL + ")",
                "getVersionCode(context)", "getVersionName(context)");
        expectEquals("every activity call fetches the activity", 11, Plumeside.takeActivityFetches());
        expectPosted("the exit flow's answer is posted at once", "showExitLayer|-|10|main");
    }

    private static void interstitialReady() {
        Plumeside.useActivity(new Plumeside(), Mode.INTERSTITIAL_READY);
        expectEquals("a ready interstitial answers true", ANSWERED.replace("interstitial=0", "interstitial=1"),
                Probe.askHost());
        Plumeside.takeCalls();
        Probe.takePosted();
    }

    private static void missingMethodsAnswerTheDefaults() {
        Plumeside.useActivity(new BareActivity(), Mode.NO_INTERSTITIAL);
        expectEquals("an activity without the methods answers the defaults",
                DEFAULTS + " versionCode=10300 versionName=1.3.0", Probe.askHost());
        expectCalls("only the version helpers are reached", "main", "getVersionCode(context)",
                "getVersionName(context)");

        Plumeside.useActivity(null, Mode.NO_INTERSTITIAL);
        expectEquals("no activity answers the defaults", DEFAULTS + " versionCode=10300 versionName=1.3.0",
                Probe.askHost());
        Plumeside.takeCalls();
        expectPosted("nothing is posted without an exit flow");
    }

    private static void exceptionsAnswerTheDefaults() {
        Plumeside.useActivity(new Plumeside(), Mode.THROWS);
        String answers = null;
        try {
            answers = Probe.askHost();
        } catch (Throwable thrown) {
            check("a host exception never reaches the game's caller", false, thrown.toString());
        }
        expectEquals("a throwing host answers the defaults", DEFAULTS + " versionCode=10000 versionName=1.00.00",
                answers);
        expectEquals("each throwing method was still called", 13, Plumeside.takeCalls().size());
        Plumeside.takeActivityFetches();
        Probe.takePosted();
    }

    private static void nativeThreadIsAttachedAndDetached() {
        Plumeside.useActivity(new Plumeside(), Mode.NO_INTERSTITIAL);
        expectEquals("a native thread is answered like the rendering thread", ANSWERED,
                Probe.askHostFromNativeThread());
        List<String> calls = Plumeside.takeCalls();
        check("the native thread reached the activity attached",
                calls.size() == 13 && calls.stream().allMatch(c -> c.endsWith("@badminton-native")), calls.toString());
        boolean stillAttached = Thread.getAllStackTraces().keySet().stream()
                .anyMatch(t -> t.getName().equals("badminton-native"));
        check("the native thread is detached when it ends", !stillAttached, "");
        expectPosted("the exit flow answered from that thread waits for the main loop");
        render(1);
        expectPosted("and is posted in the next frame, on the main loop", "showExitLayer|-|10|main");
        Plumeside.takeActivityFetches();
    }

    private static void callbacksFromTheRenderingThreadPostAtOnce() {
        Plumeside.onShowExitLayer();
        Plumeside.onShowSwitchInAd();
        Plumeside.onShowUnlockScreenAd();
        Plumeside.onNotifyAdClicked(7);
        expectPosted("callbacks on the rendering thread post at once", "showExitLayer|-|11|main",
                "showSwitchInAd|-|11|main", "showUnlockScreenAd|-|11|main", "notifyAdClicked|7|11|main");
    }

    private static void callbacksFromAnotherThreadPostOnTheNextFrame() throws Exception {
        onThread("ui-thread", () -> {
            Plumeside.onShowExitLayer();
            Plumeside.onShowSwitchInAd();
            Plumeside.onShowUnlockScreenAd();
            Plumeside.onNotifyAdClicked(-3);
        });
        expectPosted("callbacks from another thread wait for the main loop");
        render(1);
        expectPosted("and come in order in the next frame, on the main loop", "showExitLayer|-|11|main",
                "showSwitchInAd|-|11|main", "showUnlockScreenAd|-|11|main", "notifyAdClicked|-3|11|main");
    }

    private static void manyCallsInOneNativeFrame() {
        Plumeside.useActivity(new Plumeside(), Mode.NO_INTERSTITIAL);
        // Leaked local references pile up inside one native call; -Xcheck:jni reports them.
        Probe.askHostRepeatedly(50);
        expectEquals("50 rounds of host calls in one native frame", 50 * 13, Plumeside.takeCalls().size());
        Probe.takePosted();
        Plumeside.takeActivityFetches();
    }

    private static void pauseStopsTheLoopAndResumeRestartsIt() {
        PlumesideRenderer.nativeOnPause();
        render(5);
        expectEquals("paused: the loop is stopped and runs no frame",
                "launches=1 frames=12 frame=1024x768 animating=0 backgrounds=1 foregrounds=0", Probe.state());
        PlumesideRenderer.nativeOnResume();
        render(1);
        expectEquals("resumed: the loop runs again",
                "launches=1 frames=13 frame=1024x768 animating=1 backgrounds=1 foregrounds=1", Probe.state());
    }

    private static void surfaceCreatedAgainReloadsTextures(Path res) throws IOException {
        expectEquals("the picture is red before", 0xFF0000FF, Probe.texturePixel("probe.png"));
        writePicture(res.resolve("probe.png"), 0xFF00FF00);
        expectEquals("the cache keeps the decoded picture", 0xFF0000FF, Probe.texturePixel("probe.png"));
        PlumesideRenderer.nativeInit(1136, 640);
        expectEquals("a new surface makes no new delegate",
                "launches=1 frames=13 frame=1024x768 animating=1 backgrounds=1 foregrounds=1", Probe.state());
        expectEquals("every texture is decoded again", 0x00FF00FF, Probe.texturePixel("probe.png"));
        expectPosted("and the engine hears of the foreground", "event_come_to_foreground|-|13|main");
    }

    // --- helpers -------------------------------------------------------------------------------

    private static void render(int frames) {
        for (int i = 0; i < frames; ++i) PlumesideRenderer.nativeRender();
    }

    private static void onThread(String name, Runnable body) throws InterruptedException {
        Thread thread = new Thread(body, name);
        thread.start();
        thread.join();
    }

    private static void expectCalls(String what, String thread, String... names) {
        List<String> expected = Arrays.stream(names).map(n -> n + "@" + thread).collect(Collectors.toList());
        expectEquals(what, expected, Plumeside.takeCalls());
    }

    private static void expectPosted(String what, String... lines) {
        expectEquals(what, Arrays.asList(lines), Arrays.asList(Probe.takePosted()));
    }

    private static void expectEquals(String what, Object expected, Object actual) {
        check(what, expected.equals(actual), "expected " + expected + ", got " + actual);
    }

    private static void check(String what, boolean ok, String detail) {
        ++checks;
        if (ok) {
            System.out.println("ok - " + what);
        } else {
            ++failures;
            System.out.println("FAILED - " + what + ": " + detail);
        }
    }

    private static void writePicture(Path path, int argb) throws IOException {
        BufferedImage image = new BufferedImage(2, 2, BufferedImage.TYPE_INT_ARGB);
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 2; ++x) image.setRGB(x, y, argb);
        }
        ImageIO.write(image, "png", path.toFile());
    }

    private static void deleteTree(Path root) throws IOException {
        if (!Files.exists(root)) return;
        try (Stream<Path> paths = Files.walk(root)) {
            paths.sorted(Comparator.reverseOrder()).map(Path::toFile).forEach(File::delete);
        }
    }
}
