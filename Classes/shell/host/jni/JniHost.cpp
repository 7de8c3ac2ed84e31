// The host application's Java classes and methods, by the class paths and signatures it exports;
// each GameHost call is one static method call through JniBridge.
#include "shell/host/jni/JniHost.h"

#include "shell/host/jni/JniBridge.h"

namespace {
// Turns each game request into one static Java method call. The first constants are JNI type
// signatures and the later ones class paths; every method below joins one class path with a method
// name and, except for the int call, a signature, and lets JniBridge do the look-up and the call.
// These strings must match the Java side exactly, because a mismatch shows up only at run time, as
// a log line and a call without effect.
constexpr const char* kStringToString = "(Ljava/lang/String;)Ljava/lang/String;";
constexpr const char* kStringToVoid = "(Ljava/lang/String;)V";
constexpr const char* kVoid = "()V";
// The five parameters here must agree with the five strings both share methods pass.
constexpr const char* kFiveStringsToVoid =
    "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V";

constexpr const char* kSecureString = "com/utils/secure/SecureString";
constexpr const char* kPurchaseHelper = "com/game/framework/billing/PurchaseHelper";
constexpr const char* kTapjoyHelper = "com/game/glim/TapjoyHelper";
// Written with dots, unlike its neighbours; JniBridge turns them into slashes before the look-up.
constexpr const char* kReferrerHelper = "com.game.glim.ReferrerHelper";
constexpr const char* kAdBannerHelper = "com/game/admob/AdBannerHelper";
constexpr const char* kInterstitial = "com/game/featured/Interstitial";
constexpr const char* kFeaturedHelper = "com/game/featured/FeaturedHelperJNI";
constexpr const char* kRateHelper = "com/game/rate/RateHelper";
constexpr const char* kFacebookHelper = "com/game/framework/facebook/FacebookHelper";
}  // namespace

// Built on first use and kept until the process ends, so the pointer given to GameHost::install
// stays valid.
JniHost& JniHost::getInstance() {
    static JniHost host;
    return host;
}

// An empty result may be the method's own answer or a failed call; the caller can't tell them
// apart.
std::string JniHost::secureEncode(const std::string& text) {
    return JniBridge::callStaticString(kSecureString, "encode", kStringToString, {text});
}

std::string JniHost::secureDecode(const std::string& text) {
    return JniBridge::callStaticString(kSecureString, "decode", kStringToString, {text});
}

// Gives no result, so a failed call looks to the caller just like one that worked.
void JniHost::purchaseItem(const std::string& productId) {
    JniBridge::callStaticVoid(kPurchaseHelper, "purchaseItem", kStringToVoid, {productId});
}

void JniHost::showOffers() { JniBridge::callStaticVoid(kTapjoyHelper, "showOffers", kVoid); }

std::string JniHost::getReferrerString() {
    // The string list is left at its empty default, to match a signature without parameters.
    return JniBridge::callStaticString(kReferrerHelper, "getReferrerString", "()Ljava/lang/String;");
}

void JniHost::showAd(const std::string& position) {
    JniBridge::callStaticVoid(kAdBannerHelper, "showAd", kStringToVoid, {position});
}

void JniHost::hideAd() { JniBridge::callStaticVoid(kAdBannerHelper, "hideAd", kVoid); }
void JniHost::showInterstitial() { JniBridge::callStaticVoid(kInterstitial, "showInterstitial", kVoid); }

void JniHost::openFeaturedDialog(int which) {
    // Goes through the int variant, so the Java method must take a single int and return nothing.
    JniBridge::callStaticVoidInt(kFeaturedHelper, "openFeaturedDialogJni", which);
}

void JniHost::rate() { JniBridge::callStaticVoid(kRateHelper, "rate", kVoid); }
void JniHost::facebookLogin() { JniBridge::callStaticVoid(kFacebookHelper, "login", kVoid); }
void JniHost::facebookLogout() { JniBridge::callStaticVoid(kFacebookHelper, "logout", kVoid); }

// The list order is the order of the Java parameters. All five have the same type, so swapping two
// would still match the signature and go unnoticed.
void JniHost::facebookShare(const std::string& title, const std::string& caption,
                            const std::string& description, const std::string& link,
                            const std::string& picture) {
    JniBridge::callStaticVoid(kFacebookHelper, "share", kFiveStringsToVoid,
                              {title, caption, description, link, picture});
}

// Same signature and order as facebookShare; only the Java method name differs.
void JniHost::facebookShareWithLogin(const std::string& title, const std::string& caption,
                                     const std::string& description, const std::string& link,
                                     const std::string& picture) {
    JniBridge::callStaticVoid(kFacebookHelper, "shareWithLogin", kFiveStringsToVoid,
                              {title, caption, description, link, picture});
}
