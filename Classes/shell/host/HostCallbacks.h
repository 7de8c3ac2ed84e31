// The game side of the host's callbacks: every native callback (purchase finished, offer-wall
// reward, the social login's results) arrives here, on the main thread, whichever host sent it.
#pragma once

#include <string>
#include <vector>

// The base class logs each callback and does nothing else; the app's GameHostCallbacks
// (app/GameHostCallbacks.h), installed at start-up, routes them to the game's receivers. Tests
// install their own to see exactly what a host delivered.
class HostCallbacks {
public:
    virtual ~HostCallbacks() = default;

    // A purchase completed; `orderId` is the store's own id of it, "" when the host gives none.
    virtual void onBuyItemFinished(const std::string& productId, const std::string& orderId);
    // The player cancelled the store's sheet: nothing was bought.
    virtual void onBuyItemCancelled(const std::string& productId);
    virtual void onGetFreeCrystal(const std::string& reward);
    virtual void onFacebookLogin(bool success);
    virtual void onFacebookLogout(bool success);
    virtual void onFacebookShare(int result);
    virtual void onFacebookToken(const std::string& token);
    virtual void onFacebookUser(const std::string& id, const std::string& name,
                                const std::string& pictureUrl);
    // The three lists have equal lengths; entry i of each describes friend i.
    virtual void onFacebookFriends(const std::vector<std::string>& ids, const std::vector<std::string>& names,
                                   const std::vector<std::string>& pictureUrls);

    // The receivers in use: the installed ones, else the logging default.
    static HostCallbacks& get();
    // Installs receivers (not owned); nullptr restores the logging default.
    static void install(HostCallbacks* callbacks);
};
