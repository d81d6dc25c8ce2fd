package com.corvel.quillrush;

import android.content.Context;

/** The test host's version helpers; recorded, and throwing when the activity throws. */
public class PackageManagerUitls {
    private static String contextName(Context context) {
        return context == Plumeside.getContext() ? "context" : String.valueOf(context);
    }

    public static int getVersionCode(Context context) {
        Plumeside.record("getVersionCode(" + contextName(context) + ")");
        return 10300;
    }

    public static String getVersionName(Context context) {
        Plumeside.record("getVersionName(" + contextName(context) + ")");
        return "1.3.0";
    }
}
