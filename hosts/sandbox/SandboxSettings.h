// The sandbox host's settings, read from "sandbox.json" in the writable folder: how the stand-in
// store, offer wall and social login answer. Every member is optional; see SANDBOX.md.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A person of the stand-in social network. `picture` is a link, or a path relative to the game's
// web service (pictureLink).
struct SandboxFriend {
    std::string id;
    std::string name;
    std::string picture;
};

struct SandboxSettings {
    static constexpr const char* kFileName = "sandbox.json";

    // Cancel is the store's alone: the player closed its sheet, which the store reports.
    enum class Answer { Succeed, Fail, Never, Cancel };
    static constexpr const char* kHeldFileName = "sandbox-store.json";

    Answer store = Answer::Succeed;  // "complete", "cancel", "decline" or "never"
    // The store shows its sheet (product, price, buy or cancel) before it answers; false answers
    // each purchase at once, as tests and the bot need.
    bool storeSheet = true;
    // Each completed purchase is reported with the store's own order id (false: a host that has none).
    bool storeOrderIds = true;
    // The answer to a completed purchase is kept (in kHeldFileName) and delivered at the next
    // start only, as a phone store delivers a purchase again after the game was killed.
    bool storeHoldUntilRestart = false;
    int64_t storeDelayMillis = 800;
    // How many times a completed purchase is reported (a phone store can repeat itself); values
    // below 1 count as 1 and above kMaxStoreReports as that.
    int storeReports = 1;
    static constexpr int kMaxStoreReports = 10;
    std::string offerWallReward = "100";
    int64_t offerWallDelayMillis = 800;
    Answer login = Answer::Succeed;  // "succeed", "fail" or "never"
    int64_t loginDelayMillis = 500;
    std::string token = "sandbox-access-token";
    // The demo friends whose scores and portraits `./glim play`'s local web service holds
    // (resources/demo-friends/); a picture that is no http(s) link is a file of the game's web service.
    SandboxFriend player{"100000000000001", "Sandbox Player", "demo/player.jpg"};
    std::vector<SandboxFriend> friends{{"100000000000002", "Robin", "demo/robin.jpg"},
                                       {"100000000000003", "Kim", "demo/kim.jpg"},
                                       {"100000000000004", "Alex", "demo/alex.jpg"},
                                       {"100000000000005", "Sam", "demo/sam.jpg"},
                                       {"100000000000006", "Jo", "demo/jo.jpg"}};
    int shareResult = 0;
    std::string referrer = "desktop";

    // The link the login delivers for `picture`: an http(s) link or "" as it stands, anything else
    // taken relative to `serviceUrl` (the game's web service, ending in '/').
    static std::string pictureLink(const std::string& picture, const std::string& serviceUrl);

    // Reads `path` over `defaults`; a missing file is created with them, a damaged one is logged
    // and left alone (the defaults then apply). Members that are absent or of the wrong type keep
    // their defaults.
    static SandboxSettings load(const std::string& path, const SandboxSettings& defaults);
    static SandboxSettings load(const std::string& path);
    // The defaults of a scripted run (the scenario runner, the bot): the store answers at once,
    // with no sheet for a player to confirm.
    static SandboxSettings scripted();
    // Applies a JSON text over the defaults; false when it is not a JSON object.
    bool apply(const std::string& text);
    // The settings as an indented JSON document (what a fresh sandbox.json holds).
    std::string toJson() const;
};
