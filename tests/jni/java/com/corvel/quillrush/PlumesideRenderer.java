package com.corvel.quillrush;

/** The rendering surface's entry points into the game, called on the rendering thread. */
public class PlumesideRenderer {
    public static native void nativeSetPaths(String resourceRoot, String writableDirectory);

    public static native void nativeInit(int width, int height);

    public static native void nativeRender();

    public static native void nativeOnPause();

    public static native void nativeOnResume();
}
