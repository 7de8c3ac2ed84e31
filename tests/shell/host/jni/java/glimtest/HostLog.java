// What the test host classes were asked to do, in order, and whether every call came on the
// thread that runs the game's main loop.
package glimtest;

import java.util.ArrayList;
import java.util.List;

public final class HostLog {
    private static final List<String> calls = new ArrayList<>();
    private static Thread mainThread;
    private static boolean offMainThread;

    private HostLog() {}

    // Loads the game's library on behalf of the application class loader, as the host does.
    public static void loadLibrary(String path) {
        mainThread = Thread.currentThread();
        System.load(path);
    }

    public static synchronized void record(String call) {
        if (Thread.currentThread() != mainThread) offMainThread = true;
        calls.add(call);
    }

    // The calls recorded since the last drain, one text each.
    public static synchronized String[] drain() {
        String[] out = calls.toArray(new String[0]);
        calls.clear();
        return out;
    }

    public static synchronized boolean wasCalledOffMainThread() {
        return offMainThread;
    }

    // Hands the game friends lists of unequal length and missing texts, as a faulty host might.
    public static void sendUnevenFriends() {
        com.game.framework.facebook.FacebookHelper.nativeSetFriends(
                new String[] {"1", "2", "3"}, new String[] {"A", null}, new String[] {"p1", "p2", "p3"});
        com.game.framework.facebook.FacebookHelper.nativeSetUser(null, null, null);
        com.game.framework.facebook.FacebookHelper.nativeSetFriends(null, null, null);
    }
}
