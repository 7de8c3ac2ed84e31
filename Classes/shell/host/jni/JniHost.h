// The phone host: every GameHost call becomes a static Java method call by class path, method
// name and signature, looked up at each call.
#pragma once

#include "shell/host/GameHost.h"

// Installed by JNI_OnLoad. A class or method the host application lacks makes its call do
// nothing (texts come back empty), with a debug log line.
class JniHost : public GameHost {
public:
    static JniHost& getInstance();

    std::string secureEncode(const std::string& text) override;
    std::string secureDecode(const std::string& text) override;
    void purchaseItem(const std::string& productId) override;
    void showOffers() override;
    std::string getReferrerString() override;
    void showAd(const std::string& position) override;
    void hideAd() override;
    void showInterstitial() override;
    void openFeaturedDialog(int which) override;
    void rate() override;
    void facebookLogin() override;
    void facebookLogout() override;
    void facebookShare(const std::string& title, const std::string& caption, const std::string& description,
                       const std::string& link, const std::string& picture) override;
    void facebookShareWithLogin(const std::string& title, const std::string& caption,
                                const std::string& description, const std::string& link,
                                const std::string& picture) override;
};
