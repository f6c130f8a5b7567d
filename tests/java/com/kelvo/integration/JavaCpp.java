package com.kelvo.integration;

/** Answers to native requests: each handle is the one native code passed to the host. */
public final class JavaCpp {
    private JavaCpp() {}

    public static native void voidCallback(long handle);

    /** keys[i] pairs with values[i]. */
    public static native void voidMapCallback(long handle, String[] keys, String[] values);

    public static native void voidVectorCallback(long handle, String[] items);
}
