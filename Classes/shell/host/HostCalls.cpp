// The host-call wrappers: each one forwards to whichever GameHost the start-up installed (the JNI
// host on the phone, the sandbox on the desktop, the null host otherwise).
#include "shell/host/HostCalls.h"

#include "shell/host/GameHost.h"

// Passes the game's host requests on to the current GameHost, with arguments and results
// unchanged. The host is looked up on each call and not kept, so a newly installed one takes
// effect from the next call.
std::string Secure::encodeJni(const std::string& text) { return GameHost::get().secureEncode(text); }
// Text must be decoded by a host that matches the one that encoded it; the null host would return
// another host's encoded text still encoded.
std::string Secure::decodeJni(const std::string& text) { return GameHost::get().secureDecode(text); }

// Returning does not mean the item was bought: success is reported later through
// HostCallbacks::onBuyItemFinished.
void purchaseItemJNI(const std::string& productId) { GameHost::get().purchaseItem(productId); }
void showOffersJNI() { GameHost::get().showOffers(); }
std::string getReferrerStringJni() { return GameHost::get().getReferrerString(); }

void AdBannerHelperJNI::showAd(const std::string& position) { GameHost::get().showAd(position); }
void AdBannerHelperJNI::hideAd() { GameHost::get().hideAd(); }
void InterstitialJNI::showInterstitial() { GameHost::get().showInterstitial(); }
void FeaturedHelperJNI::showFeaturedDialog(int which) { GameHost::get().openFeaturedDialog(which); }
void RateHelperJNI::rate() { GameHost::get().rate(); }

// The outcome arrives through HostCallbacks::onFacebookLogin, not as a return value.
void facebookhelper::loginJni() { GameHost::get().facebookLogin(); }
void facebookhelper::logoutJni() { GameHost::get().facebookLogout(); }
void facebookhelper::shareJni(const std::string& title, const std::string& caption,
                              const std::string& description, const std::string& link,
                              const std::string& picture) {
    // All five arguments are strings, so the compiler will not notice two exchanged; keep the
    // order title, caption, description, link, picture.
    GameHost::get().facebookShare(title, caption, description, link, picture);
}
void facebookhelper::shareWithLoginJni(const std::string& title, const std::string& caption,
                                       const std::string& description, const std::string& link,
                                       const std::string& picture) {
    GameHost::get().facebookShareWithLogin(title, caption, description, link, picture);
}
