package com.kelvo.social;

import com.kelvo.testhost.CallLogger;

/** Reference host: banner and interstitial ads (no ad network; calls are logged). */
public final class AdmobBridge {
    private AdmobBridge() {}

    public static void showBannerJNI(boolean show) {
        CallLogger.call("AdmobBridge", "showBannerJNI", "(Z)V", show);
    }

    public static void showFullAdsJNI() {
        CallLogger.call("AdmobBridge", "showFullAdsJNI", "()V");
    }

    /** Decoy with another signature: a call landing here means the wrong signature was used. */
    public static void showBannerJNI(int show) {
        CallLogger.call("AdmobBridge", "showBannerJNI", "(I)V wrong overload", show);
    }
}
