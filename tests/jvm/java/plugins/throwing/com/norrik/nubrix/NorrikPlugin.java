package com.norrik.nubrix;

/** A plug-in whose operations fail inside. */
public final class NorrikPlugin {
    public static android.app.Activity mainActivity;

    public static NorrikPlugin getInstance() {
        return new NorrikPlugin();
    }

    public void showDialog(String[] strings, AlertViewCallback callback) {
        throw new IllegalStateException("no window for a dialog");
    }

    public void loadWebView(String url, int pixelShift, WebViewCallback callback) {
        throw new UnsupportedOperationException("no web view on this device");
    }
}
