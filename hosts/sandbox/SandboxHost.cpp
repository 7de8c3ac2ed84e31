// The sandbox host's answers: queued with a delay from the settings, delivered on the main thread
// (a per-frame update on the engine's scheduler, or pump()) through the game's host callbacks.
#include "hosts/sandbox/SandboxHost.h"

#include <algorithm>
#include <limits>

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "engine/platform/AppInfo.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "hosts/sandbox/SandboxStoreSheet.h"
#include "progress/GameDataSaver.h"
#include "progress/MapControl.h"
#include "progress/SaveFiles.h"
#include "shell/DeploymentSettings.h"
#include "shell/host/HostCallbacks.h"

// Making a host can write to the folder: load() creates the settings file with the defaults when
// it is absent.
SandboxHost::SandboxHost(const std::string& folder)
    : SandboxHost(folder, SandboxSettings::load(folder + SandboxSettings::kFileName)) {}

// m_store is loaded from m_storePath, so the path has to stay declared before it in the class. The
// encoder gets both save files and their last-good copies, the full set it renames aside when it
// has to make a new key.
SandboxHost::SandboxHost(const std::string& folder, SandboxSettings settings)
    : m_settings(std::move(settings)),
      m_encoder(folder + kKeyFileName, {folder + GameDataSaver::kFileName, folder + MapControl::kFileName,
                                        folder + GameDataSaver::kFileName + savefiles::kLastGoodSuffix,
                                        folder + MapControl::kFileName + savefiles::kLastGoodSuffix}),
      m_storePath(folder + SandboxSettings::kHeldFileName),
      m_store(SandboxStoreFile::load(m_storePath)) {
    // The sandbox stands in for the phone's application, whose package id the platform reports.
    gx::AppInfo::setPackageName("com.game.glim");
    // This only queues the held purchases. The game hears of them from a later pump(), so its
    // callbacks need not be ready while the host is being made.
    deliverHeld();
}

SandboxHost::~SandboxHost() {
    // The sheet sits in the scene and holds callbacks that capture this host, so it is taken down
    // before the host's members go away.
    if (m_sheet) {
        m_sheet->abandon();
        m_sheet->removeFromParentAndCleanup(true);
        m_sheet = nullptr;
    }
    // The scheduled update captures this host as well. Answers still queued are dropped with the
    // queue, but a held purchase not yet handed over is still in the store's file for the next
    // start.
    detach();
    // A host installed since in this one's place stays installed.
    if (&GameHost::get() == this) GameHost::install(nullptr);
}

void SandboxHost::attachToScheduler() {
    if (m_attached) return;
    m_attached = true;
    gx::Director::getInstance().getScheduler()->scheduleUpdate(
        this, 0, false, [this](float) { pump(gx::WallClock::get().nowMillis()); });
}

void SandboxHost::detach() {
    if (!m_attached) return;
    m_attached = false;
    if (auto* scheduler = gx::Director::getInstance().getScheduler()) scheduler->unscheduleUpdate(this);
}

// Keeps m_queue sorted by due time, which pump() relies on. A negative delay counts as 0, and the
// largest possible one gives a due time of exactly the int64 maximum. With an answer due at 5000
// at the back, a request made at 1000 with no delay is also due at 5000, so one very long delay
// holds back every answer queued behind it.
void SandboxHost::later(int64_t delayMillis, std::function<void()> deliver) {
    int64_t now = gx::WallClock::get().nowMillis();
    // The delay comes from sandbox.json: a huge one means "not in this run", never an overflow.
    int64_t room = std::numeric_limits<int64_t>::max() - std::max<int64_t>(now, 0);
    int64_t due = now + std::clamp<int64_t>(delayMillis, 0, room);
    // Answers keep their request order even when a later one has a shorter delay.
    if (!m_queue.empty() && due < m_queue.back().dueMillis) due = m_queue.back().dueMillis;
    m_queue.push_back({due, std::move(deliver)});
}

// Since due times never decrease along the queue, counting stops at the first answer not yet due:
// with 100, 200 and 300 queued, pump(200) takes two and leaves the third.
void SandboxHost::pump(int64_t nowMillis) {
    size_t ready = 0;
    while (ready < m_queue.size() && m_queue[ready].dueMillis <= nowMillis) ++ready;
    // The due answers leave the queue before any of them runs, because a callback may ask for
    // something new and so push onto m_queue, which would invalidate a loop over it.
    std::deque<Answer> due(m_queue.begin(), m_queue.begin() + static_cast<std::ptrdiff_t>(ready));
    m_queue.erase(m_queue.begin(), m_queue.begin() + static_cast<std::ptrdiff_t>(ready));
    for (auto& answer : due) answer.deliver();
    // Picks up purchases that had no running scene to show on, and the next one in line after a
    // sheet has closed.
    showSheetIfDue();
}

