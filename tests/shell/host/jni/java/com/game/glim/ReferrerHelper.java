// Test stand-in for the host's install referrer.
// It always reports the same referrer text.
package com.game.glim;

import glimtest.HostLog;

public final class ReferrerHelper {
    private ReferrerHelper() {}

    public static String getReferrerString() {
        HostLog.record("getReferrerString");
        return "utm_source=jvm-test";
    }
}
