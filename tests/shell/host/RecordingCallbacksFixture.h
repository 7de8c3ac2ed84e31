// Host callbacks that write down every callback with its arguments, one line each, so a test can
// compare what a host delivered, in order, with what it should have.
#pragma once

#include <string>
#include <vector>

#include "shell/host/HostCallbacks.h"

// Turns each host callback into one line of text, a short word followed by its arguments, and
// appends it to a single list. As the overrides share that list, its order is the order of arrival
// and a test can compare it whole. Nothing here locks or clears it, so callbacks must come from
// one thread at a time.
class RecordingCallbacks : public HostCallbacks {
public:
    std::vector<std::string> calls;

    void onBuyItemFinished(const std::string& productId, const std::string& orderId) override {
        calls.push_back("buy " + productId + (orderId.empty() ? "" : " #" + orderId));
    }
    void onBuyItemCancelled(const std::string& productId) override { calls.push_back("cancel " + productId); }
    void onGetFreeCrystal(const std::string& reward) override { calls.push_back("crystal " + reward); }
    void onFacebookLogin(bool success) override {
        calls.push_back(std::string("login ") + (success ? "1" : "0"));
    }
    void onFacebookLogout(bool success) override {
        calls.push_back(std::string("logout ") + (success ? "1" : "0"));
    }
    void onFacebookShare(int result) override { calls.push_back("share " + std::to_string(result)); }
    void onFacebookToken(const std::string& token) override { calls.push_back("token " + token); }
    void onFacebookUser(const std::string& id, const std::string& name, const std::string& picture) override {
        calls.push_back("user " + id + "|" + name + "|" + picture);
    }
    void onFacebookFriends(const std::vector<std::string>& ids, const std::vector<std::string>& names,
                           const std::vector<std::string>& pictures) override {
        std::string line = "friends";
        // The ids set the number of entries. A list that is too short shows "?", which stays
        // distinct from an empty string: ids 1 and 2, one name A and no pictures give "friends
        // 1|A|? 2|?|?".
        for (size_t i = 0; i < ids.size(); ++i) {
            line += " " + ids[i] + "|" + (i < names.size() ? names[i] : "?") + "|" +
                    (i < pictures.size() ? pictures[i] : "?");
        }
        calls.push_back(line);
    }
};
