// The game's calls into the host, one small wrapper per host method, grouped by host class.
// Each forwards to the installed GameHost; call them on the main thread.
#pragma once

#include <string>

// com/utils/secure/SecureString: the save-file encoder.
namespace Secure {
std::string encodeJni(const std::string& text);
std::string decodeJni(const std::string& text);
}  // namespace Secure

// com/game/framework/billing/PurchaseHelper.purchaseItem
void purchaseItemJNI(const std::string& productId);
// com/game/glim/TapjoyHelper.showOffers
void showOffersJNI();
// com.game.glim.ReferrerHelper.getReferrerString; "" when the host gives none.
std::string getReferrerStringJni();

// com/game/admob/AdBannerHelper
namespace AdBannerHelperJNI {
void showAd(const std::string& position);
void hideAd();
}  // namespace AdBannerHelperJNI

// com/game/featured/Interstitial
namespace InterstitialJNI {
void showInterstitial();
}

// com/game/featured/FeaturedHelperJNI.openFeaturedDialogJni
namespace FeaturedHelperJNI {
void showFeaturedDialog(int which);
}

// com/game/rate/RateHelper
namespace RateHelperJNI {
void rate();
}

// com/game/framework/facebook/FacebookHelper
namespace facebookhelper {
void loginJni();
void logoutJni();
void shareJni(const std::string& title, const std::string& caption, const std::string& description,
              const std::string& link, const std::string& picture);
void shareWithLoginJni(const std::string& title, const std::string& caption, const std::string& description,
                       const std::string& link, const std::string& picture);
}  // namespace facebookhelper
