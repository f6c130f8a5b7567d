package com.kelvo.testhost;

/** Logs one host call as "Class.method(signature) a|b|c" and applies HostControl.throwFrom. */
public final class CallLogger {
    private CallLogger() {}

    public static void call(String cls, String method, String signature, Object... args) {
        StringBuilder entry = new StringBuilder(cls).append('.').append(method).append(signature);
        for (int i = 0; i < args.length; i++) entry.append(i == 0 ? " " : "|").append(args[i]);
        HostControl.call(method, entry.toString());
    }

    public static void answerLater(Runnable answer) {
        HostControl.answerLater(answer);
    }
}
