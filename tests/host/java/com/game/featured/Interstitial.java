// Test stand-in for the host's full-screen advertising.
package com.game.featured;

import glimtest.HostLog;

public final class Interstitial {
    private Interstitial() {}

    public static void showInterstitial() {
        HostLog.record("showInterstitial");
    }
}
