// Many players for the play statistics: fresh installs, each online, each playing a campaign to
// the level where it gives up, its reports sent to the service before the next install starts.
#include <algorithm>
#include <chrono>
#include <ctime>
#include <ostream>
#include <random>
#include <thread>

#include "Campaign.h"
#include "engine/base/Clock.h"
#include "hosts/headless/HeadlessGame.h"
#include "online/RequestFrame.h"
#include "shell/Analytics.h"

namespace autoplay {

namespace {

constexpr double kSpreadSeconds = 14 * 86'400.0;

// Sends what the install still holds; true once the service has taken every report.
bool deliverStatistics(scenario::HeadlessGame& game) {
    Analytics::flush();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        if (Analytics::queue().size() == 0) return true;
        online::waitForTransfers(50);
        game.frames(1);
        // A batch taken leaves more behind it only after the sending pause: skip the wait.
        Analytics::flush();
    }
    return Analytics::queue().size() == 0;
}

}  // namespace

bool playInstalls(std::ostream& out, int first, int last, Policy policy, uint32_t seed, int installs,
                  double quit, float frameStep) {
    std::mt19937 gives(seed * 2654435761u + 1);
    std::bernoulli_distribution givesUp(quit);
    long starts = 0, wins = 0, fails = 0;
    bool ok = true;
    for (int i = 0; i < installs; ++i) {
        int stop = first;
        while (stop < last && !givesUp(gives)) ++stop;
        scenario::HeadlessGame game(frameStep, true, "", true);
        // The installs start over the two weeks up to today, one after the other, so that the
        // operator page's days show them where its filters look by default.
        const double start = static_cast<double>(std::time(nullptr)) - kSpreadSeconds +
                             kSpreadSeconds * i / std::max(1, installs);
        game.moveWallClock(std::max(0.0, start - static_cast<double>(gx::WallClock::get().nowSeconds())));
        const CampaignResult result =
            playCampaign(game, first, stop, policy, seed + static_cast<uint32_t>(i));
        long s = 0, w = 0;
        std::string attempts;
        for (const CampaignLevel& level : result.levels) {
            s += level.attempts;
            w += level.finished ? 1 : 0;
            attempts +=
                (attempts.empty() ? "" : ",") + std::to_string(level.attempts) + (level.finished ? "w" : "");
        }
        const bool delivered = deliverStatistics(game);
        out << "install " << i << " levels " << first << ".." << stop << " starts " << s << " wins " << w
            << " fails " << (s - w) << " attempts " << (attempts.empty() ? "-" : attempts)
            << (result.failure.empty() ? "" : " stopped: " + result.failure)
            << (delivered ? "" : " (statistics not all delivered)") << "\n";
        ok = ok && delivered && result.failure.empty();
        starts += s;
        wins += w;
        fails += s - w;
    }
    out << "installs " << installs << " starts " << starts << " wins " << wins << " fails " << fails << "\n";
    return ok;
}

}  // namespace autoplay
