package com.norrik.nubrix;

import com.tiddlekin.standin.Recorder;

/** A plug-in whose operations take other argument types than the bridge passes. */
public final class NorrikPlugin {
    public static android.app.Activity mainActivity;

    public static NorrikPlugin getInstance() {
        return new NorrikPlugin();
    }

    public void showDialog(String title, String message, AlertViewCallback callback) {
        Recorder.record("showDialog");
    }

    public void showParentalDialog(String[] strings, WebViewCallback callback) {
        Recorder.record("showParentalDialog");
    }

    public void showConsentDialog(String serviceUrl, String privacyUrl, Object callback) {
        Recorder.record("showConsentDialog");
    }

    public void showConsentUpdateDialog(String url, boolean status, AlertViewCallback callback) {
        Recorder.record("showConsentUpdateDialog");
    }

    public void showBrowserView(String webURL, long pixelScale, WebViewCallback callback) {
        Recorder.record("showBrowserView");
    }

    public void loadWebView(String url, float pixelShift, WebViewCallback callback) {
        Recorder.record("loadWebView");
    }

    public void closeBrowserView(AlertViewCallback callback) {
        Recorder.record("closeBrowserView");
    }

    public boolean closeWebView() {
        Recorder.record("closeWebView");
        return true;
    }

    public static void displayWebView() {
        Recorder.record("displayWebView");
    }
}
