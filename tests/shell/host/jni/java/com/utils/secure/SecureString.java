// Test stand-in for the host's save-file encoder: a reversible text form with a marker prefix;
// the text "explode" makes decode throw, as a failing host would.
package com.utils.secure;

import glimtest.HostLog;
import java.nio.charset.StandardCharsets;
import java.util.Base64;

public final class SecureString {
    private SecureString() {}

    public static String encode(String text) {
        HostLog.record("encode " + text.length());
        return "S1:" + Base64.getEncoder().encodeToString(text.getBytes(StandardCharsets.UTF_8));
    }

    public static String decode(String text) {
        HostLog.record("decode " + text.length());
        if (text.equals("explode")) throw new IllegalStateException("host failure");
        if (!text.startsWith("S1:")) return "";
        return new String(Base64.getDecoder().decode(text.substring(3)), StandardCharsets.UTF_8);
    }
}
