// The operator page tells what real play did: a campaign of 200 fresh installs, each playing the
// real screens online with play statistics on and giving up somewhere, reports to a glim-server;
// then the page, in headless chromium, draws per level the installs that started and won it, the
// players' win rate and where the installs stopped, exactly as the bot's own log of the campaign says.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <thread>

#include "Digest.h"
#include "SvgChart.h"
#include "WebDriver.h"
#include "testkit/ServiceProcess.h"
#include "testkit/Subprocess.h"

namespace {

using namespace svc::testkit;
using servicetest::WebDriver;

// What the campaign's log says it played, per level.
struct Played {
    int started = 0, won = 0, wins = 0, plays = 0, stopped = 0;
};

// "install I levels A..B starts S wins W fails F attempts 2w,1w,3" lines.
std::map<int, Played> readCampaign(const std::string& log, int& installs) {
    std::map<int, Played> levels;
    std::istringstream lines(log);
    std::string line;
    installs = 0;
    while (std::getline(lines, line)) {
        if (line.rfind("install ", 0) != 0) continue;
        const size_t range = line.find(" levels ");
        const size_t at = line.find(" attempts ");
        if (range == std::string::npos || at == std::string::npos) continue;
        ++installs;
        int level = std::atoi(line.c_str() + range + 8), last = 0;
        std::istringstream attempts(line.substr(at + 10, line.find(' ', at + 10) - at - 10));
        std::string one;
        while (std::getline(attempts, one, ',')) {
            Played& p = levels[level];
            const int n = std::atoi(one.c_str());
            const bool won = one.find('w') != std::string::npos;
            p.started += n > 0 ? 1 : 0;
            p.won += won ? 1 : 0;
            p.wins += won ? 1 : 0;
            p.plays += n;
            last = level++;
        }
        if (last) ++levels[last].stopped;
    }
    return levels;
}

TEST(StatsCampaign, TheOperatorPageDrawsWhatTwoHundredInstallsPlayed) {
    const std::string work = makeTempDir("glim-campaign");
    const std::string key = svc::randomAlphanumeric(32), token = svc::randomAlphanumeric(40);
    ServiceConfig config;
    config.binary = GLIM_SERVER_BINARY;
    config.folder = work + "/service";
    config.key = key;
    config.operatorToken = token;
    ServiceProcess service;
    std::string error;
    ASSERT_TRUE(service.start(config, error)) << error;
    const std::string settings = work + "/settings.json";
    ASSERT_TRUE(
        writeFile(settings, "{\"serviceUrl\":\"" + service.baseUrl() + "\",\"serviceKey\":\"" + key + "\"}"));
    setenv("GLIM_SETTINGS", settings.c_str(), 1);

    const int status = run({GLIM_AUTOPLAY_BINARY, "--campaign", "1-6", "--installs", "200", "--quit", "0.25",
                            "--policy", "casual", "--seed", "5"},
                           work + "/campaign.log");
    const std::string log = readFile(work + "/campaign.log");
    ASSERT_EQ(status, 0) << log.substr(log.size() > 3000 ? log.size() - 3000 : 0);
    int installs = 0;
    const std::map<int, Played> played = readCampaign(log, installs);
    ASSERT_EQ(installs, 200);
    ASSERT_GE(played.size(), 2u) << "the installs stop at different levels";
    // "Where players stop" counts installs not seen for a while: every one here was seen just now.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));

    WebDriver browser;
    ASSERT_TRUE(browser.start(error)) << error;
    ASSERT_TRUE(browser.open(service.origin() + "/admin")) << browser.lastError();
    ASSERT_TRUE(browser.type(browser.find("#token"), token));
    ASSERT_TRUE(browser.click(browser.find("#login")));
    // Signed in (the page after the sign-in is there) before the next page is asked for.
    ASSERT_FALSE(browser.find("#statistics").empty()) << browser.lastError();
    ASSERT_TRUE(browser.open(service.origin() + "/admin?game=com.game.glim&gone=0#statistics"));
    ASSERT_FALSE(browser.find("#stats-gone[value='0']").empty())
        << "not the page asked for: " << browser.lastError();
    for (const auto& [level, p] : played) {
        const std::string x = "[data-x='" + std::to_string(level) + "']";
        auto y = [](double v) { return "[data-y='" + svc::figureText(v) + "']"; };
        EXPECT_FALSE(browser.find("#funnel rect.started" + x + y(p.started)).empty())
            << "level " << level << ": " << p.started << " installs started it";
        EXPECT_FALSE(browser.find("#funnel rect.won" + x + y(p.won)).empty())
            << "level " << level << ": " << p.won << " installs won it";
        const double rate = std::round(1000.0 * p.wins / p.plays) / 10;
        EXPECT_FALSE(browser.find("#winrate .players" + x + y(rate)).empty())
            << "level " << level << ": players won " << p.wins << " of " << p.plays;
        EXPECT_FALSE(browser.find("#winrate g.bot" + x).empty())
            << "level " << level << ": the bot's rate beside";
        if (p.stopped) {
            EXPECT_FALSE(browser.find("#stops rect.stopped" + x + y(p.stopped)).empty())
                << "level " << level << ": " << p.stopped << " installs stopped there";
        }
    }
    const char* dataDir = getenv("GLIM_DATA_DIR");
    const std::string shot = std::string(dataDir ? dataDir : work.c_str()) + "/admin-campaign.png";
    EXPECT_TRUE(browser.screenshot(shot)) << browser.lastError();
    printf("operator page after the campaign: %s\n", shot.c_str());
    service.stop();
    if (HasFailure()) printf("the service's folder and log: %s\n", work.c_str());
    else std::filesystem::remove_all(work);
}

}  // namespace
