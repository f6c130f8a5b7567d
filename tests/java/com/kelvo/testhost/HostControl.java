package com.kelvo.testhost;

/** What the reference host answers, set by the test before each case. */
public final class HostControl {
    public static volatile boolean gpgSupported = true;
    public static volatile String nextPage = "";
    public static volatile String[] friends = new String[0];
    /** A method of this name throws instead of returning (after it is logged). */
    public static volatile String throwFrom = "";

    private HostControl() {}

    public static void reset() {
        gpgSupported = true;
        nextPage = "";
        friends = new String[0];
        throwFrom = "";
        CallLog.take();
    }

    static void call(String method, String entry) {
        CallLog.add(entry);
        if (method.equals(throwFrom)) {
            throw new IllegalStateException("host method " + method + " failed on purpose");
        }
    }

    /** Runs an answer on a new host thread, as a real service answers later. */
    static void answerLater(Runnable answer) {
        Thread thread = new Thread(answer, "host-answer");
        thread.setDaemon(true);
        thread.start();
    }
}
