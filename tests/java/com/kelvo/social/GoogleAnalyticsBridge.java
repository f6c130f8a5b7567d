package com.kelvo.social;

import com.kelvo.testhost.CallLogger;

/** Reference host: analytics events and screen views. */
public final class GoogleAnalyticsBridge {
    private GoogleAnalyticsBridge() {}

    public static void sendEventJNI(String category, String action, String label, long value) {
        CallLogger.call("GoogleAnalyticsBridge", "sendEventJNI",
                "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;J)V", category, action, label, value);
    }

    public static void sendScreenNameJNI(String name) {
        CallLogger.call("GoogleAnalyticsBridge", "sendScreenNameJNI", "(Ljava/lang/String;)V", name);
    }

    /** Decoy with an int value: the value must be widened to 64 bits. */
    public static void sendEventJNI(String category, String action, String label, int value) {
        CallLogger.call("GoogleAnalyticsBridge", "sendEventJNI", "(...I)V wrong overload", value);
    }
}
