// The game's receivers of the host's callbacks: purchases and offer-wall rewards credit the save
// record; the social login's player and result go to the online services (the rest of the social
// results are logged by the base class).
#pragma once

#include <string>

#include "shell/host/HostCallbacks.h"

class GameHostCallbacks : public HostCallbacks {
public:
    void onBuyItemFinished(const std::string& productId) override;
    void onGetFreeCrystal(const std::string& reward) override;
    void onFacebookUser(const std::string& id, const std::string& name, const std::string& pictureUrl) override;
    void onFacebookLogin(bool success) override;

    // The one set the start-up installs.
    static GameHostCallbacks& instance();
};
