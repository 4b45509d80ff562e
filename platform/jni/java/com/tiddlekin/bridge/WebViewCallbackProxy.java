package com.tiddlekin.bridge;

import com.norrik.nubrix.WebViewCallback;

/** The plug-in's web-view callback, forwarded to the game's handler behind {@code handle}. */
public final class WebViewCallbackProxy implements WebViewCallback {
    private final long handle;

    public WebViewCallbackProxy(long handle) {
        this.handle = handle;
    }

    @Override
    public void closeBrowserView(int result) {
        closeBrowserView(handle, result);
    }

    @Override
    public String redirectURL(String url) {
        return redirectURL(handle, url);
    }

    private static native void closeBrowserView(long handle, int result);

    private static native String redirectURL(long handle, String url);
}
