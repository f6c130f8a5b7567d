package com.kelvo.testhost;

/** Loads the native core as a phone application does, from its own class loader. */
public final class HostApp {
    private HostApp() {}

    public static void start(String libraryName) {
        System.loadLibrary(libraryName);
    }
}
