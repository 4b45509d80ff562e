package com.tiddlekin.standin;

import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.ExecutionException;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;

/**
 * What the stand-in plug-ins were asked, with the Java types of the arguments, and the thread of
 * their own on which they call the game back.
 */
public final class Recorder {
    public static final String THREAD_NAME = "standin-plugin";

    private static final List<String> calls = new ArrayList<>();
    private static final ExecutorService pluginThread =
            Executors.newSingleThreadExecutor(
                    task -> {
                        Thread t = new Thread(task, THREAD_NAME);
                        t.setDaemon(true);
                        return t;
                    });

    private Recorder() {}

    public static synchronized void record(String method, String... arguments) {
        calls.add(method + "(" + String.join(", ", arguments) + ")");
    }

    public static synchronized String[] calls() {
        return calls.toArray(new String[0]);
    }

    public static synchronized void clear() {
        calls.clear();
    }

    public static String text(String value) {
        return value == null ? "String null" : "String \"" + value + "\"";
    }

    public static String strings(String[] values) {
        if (values == null) return "String[] null";
        return "String[" + values.length + "] {" + String.join("|", values) + "}";
    }

    public static String integer(int value) {
        return "int " + value;
    }

    /** The declared interface, checked, and the class of the object that implements it. */
    public static String callback(Object value, Class<?> declared) {
        if (value == null) return declared.getName() + " null";
        String implemented = declared.isInstance(value) ? "" : " NOT IMPLEMENTED";
        return declared.getName() + " " + value.getClass().getName() + implemented;
    }

    public static String object(Object value) {
        return value == null ? "null" : value.toString();
    }

    /** Runs {@code task} on the plug-in's own thread, never on the caller's. */
    public static void later(Runnable task) {
        pluginThread.execute(task);
    }

    /** Returns once every task handed to the plug-in's thread so far has run. */
    public static void drain() throws InterruptedException, ExecutionException {
        pluginThread.submit(() -> {}).get();
    }
}
