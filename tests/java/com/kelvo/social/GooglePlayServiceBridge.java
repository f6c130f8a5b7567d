package com.kelvo.social;

import com.kelvo.testhost.CallLogger;
import com.kelvo.testhost.HostControl;

/** Reference host: leaderboards and achievements. */
public final class GooglePlayServiceBridge {
    private GooglePlayServiceBridge() {}

    public static boolean isGPGSupported() {
        CallLogger.call("GooglePlayServiceBridge", "isGPGSupported", "()Z");
        return HostControl.gpgSupported;
    }

    public static void openLeaderboard(int leaderboard) {
        CallLogger.call("GooglePlayServiceBridge", "openLeaderboard", "(I)V", leaderboard);
    }

    public static void submitScoreToLeaderboard(int score) {
        CallLogger.call("GooglePlayServiceBridge", "submitScoreToLeaderboard", "(I)V", score);
    }

    public static void openLeaderboardUI() {
        CallLogger.call("GooglePlayServiceBridge", "openLeaderboardUI", "()V");
    }

    public static void openAchievement(int achievement) {
        CallLogger.call("GooglePlayServiceBridge", "openAchievement", "(I)V", achievement);
    }

    public static void updateAchievement(int progress) {
        CallLogger.call("GooglePlayServiceBridge", "updateAchievement", "(I)V", progress);
    }

    public static void showAchievements() {
        CallLogger.call("GooglePlayServiceBridge", "showAchievements", "()V");
    }
}