void SandboxHost::purchaseItem(const std::string& productId) {
    ++m_purchasesAsked;
    if (!m_settings.storeSheet) {
        answerPurchase(productId);
        return;
    }
    gx::log("sandbox store: %s waits for the player on the store's sheet", productId.c_str());
    m_sheetQueue.push_back(productId);
    showSheetIfDue();
}

void SandboxHost::showSheetIfDue() {
    if (m_sheet || m_sheetQueue.empty()) return;
    gx::Scene* scene = gx::Director::getInstance().getRunningScene();
    if (!scene) return;  // the next screen shows it
    const std::string productId = m_sheetQueue.front();
    // The product stays at the front of m_sheetQueue while its sheet is up and leaves it only on
    // the player's choice. That keeps the pending count and sheetProduct() right in the meantime.
    m_sheet = SandboxStoreSheet::create(
        productId,
        [this, productId](bool bought) {
            if (!m_sheetQueue.empty()) m_sheetQueue.pop_front();
            if (bought) {
                answerPurchase(productId);
            } else {
                // Cancelling on the sheet skips the store's delay and its configured answer, yet
                // still goes through the queue, so the game is not called from inside the sheet's
                // own callback.
                later(0, [productId] { HostCallbacks::get().onBuyItemCancelled(productId); });
            }
        },
        [this] { m_sheet = nullptr; });
    // Without a sheet the product is still queued, so the next pump() tries again.
    if (!m_sheet) return;
    scene->addChild(m_sheet, SandboxStoreSheet::kZOrder);
}

void SandboxHost::answerPurchase(const std::string& productId) {
    switch (m_settings.store) {
        case SandboxSettings::Answer::Succeed: {
            // The store's own order number, never given twice in this folder (the clock guards
            // against a store file that was lost).
            std::string orderId;
            // With nextOrder at 7 and the clock at 1700000000000 the order is
            // "sandbox-7-1700000000000". With order ids switched off it stays empty.
            if (m_settings.storeOrderIds) {
                orderId = "sandbox-" + std::to_string(m_store.nextOrder) + "-" +
                          std::to_string(gx::WallClock::get().nowMillis());
            }
            // The number moves on, and a held purchase joins the list, before the save below, so
            // one write records both. A failed write is logged and does not stop an immediate
            // report.
            ++m_store.nextOrder;
            if (m_settings.storeHoldUntilRestart) {
                m_store.held.push_back({productId, orderId});
                gx::log("sandbox store: %s bought; the answer waits for the next start", productId.c_str());
            }
            if (!m_store.save(m_storePath))
                gx::log("sandbox store: %s cannot be written", m_storePath.c_str());
            if (!m_settings.storeHoldUntilRestart) report(productId, orderId);
        } break;
        case SandboxSettings::Answer::Cancel:
            gx::log("sandbox store: purchase of %s cancelled", productId.c_str());
            later(m_settings.storeDelayMillis,
                  [productId] { HostCallbacks::get().onBuyItemCancelled(productId); });
            break;
        case SandboxSettings::Answer::Fail:
            // A declined purchase is never reported to the game.
            gx::log("sandbox store: purchase of %s declined", productId.c_str());
            break;
        case SandboxSettings::Answer::Never:
            gx::log("sandbox store: purchase of %s left without an answer", productId.c_str());
            break;
    }
}

void SandboxHost::report(const std::string& productId, const std::string& orderId) {
    // Zero or a negative count still reports once. A count of 3 queues three answers with the same
    // order id, which lets the game's handling of repeated reports be tried out.
    const int reports = std::clamp(m_settings.storeReports, 1, SandboxSettings::kMaxStoreReports);
    gx::log("sandbox store: buying %s (reported %d time%s)", productId.c_str(), reports,
            reports == 1 ? "" : "s");
    for (int i = 0; i < reports; ++i) {
        later(m_settings.storeDelayMillis,
              [productId, orderId] { HostCallbacks::get().onBuyItemFinished(productId, orderId); });
    }
}

void SandboxHost::deliverHeld() {
    if (m_store.held.empty()) return;
    gx::log("sandbox store: %zu purchase%s from before this start delivered again", m_store.held.size(),
            m_store.held.size() == 1 ? "" : "s");
    // Each leaves the store's file once it was handed over, so that a start killed before that
    // delivers it yet again, as a phone store does until the game has seen it.
    for (const SandboxStoreFile::Held& h : m_store.held) {
        const int reports = std::clamp(m_settings.storeReports, 1, SandboxSettings::kMaxStoreReports);
        for (int i = 0; i < reports; ++i) {
            const bool last = i + 1 == reports;
            // The entry is captured by value, because deliveries erase from m_store.held and would
            // shift or destroy what a reference pointed to.
            later(m_settings.storeDelayMillis, [this, h, last] {
                HostCallbacks::get().onBuyItemFinished(h.product, h.order);
                // With two reports the first leaves the entry in place and the second removes it,
                // so a run that ends between them delivers the purchase again.
                if (!last) return;
                auto& held = m_store.held;
                for (auto it = held.begin(); it != held.end(); ++it) {
                    // Without order ids, two held purchases of one product look alike. Each
                    // delivery erases just one match, so both are gone after both deliveries.
                    if (it->product == h.product && it->order == h.order) {
                        held.erase(it);
                        break;
                    }
                }
                m_store.save(m_storePath);
            });
        }
    }
}

