// Test stand-in for the host's billing: every purchase is answered at once, on the calling thread,
// through the activity's native callbacks: "coconut4" with the store's order id, "coconut5" as
// cancelled by the player, any other product through the callback that names no order.
package com.game.framework.billing;

import com.game.glim.AppActivity;
import glimtest.HostLog;

public final class PurchaseHelper {
    private PurchaseHelper() {}

    public static void purchaseItem(String productId) {
        HostLog.record("purchaseItem " + productId);
        if (productId.equals("coconut4")) {
            AppActivity.nativeBuyItemFinishedWithOrder(productId, "GPA.jvm-" + productId);
        } else if (productId.equals("coconut5")) {
            AppActivity.nativeBuyItemCancelled(productId);
        } else {
            AppActivity.nativeBuyItemFinished(productId);
        }
    }
}
