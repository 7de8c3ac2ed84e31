// The cloud save from the browser: a player who logs in on one browser profile and buys leaves
// has them uploaded to the service the page came from; a second, fresh profile (another phone)
// logs in as the same player and gets them back from that service.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "PageFixture.h"
#include "testkit/Subprocess.h"

namespace webtest {
namespace {

class CloudSave : public PageFixture {
protected:
    // How many requests of `path` the service logged so far (it writes its log at least every 200 ms).
    size_t requestsOf(const std::string& path) {
        const std::string log = svc::testkit::readFile(m_service.logPath());
        size_t n = 0;
        for (size_t at = log.find(path); at != std::string::npos; at = log.find(path, at + 1)) ++n;
        return n;
    }
    bool waitForRequests(const std::string& path, size_t count, double seconds) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (requestsOf(path) < count) {
            if (std::chrono::steady_clock::now() > until) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return true;
    }
    // From the cover through the sandbox's login to the map.
    void logIn() {
        ASSERT_TRUE(waitFor("glimScreen().screen == 'cover' && glimScreen().buttons['cover.login']", 30));
        ASSERT_TRUE(pressUntil("cover.login", "glimScreen().screen != 'cover'"));
        ASSERT_TRUE(waitFor("glimScreen().screen == 'map'", 30)) << js("JSON.stringify(glimScreen())");
    }
};

TEST_F(CloudSave, ASecondProfileGetsTheFirstOnesLeavesFromTheService) {
    ASSERT_TRUE(openGame());
    logIn();
    ASSERT_TRUE(waitForRequests("/commonserver/service/loaddata.php", 1, 20)) << "the login's load";
    const size_t saves = requestsOf("/commonserver/service/savedata.php");
    js("Module._glim_set_leaves(450)");
    ASSERT_TRUE(waitForRequests("/commonserver/service/savedata.php", saves + 1, 20))
        << svc::testkit::readFile(m_service.logPath());
    std::this_thread::sleep_for(std::chrono::milliseconds(300));

    // Another phone: a browser profile of its own, nothing in its storage.
    closeBrowser();
    ASSERT_TRUE(openBrowser());
    ASSERT_TRUE(openGame());
    ASSERT_TRUE(waitFor("glimDump().save.leaves == 0", 20));
    const size_t loads = requestsOf("/commonserver/service/loaddata.php");
    logIn();
    ASSERT_TRUE(waitForRequests("/commonserver/service/loaddata.php", loads + 1, 20));
    EXPECT_TRUE(waitFor("glimDump().save.leaves == 450", 20)) << js("glimDump().save.leaves");
}

}  // namespace
}  // namespace webtest
