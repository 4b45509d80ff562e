package com.norrik.nubrix;

/** A plug-in whose "getInstance" answers null. */
public final class NorrikPlugin {
    public static android.app.Activity mainActivity;

    public static NorrikPlugin getInstance() {
        return null;
    }
}
