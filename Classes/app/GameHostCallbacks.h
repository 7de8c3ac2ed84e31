// The game's receivers of the host's callbacks: purchases and offer-wall rewards credit the save
// record; the social login's token, player, friends and results go to FacebookHelper and
// UsersManager (the base class logs each one too).
#pragma once

#include <string>
#include <vector>

#include "shell/host/HostCallbacks.h"

class GameHostCallbacks : public HostCallbacks {
public:
    void onBuyItemFinished(const std::string& productId, const std::string& orderId) override;
    void onBuyItemCancelled(const std::string& productId) override;
    void onGetFreeCrystal(const std::string& reward) override;
    void onFacebookUser(const std::string& id, const std::string& name,
                        const std::string& pictureUrl) override;
    void onFacebookLogin(bool success) override;
    void onFacebookLogout(bool success) override;
    void onFacebookShare(int result) override;
    void onFacebookToken(const std::string& token) override;
    void onFacebookFriends(const std::vector<std::string>& ids, const std::vector<std::string>& names,
                           const std::vector<std::string>& pictureUrls) override;

    // The one set the start-up installs.
    static GameHostCallbacks& instance();
};
