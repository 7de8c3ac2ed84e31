// The one interface through which the game reaches the phone-side services (store, offer wall,
// ads, rating, social login, install referrer, the save-file string encoder).
#pragma once

#include <string>

// Implemented by the JNI host on the phone and by the sandbox host on the desktop; the game only
// ever calls the ...Jni/...JNI wrappers, which forward here. Every method runs on the main thread.
class GameHost {
public:
    virtual ~GameHost() = default;

    // The save-file encoder: decode(encode(t)) == t and the encoded text holds no NUL. A text the
    // host cannot encode or decode gives "".
    virtual std::string secureEncode(const std::string& text) = 0;
    virtual std::string secureDecode(const std::string& text) = 0;

    // Starts a money purchase; success comes later through HostCallbacks (failures never do).
    virtual void purchaseItem(const std::string& productId) = 0;
    // Opens the offer wall; rewards come later through HostCallbacks.
    virtual void showOffers() = 0;
    // The install referrer (the analytics channel), "" when unknown.
    virtual std::string getReferrerString() = 0;

    virtual void showAd(const std::string& position) = 0;
    virtual void hideAd() = 0;
    virtual void showInterstitial() = 0;
    virtual void openFeaturedDialog(int which) = 0;
    virtual void rate() = 0;

    // Social login and feed posts; results come through HostCallbacks.
    virtual void facebookLogin() = 0;
    virtual void facebookLogout() = 0;
    virtual void facebookShare(const std::string& title, const std::string& caption,
                               const std::string& description, const std::string& link,
                               const std::string& picture) = 0;
    virtual void facebookShareWithLogin(const std::string& title, const std::string& caption,
                                        const std::string& description, const std::string& link,
                                        const std::string& picture) = 0;

    // The host in use. Until one is installed a null host answers: it keeps texts as they are
    // (so the save files hold plain JSON) and logs every other call.
    static GameHost& get();
    // Installs a host (not owned); nullptr restores the null host.
    static void install(GameHost* host);
};

// Does nothing beyond a log line; the encoder passes texts through unchanged.
class NullGameHost : public GameHost {
public:
    std::string secureEncode(const std::string& text) override { return text; }
    std::string secureDecode(const std::string& text) override { return text; }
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
