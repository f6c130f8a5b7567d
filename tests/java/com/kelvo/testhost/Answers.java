package com.kelvo.testhost;

import com.kelvo.integration.JavaCpp;

/**
 * Answer traffic for the registry: threads x perThread answers, answer i of
 * thread t going to handles[t * perThread + i]. Shapes and payloads follow a
 * fixed rule so that native code can tell what each answer must carry:
 *   i % 3 == 0: voidCallback
 *   i % 3 == 1: voidMapCallback, case (i / 3) % 6
 *       0 keys {t,i} values {T,I}      1 keys {t,i,extra} values {T,I}
 *       2 keys {t,i} values {T,I,spare} 3 keys null          values {T}
 *       4 keys {}    values {}          5 keys {t,i,t}       values {x,I,T}
 *   i % 3 == 2: voidVectorCallback, case (i / 3) % 3
 *       0 {T, I, "päge😀"}   1 {}   2 null
 * where T and I are t and i in decimal.
 */
public final class Answers {
    private static Thread[] running = new Thread[0];

    private Answers() {}

    public static final String TEXT = "p\u00e4ge\ud83d\ude00";

    static void answer(long handle, int t, int i) {
        String ts = Integer.toString(t);
        String is = Integer.toString(i);
        switch (i % 3) {
            case 0:
                JavaCpp.voidCallback(handle);
                break;
            case 1:
                switch ((i / 3) % 6) {
                    case 0: JavaCpp.voidMapCallback(handle, new String[] {"t", "i"}, new String[] {ts, is}); break;
                    case 1:
                        JavaCpp.voidMapCallback(handle, new String[] {"t", "i", "extra"}, new String[] {ts, is});
                        break;
                    case 2:
                        JavaCpp.voidMapCallback(handle, new String[] {"t", "i"}, new String[] {ts, is, "spare"});
                        break;
                    case 3: JavaCpp.voidMapCallback(handle, null, new String[] {ts}); break;
                    case 4: JavaCpp.voidMapCallback(handle, new String[0], new String[0]); break;
                    default:
                        JavaCpp.voidMapCallback(handle, new String[] {"t", "i", "t"}, new String[] {"x", is, ts});
                        break;
                }
                break;
            default:
                switch ((i / 3) % 3) {
                    case 0: JavaCpp.voidVectorCallback(handle, new String[] {ts, is, TEXT}); break;
                    case 1: JavaCpp.voidVectorCallback(handle, new String[0]); break;
                    default: JavaCpp.voidVectorCallback(handle, null); break;
                }
                break;
        }
    }

    /** Starts the answering threads and returns at once. */
    public static synchronized void start(long[] handles, int threads, int perThread) {
        running = new Thread[threads];
        for (int t = 0; t < threads; t++) {
            final int thread = t;
            running[t] = new Thread(() -> {
                for (int i = 0; i < perThread; i++) answer(handles[thread * perThread + i], thread, i);
            }, "answers-" + t);
            running[t].start();
        }
    }

    /** Whether every thread of the last start() has sent all its answers. */
    public static synchronized boolean done() {
        for (Thread thread : running) {
            if (thread.isAlive()) return false;
        }
        return true;
    }

    /** Waits for the threads of the last start(). */
    public static synchronized void join() throws InterruptedException {
        for (Thread thread : running) thread.join();
        running = new Thread[0];
    }

    /** The same handle answered twice, from one host thread. */
    public static void twice(long handle) throws InterruptedException {
        Thread thread = new Thread(() -> {
            JavaCpp.voidCallback(handle);
            JavaCpp.voidCallback(handle);
        }, "answers-twice");
        thread.start();
        thread.join();
    }
}
