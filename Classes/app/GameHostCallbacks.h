// The game's receivers of the host's callbacks: purchases and offer-wall rewards credit the save
// record; the social results are logged (the base class) until the social services take them over.
#pragma once

#include <string>

#include "shell/host/HostCallbacks.h"

class GameHostCallbacks : public HostCallbacks {
public:
    void onBuyItemFinished(const std::string& productId) override;
    void onGetFreeCrystal(const std::string& reward) override;

    // The one set the start-up installs.
    static GameHostCallbacks& instance();
};
