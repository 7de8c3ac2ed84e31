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

    enum class Answer { Succeed, Fail, Never };

    Answer store = Answer::Succeed;  // "complete", "decline" or "never"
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

    // Reads `path`; a missing file is created with the defaults, a damaged one is logged and left
    // alone (the defaults then apply). Members that are absent or of the wrong type keep defaults.
    static SandboxSettings load(const std::string& path);
    // Applies a JSON text over the defaults; false when it is not a JSON object.
    bool apply(const std::string& text);
    // The settings as an indented JSON document (what a fresh sandbox.json holds).
    std::string toJson() const;
};
