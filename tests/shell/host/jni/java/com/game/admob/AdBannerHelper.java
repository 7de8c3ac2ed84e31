// Test stand-in for the host's banner advertising.
// It only records what it was asked to show or hide.
package com.game.admob;

import glimtest.HostLog;

public final class AdBannerHelper {
    private AdBannerHelper() {}

    public static void showAd(String position) {
        HostLog.record("showAd " + position);
    }

    public static void hideAd() {
        HostLog.record("hideAd");
    }
}
