/*
 * Holds the single helper through which the game asks the host for logins, logouts and feed posts.
 * Requests go out through the subclass to the facebookhelper JNI calls and return nothing. Results
 * come back separately through onLogin, onLogout and onShare, which pass them to the registered
 * listener, if there is one. The feed post function builds its texts here and picks the request by
 * whether the player is known.
 */
#include "online/FacebookHelper.h"

#include <memory>

#include "shell/DeploymentSettings.h"
#include "shell/host/HostCalls.h"

namespace {
std::unique_ptr<FacebookHelper>& slot() {
    static std::unique_ptr<FacebookHelper> instance;
    return instance;
}
}  // namespace

FacebookHelper* FacebookHelper::getInstance() {
    // Created on first use. After resetInstance the next call builds a fresh helper, with no token
    // and no listeners, so these must be set again.
    if (!slot()) slot().reset(new FacebookHelperAndroid());
    return slot().get();
}

void FacebookHelper::resetInstance() { slot().reset(); }

void FacebookHelper::onLogin(bool success) {
    // Calling an empty std::function throws, so a result without a listener is dropped.
    if (m_login) m_login(success);
}
void FacebookHelper::onLogout(bool success) {
    if (m_logout) m_logout(success);
}
void FacebookHelper::onShare(ShareResult result) {
    if (m_share) m_share(result);
}

void FacebookHelperAndroid::login() { facebookhelper::loginJni(); }
void FacebookHelperAndroid::logout() { facebookhelper::logoutJni(); }
void FacebookHelperAndroid::share(const std::string& title, const std::string& caption,
                                  const std::string& description, const std::string& link,
                                  const std::string& picture) {
    facebookhelper::shareJni(title, caption, description, link, picture);
}
void FacebookHelperAndroid::shareWithLogin(const std::string& title, const std::string& caption,
                                           const std::string& description, const std::string& link,
                                           const std::string& picture) {
    facebookhelper::shareWithLoginJni(title, caption, description, link, picture);
}

void feedpost::post(Source source, bool playerKnown) {
    // Any source other than WinDialog gets the postcard texts.
    const bool win = source == Source::WinDialog;
    const std::string title = "GlimGlim";
    const std::string caption = win ? "New Level" : "New Postcard";
    const std::string description = win ? "Come on and challenge me~" : "Play Glim Glim with me!";
    FacebookHelper* helper = FacebookHelper::getInstance();
    if (playerKnown) {
        helper->share(title, caption, description, settings::shareLink(), settings::sharePictureLink());
    } else {
        helper->shareWithLogin(title, caption, description, settings::shareLink(),
                               settings::sharePictureLink());
    }
}
