// Test stand-in for the host's full-screen advertising.
// It only records that one was asked for.
package com.game.featured;

import glimtest.HostLog;

public final class Interstitial {
    private Interstitial() {}

    public static void showInterstitial() {
        HostLog.record("showInterstitial");
    }
}
