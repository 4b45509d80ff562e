package com.norrik.nubrix;

/** A plug-in object without any of the operations. */
public final class NorrikPlugin {
    public static android.app.Activity mainActivity;

    public static NorrikPlugin getInstance() {
        return new NorrikPlugin();
    }
}