void SandboxHost::showOffers() {
    gx::log("sandbox offer wall: crediting \"%s\"", m_settings.offerWallReward.c_str());
    std::string reward = m_settings.offerWallReward;
    later(m_settings.offerWallDelayMillis, [reward] { HostCallbacks::get().onGetFreeCrystal(reward); });
}

void SandboxHost::showAd(const std::string& position) {
    m_banner = true;
    gx::log("sandbox ads: banner shown at %s", position.c_str());
}
void SandboxHost::hideAd() {
    m_banner = false;
    gx::log("sandbox ads: banner hidden");
}
void SandboxHost::showInterstitial() { gx::log("sandbox ads: full-screen advertisement"); }
void SandboxHost::openFeaturedDialog(int which) { gx::log("sandbox: featured games dialog %d", which); }
void SandboxHost::rate() { gx::log("sandbox: store page opened for rating"); }

// Returns at once: true means that a successful login is queued, not that the player is signed in
// already.
bool SandboxHost::queueLogin() {
    switch (m_settings.login) {
        case SandboxSettings::Answer::Succeed: {
            gx::log("sandbox login: signing in %s", m_settings.player.id.c_str());
            // As on the phone: token, player and friends first, then the success report.
            SandboxSettings s = m_settings;
            // The settings are copied at the time of the request, while the service address is
            // read on delivery.
            later(m_settings.loginDelayMillis, [this, s] {
                auto& callbacks = HostCallbacks::get();
                callbacks.onFacebookToken(s.token);
                const std::string service = settings::serviceUrl();
                callbacks.onFacebookUser(s.player.id, s.player.name,
                                         SandboxSettings::pictureLink(s.player.picture, service));
                // The three lists run in parallel: the same index is the same friend in each.
                std::vector<std::string> ids, names, pictures;
                for (const auto& f : s.friends) {
                    ids.push_back(f.id);
                    names.push_back(f.name);
                    pictures.push_back(SandboxSettings::pictureLink(f.picture, service));
                }
                callbacks.onFacebookFriends(ids, names, pictures);
                // Set before the success report, so a share with login made from inside that
                // callback goes straight to sharing instead of queuing a second login.
                m_loggedIn = true;
                callbacks.onFacebookLogin(true);
            });
            return true;
        }
        case SandboxSettings::Answer::Fail:
            gx::log("sandbox login: failing as configured");
            later(m_settings.loginDelayMillis, [] { HostCallbacks::get().onFacebookLogin(false); });
            // The failure is still reported to the game; false only tells facebookShareWithLogin()
            // not to go on.
            return false;
        case SandboxSettings::Answer::Never:
        case SandboxSettings::Answer::Cancel:
            gx::log("sandbox login: left without an answer");
            return false;
    }
    return false;
}

void SandboxHost::facebookLogin() { queueLogin(); }

void SandboxHost::facebookLogout() {
    gx::log("sandbox login: signed out");
    // The flag drops on delivery, so a logout asked for during a pending login takes effect after
    // it, and until then the player still counts as signed in.
    later(0, [this] {
        m_loggedIn = false;
        HostCallbacks::get().onFacebookLogout(true);
    });
}

void SandboxHost::facebookShare(const std::string& title, const std::string& caption,
                                const std::string& description, const std::string& link,
                                const std::string& picture) {
    gx::log("sandbox share: \"%s\" / \"%s\" / \"%s\" %s %s", title.c_str(), caption.c_str(),
            description.c_str(), link.c_str(), picture.c_str());
    int result = m_settings.shareResult;
    later(0, [result] { HostCallbacks::get().onFacebookShare(result); });
}

void SandboxHost::facebookShareWithLogin(const std::string& title, const std::string& caption,
                                         const std::string& description, const std::string& link,
                                         const std::string& picture) {
    // A signed-in player skips the login. Otherwise the share is queued right behind it: with a
    // login delay of 800 the share's own delay of 0 is raised to the same due time, so the login
    // callbacks run first. When the login will not succeed, the share is dropped and no share
    // result is reported.
    if (!m_loggedIn && !queueLogin()) return;
    facebookShare(title, caption, description, link, picture);
}
