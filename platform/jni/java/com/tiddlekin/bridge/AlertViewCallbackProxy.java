package com.tiddlekin.bridge;

import com.norrik.nubrix.AlertViewCallback;

/** The plug-in's dialog callback, forwarded to the game's handler behind {@code handle}. */
public final class AlertViewCallbackProxy implements AlertViewCallback {
    private final long handle;

    public AlertViewCallbackProxy(long handle) {
        this.handle = handle;
    }

    @Override
    public void onButtonTapped(String btn) {
        onButtonTapped(handle, btn);
    }

    private static native void onButtonTapped(long handle, String btn);
}
