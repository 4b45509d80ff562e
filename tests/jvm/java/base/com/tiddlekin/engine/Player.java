package com.tiddlekin.engine;

import android.app.Activity;

/** Stand-in for the engine's Java player class: it holds the current activity. */
public final class Player {
    public static Activity currentActivity = new Activity("game");

    private Player() {}
}
