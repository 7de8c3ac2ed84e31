// The native callbacks of the host's main activity, as the game's library exports them.
package com.game.glim;

public final class AppActivity {
    private AppActivity() {}

    public static native void nativeBuyItemFinished(String productId);

    public static native void nativeGetFreeCrystal(String reward);
}
