package com.norrik.nubrix;

/** A plug-in without its "getInstance". */
public final class NorrikPlugin {
    public static android.app.Activity mainActivity;

    public void showDialog(String[] strings, AlertViewCallback callback) {
        com.tiddlekin.standin.Recorder.record("showDialog");
    }
}
