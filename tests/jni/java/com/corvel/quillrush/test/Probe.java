package com.corvel.quillrush.test;

/** Test-only natives: the delegate the game launches and read-outs of the game's state. */
public final class Probe {
    private Probe() {}

    public static native void install();

    /** Calls the load hook of the library at the path again and answers its JNI version. */
    public static native int onLoadVersion(String libraryPath);

    /** "launches=N frames=N frame=WxH animating=0|1 backgrounds=N foregrounds=N". */
    public static native String state();

    /**
     * The notifications posted since the last take: "name|payload|frames done|main or other",
     * where frames done counts the frames finished before it (a frame's own post sees the
     * number before it).
     */
    public static native String[] takePosted();

    /** Makes every host call once and answers "year=.. month=.. ... versionName=..". */
    public static native String askHost();

    public static native String askHostFromNativeThread();

    public static native void askHostRepeatedly(int times);

    public static native int texturePixel(String name);
}
