package com.norrik.nubrix;

/** Stand-in for the plug-in's web-view callback interface, as the bridge's contract gives it. */
public interface WebViewCallback {
    void closeBrowserView(int result);

    String redirectURL(String url);
}
