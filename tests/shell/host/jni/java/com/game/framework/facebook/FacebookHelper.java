// Test stand-in for the host's social login: a login delivers the token, the player and two
// friends before it reports success; a share reports result 2.
package com.game.framework.facebook;

import glimtest.HostLog;

public final class FacebookHelper {
    private FacebookHelper() {}

    public static void login() {
        HostLog.record("login");
        nativeSetToken("token-\u00e9");
        nativeSetUser("11", "Zo\u00eb \ud83c\udf43", "http://pictures.test/11.jpg");
        nativeSetFriends(new String[] {"12", "13"}, new String[] {"Robin", "Kim"},
                new String[] {"http://pictures.test/12.jpg", ""});
        nativeOnLogin(true);
    }

    public static void logout() {
        HostLog.record("logout");
        nativeOnLogout(true);
    }

    public static void share(String title, String caption, String description, String link, String picture) {
        HostLog.record("share " + String.join("|", title, caption, description, link, picture));
        nativeOnShare(2);
    }

    public static void shareWithLogin(String title, String caption, String description, String link,
            String picture) {
        HostLog.record("shareWithLogin");
        login();
        share(title, caption, description, link, picture);
    }

    public static native void nativeOnLogin(boolean success);

    public static native void nativeOnLogout(boolean success);

    public static native void nativeOnShare(int result);

    public static native void nativeSetToken(String token);

    public static native void nativeSetUser(String id, String name, String pictureUrl);

    public static native void nativeSetFriends(String[] ids, String[] names, String[] pictureUrls);
}
