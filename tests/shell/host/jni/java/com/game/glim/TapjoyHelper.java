// Test stand-in for the host's offer wall: it credits 25 at once,
// through the activity's native callback.
package com.game.glim;

import glimtest.HostLog;

public final class TapjoyHelper {
    private TapjoyHelper() {}

    public static void showOffers() {
        HostLog.record("showOffers");
        AppActivity.nativeGetFreeCrystal("25");
    }
}
