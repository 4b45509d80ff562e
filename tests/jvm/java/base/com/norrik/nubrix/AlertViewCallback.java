package com.norrik.nubrix;

/** Stand-in for the plug-in's dialog callback interface, as the bridge's contract gives it. */
public interface AlertViewCallback {
    void onButtonTapped(String btn);
}
