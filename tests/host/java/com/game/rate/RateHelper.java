// Test stand-in for the host's store page.
package com.game.rate;

import glimtest.HostLog;

public final class RateHelper {
    private RateHelper() {}

    public static void rate() {
        HostLog.record("rate");
    }
}
