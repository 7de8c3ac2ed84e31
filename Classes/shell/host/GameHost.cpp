// Which host is installed, and the null host used until one is: it keeps save texts as they are
// and logs every other call, so tests and headless tools run without a phone or a sandbox.
#include "shell/host/GameHost.h"

#include "engine/base/Log.h"

namespace {
GameHost* g_installed = nullptr;
}

GameHost& GameHost::get() {
    static NullGameHost nullHost;
    return g_installed ? *g_installed : nullHost;
}

void GameHost::install(GameHost* host) { g_installed = host; }

void NullGameHost::purchaseItem(const std::string& productId) {
    gx::log("host: purchaseItem %s (no host)", productId.c_str());
}
void NullGameHost::showOffers() { gx::log("host: showOffers (no host)"); }
std::string NullGameHost::getReferrerString() { return ""; }
void NullGameHost::showAd(const std::string& position) {
    gx::log("host: showAd %s (no host)", position.c_str());
}
void NullGameHost::hideAd() { gx::log("host: hideAd (no host)"); }
void NullGameHost::showInterstitial() { gx::log("host: showInterstitial (no host)"); }
void NullGameHost::openFeaturedDialog(int which) { gx::log("host: openFeaturedDialog %d (no host)", which); }
void NullGameHost::rate() { gx::log("host: rate (no host)"); }
void NullGameHost::facebookLogin() { gx::log("host: facebook login (no host)"); }
void NullGameHost::facebookLogout() { gx::log("host: facebook logout (no host)"); }
void NullGameHost::facebookShare(const std::string& title, const std::string&, const std::string&,
                                 const std::string&, const std::string&) {
    gx::log("host: facebook share \"%s\" (no host)", title.c_str());
}
void NullGameHost::facebookShareWithLogin(const std::string& title, const std::string&, const std::string&,
                                          const std::string&, const std::string&) {
    gx::log("host: facebook shareWithLogin \"%s\" (no host)", title.c_str());
}
