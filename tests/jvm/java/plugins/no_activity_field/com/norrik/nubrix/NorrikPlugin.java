package com.norrik.nubrix;

/** A plug-in without the static field that receives the activity. */
public final class NorrikPlugin {
    public static NorrikPlugin getInstance() {
        return new NorrikPlugin();
    }

    public void showDialog(String[] strings, AlertViewCallback callback) {
        com.tiddlekin.standin.Recorder.record("showDialog");
    }

    public void loadWebView(String url, int pixelShift, WebViewCallback callback) {
        com.tiddlekin.standin.Recorder.record("loadWebView");
    }
}
