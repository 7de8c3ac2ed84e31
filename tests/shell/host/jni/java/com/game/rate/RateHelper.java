// Test stand-in for the host's store page.
// It only records that the page was asked for.
package com.game.rate;

import glimtest.HostLog;

public final class RateHelper {
    private RateHelper() {}

    public static void rate() {
        HostLog.record("rate");
    }
}
