// The desktop stand-in for the phone host: a store that completes purchases, an offer wall that
// credits, a social login that delivers a configured player and friends, logged ads and rating,
// and the authenticated save-file encoder.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>

#include "hosts/sandbox/SandboxEncoder.h"
#include "hosts/sandbox/SandboxSettings.h"
#include "hosts/sandbox/SandboxStoreFile.h"
#include "shell/host/GameHost.h"

// Answers arrive like the phone's do: later, on the main thread, through HostCallbacks. Once
// attached, a per-frame update on the engine's scheduler delivers every answer that is due by the
// wall clock, in the order the requests were made; pump() does the same by hand. With the store's
// sheet on, each purchase waits for the player's buy or cancel on a sheet over the running screen
// (one sheet at a time, in request order) before the store answers. Purchases the store holds
// until the next start (sandbox-store.json) are delivered once the host is made again.
class SandboxHost : public GameHost {
public:
    static constexpr const char* kKeyFileName = "sandbox.key";

    // Reads sandbox.json and the save key from `folder` (the writable folder, ending in '/').
    explicit SandboxHost(const std::string& folder);
    SandboxHost(const std::string& folder, SandboxSettings settings);
    ~SandboxHost() override;
    SandboxHost(const SandboxHost&) = delete;
    SandboxHost& operator=(const SandboxHost&) = delete;

    // Delivers due answers from the Director's scheduler every frame, until detach().
    void attachToScheduler();
    void detach();
    // Delivers the answers due at `nowMillis`; answers queued meanwhile wait for a later call.
    void pump(int64_t nowMillis);
    size_t pendingAnswers() const { return m_queue.size(); }
    // Purchases waiting for the sheet (the one shown included).
    size_t pendingSheets() const { return m_sheetQueue.size(); }
    // The product on the sheet now ("" when none is shown).
    std::string sheetProduct() const { return m_sheet && !m_sheetQueue.empty() ? m_sheetQueue.front() : ""; }
    // Purchases the game asked of this host.
    int purchasesAsked() const { return m_purchasesAsked; }
    const SandboxSettings& settings() const { return m_settings; }
    const SandboxEncoder& encoder() const { return m_encoder; }

    std::string secureEncode(const std::string& text) override { return m_encoder.encode(text); }
    std::string secureDecode(const std::string& text) override { return m_encoder.decode(text); }
    void purchaseItem(const std::string& productId) override;
    void showOffers() override;
    std::string getReferrerString() override { return m_settings.referrer; }
    void showAd(const std::string& position) override;
    void hideAd() override;
    // Whether the banner is up: shown since it was last hidden.
    bool bannerShown() const { return m_banner; }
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

private:
    struct Answer {
        int64_t dueMillis;
        std::function<void()> deliver;
    };
    void later(int64_t delayMillis, std::function<void()> deliver);
    // Queues the login's answers; false when the login will not succeed.
    bool queueLogin();
    // The store's answer to a purchase the player has confirmed.
    void answerPurchase(const std::string& productId);
    void report(const std::string& productId, const std::string& orderId);
    void showSheetIfDue();
    void deliverHeld();

    SandboxSettings m_settings;
    SandboxEncoder m_encoder;
    std::string m_storePath;
    SandboxStoreFile m_store;
    std::deque<Answer> m_queue;
    std::deque<std::string> m_sheetQueue;
    class SandboxStoreSheet* m_sheet = nullptr;
    int m_purchasesAsked = 0;
    bool m_loggedIn = false;
    bool m_attached = false;
    bool m_banner = false;
};
