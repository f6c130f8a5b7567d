package com.kelvo.social;

import com.kelvo.integration.JavaCpp;
import com.kelvo.testhost.CallLogger;
import com.kelvo.testhost.HostControl;

/** Reference host: friend paging and invitations, answered later from host threads. */
public final class FacebookBridge {
    private FacebookBridge() {}

    public static void refreshFriendJNI() {
        CallLogger.call("FacebookBridge", "refreshFriendJNI", "()V");
    }

    public static String getNextPageJNI() {
        CallLogger.call("FacebookBridge", "getNextPageJNI", "()Ljava/lang/String;");
        return HostControl.nextPage;
    }

    public static void getFriendsJNI(long handle) {
        CallLogger.call("FacebookBridge", "getFriendsJNI", "(J)V", handle);
        String[] friends = HostControl.friends.clone();
        CallLogger.answerLater(() -> JavaCpp.voidVectorCallback(handle, friends));
    }

    /** Invites everyone asked for: success, and the count as the total. */
    public static void inviteFriendsJNI(long handle, String ids, int count) {
        CallLogger.call("FacebookBridge", "inviteFriendsJNI", "(JLjava/lang/String;I)V", handle, ids, count);
        CallLogger.answerLater(() -> JavaCpp.voidMapCallback(
                handle, new String[] {"success", "total"}, new String[] {"1", Integer.toString(count)}));
    }
}
