package com.kelvo.testhost;

import java.util.ArrayList;
import java.util.List;

/** Every host method call as "Class.method(signature) arguments", in arrival order. */
public final class CallLog {
    private static final List<String> calls = new ArrayList<>();

    private CallLog() {}

    public static synchronized void add(String call) {
        calls.add(call);
    }

    /** The calls so far; the log starts empty again. */
    public static synchronized String[] take() {
        String[] out = calls.toArray(new String[0]);
        calls.clear();
        return out;
    }

    /** A string's UTF-8 bytes as the JVM encodes them (for native comparisons). */
    public static byte[] utf8(String text) {
        return text.getBytes(java.nio.charset.StandardCharsets.UTF_8);
    }
}
