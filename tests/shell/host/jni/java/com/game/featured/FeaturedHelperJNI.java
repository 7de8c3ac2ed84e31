// Test stand-in for the host's featured-games dialog.
// It only records which dialog was asked for.
package com.game.featured;

import glimtest.HostLog;

public final class FeaturedHelperJNI {
    private FeaturedHelperJNI() {}

    public static void openFeaturedDialogJni(int which) {
        HostLog.record("openFeaturedDialogJni " + which);
    }
}
