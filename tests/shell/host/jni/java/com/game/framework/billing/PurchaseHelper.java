// Test stand-in for the host's billing: every purchase succeeds at once, on the calling thread,
// through the activity's native callback.
package com.game.framework.billing;

import com.game.glim.AppActivity;
import glimtest.HostLog;

public final class PurchaseHelper {
    private PurchaseHelper() {}

    public static void purchaseItem(String productId) {
        HostLog.record("purchaseItem " + productId);
        AppActivity.nativeBuyItemFinished(productId);
    }
}
