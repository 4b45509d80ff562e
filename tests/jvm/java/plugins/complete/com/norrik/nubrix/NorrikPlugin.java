package com.norrik.nubrix;

import android.app.Activity;
import com.tiddlekin.standin.Recorder;

/**
 * Stand-in for the framework's native plug-in, written from the bridge's contract: it records
 * every call with its argument types and answers through the callbacks on a thread of its own.
 */
public final class NorrikPlugin {
    public static Activity mainActivity;

    private static NorrikPlugin instance;
    private WebViewCallback page;  // the callback of the page loaded last

    private NorrikPlugin() {}

    public static NorrikPlugin getInstance() {
        Recorder.record("getInstance", "mainActivity " + Recorder.object(mainActivity));
        if (instance == null) instance = new NorrikPlugin();
        return instance;
    }

    public void showDialog(String[] strings, AlertViewCallback callback) {
        Recorder.record("showDialog", Recorder.strings(strings),
                Recorder.callback(callback, AlertViewCallback.class));
        tap(callback, strings.length > 2 ? strings[2] : "");
    }

    public void showParentalDialog(String[] strings, AlertViewCallback callback) {
        Recorder.record("showParentalDialog", Recorder.strings(strings),
                Recorder.callback(callback, AlertViewCallback.class));
        tap(callback, "parent");
    }

    public void showConsentDialog(String serviceUrl, String privacyUrl, AlertViewCallback callback) {
        Recorder.record("showConsentDialog", Recorder.text(serviceUrl), Recorder.text(privacyUrl),
                Recorder.callback(callback, AlertViewCallback.class));
        tap(callback, "accept");
    }

    public void showConsentUpdateDialog(String url, String status, AlertViewCallback callback) {
        Recorder.record("showConsentUpdateDialog", Recorder.text(url), Recorder.text(status),
                Recorder.callback(callback, AlertViewCallback.class));
        tap(callback, "update");
    }

    public void showBrowserView(String webURL, int pixelScale, WebViewCallback callback) {
        Recorder.record("showBrowserView", Recorder.text(webURL), Recorder.integer(pixelScale),
                Recorder.callback(callback, WebViewCallback.class));
        open(callback, webURL);
    }

    public void loadWebView(String url, int pixelShift, WebViewCallback callback) {
        Recorder.record("loadWebView", Recorder.text(url), Recorder.integer(pixelShift),
                Recorder.callback(callback, WebViewCallback.class));
        open(callback, url);
    }

    public void closeBrowserView(WebViewCallback callback) {
        Recorder.record("closeBrowserView", Recorder.callback(callback, WebViewCallback.class));
        Recorder.later(() -> callback.closeBrowserView(7));
    }

    public void closeWebView() {
        Recorder.record("closeWebView");
    }

    public void displayWebView() {
        Recorder.record("displayWebView");
    }

    /** A navigation inside the page loaded last, as a tap on one of its links would make. */
    public static void navigate(String url) {
        WebViewCallback callback = instance != null ? instance.page : null;
        if (callback != null) Recorder.later(() -> redirect(callback, url));
    }

    private void open(WebViewCallback callback, String url) {
        page = callback;
        Recorder.later(() -> redirect(callback, url));
    }

    private static void redirect(WebViewCallback callback, String url) {
        String answer = callback.redirectURL(url);
        Recorder.record("redirectURL answered", Recorder.text(url), Recorder.text(answer),
                Thread.currentThread().getName());
    }

    private static void tap(AlertViewCallback callback, String button) {
        Recorder.later(() -> callback.onButtonTapped(button));
    }
}
