// The native callbacks of the host's main activity, as the game's library exports them.
// Purchases and offer-wall rewards come back into the game through these.
package com.game.glim;

public final class AppActivity {
    private AppActivity() {}

    public static native void nativeBuyItemFinished(String productId);

    public static native void nativeBuyItemFinishedWithOrder(String productId, String orderId);

    public static native void nativeBuyItemCancelled(String productId);

    public static native void nativeGetFreeCrystal(String reward);
}
