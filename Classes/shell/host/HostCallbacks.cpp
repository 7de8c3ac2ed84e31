// The logging default for the host's callbacks, and which set of receivers is installed.
#include "shell/host/HostCallbacks.h"

#include "engine/base/Log.h"

namespace {
// Null means that no receivers are installed. It is constant-initialised, so get() may run even
// during another file's static initialisation.
HostCallbacks* g_installed = nullptr;
}

HostCallbacks& HostCallbacks::get() {
    // Built on the first call, whether or not receivers are installed, so callers such as the JNI
    // entry points always get an object and need no null check.
    static HostCallbacks loggingDefault;
    return g_installed ? *g_installed : loggingDefault;
}

// Swaps a plain pointer without a lock, which relies on the main-thread rule. Receivers must be
// uninstalled before they are destroyed, or get() would hand out a dangling reference.
void HostCallbacks::install(HostCallbacks* callbacks) { g_installed = callbacks; }

void HostCallbacks::onBuyItemFinished(const std::string& productId, const std::string& orderId) {
    gx::log("host callback: buy item finished \"%s\" order \"%s\"", productId.c_str(), orderId.c_str());
}
void HostCallbacks::onBuyItemCancelled(const std::string& productId) {
    gx::log("host callback: buy item cancelled \"%s\"", productId.c_str());
}
void HostCallbacks::onGetFreeCrystal(const std::string& reward) {
    gx::log("host callback: free crystal \"%s\"", reward.c_str());
}
// The flag prints as 1 or 0.
void HostCallbacks::onFacebookLogin(bool success) { gx::log("host callback: facebook login %d", success); }
void HostCallbacks::onFacebookLogout(bool success) { gx::log("host callback: facebook logout %d", success); }
void HostCallbacks::onFacebookShare(int result) { gx::log("host callback: facebook share %d", result); }
void HostCallbacks::onFacebookToken(const std::string& token) {
    // The token is a credential: only its length goes to the log.
    gx::log("host callback: facebook token (%zu characters)", token.size());
}
void HostCallbacks::onFacebookUser(const std::string& id, const std::string& name,
                                   const std::string& pictureUrl) {
    gx::log("host callback: facebook user %s \"%s\" %s", id.c_str(), name.c_str(), pictureUrl.c_str());
}
void HostCallbacks::onFacebookFriends(const std::vector<std::string>& ids, const std::vector<std::string>&,
                                      const std::vector<std::string>&) {
    // One size speaks for all three lists, as their lengths are equal: lists of 3, 2 and 3 reach
    // here from JNI cut to 2, and 2 is logged.
    gx::log("host callback: facebook friends (%zu)", ids.size());
}
