package com.norrik.nubrix;

/** A plug-in whose activity field is declared with another type than the bridge's. */
public final class NorrikPlugin {
    public static Object mainActivity;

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
