// The player's files in the browser's storage: a save made before a reload is there after it, and
// a reload that cuts a save short (the copy to IndexedDB still under way) leaves one whole save,
// the one before or the new one, never a damaged one or none.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "PageFixture.h"
#include "testkit/Subprocess.h"

namespace webtest {
namespace {

class PageStorage : public PageFixture {
protected:
    // The leaves the launched game read from its save record.
    std::string leavesAfterLaunch() {
        if (!waitFor("window.glimDump && glimDump().screen == 'cover'", 30)) return "no cover";
        return js("glimDump().save.leaves");
    }
    // The page's copies to IndexedDB finished so far.
    int persisted() { return std::atoi(js("Module.glimPersisted || 0").c_str()); }
};

TEST_F(PageStorage, ASaveOutlivesAReloadAndAReloadInTheMiddleOfTheNextOne) {
    ASSERT_TRUE(openGame());
    ASSERT_EQ(leavesAfterLaunch(), "0");
    const int before = persisted();
    js("Module._glim_set_leaves(300)");
    ASSERT_TRUE(
        waitFor("Module.glimPersisted > " + std::to_string(before) + " && !Module.glimPersisting", 10));

    ASSERT_TRUE(openGame());
    EXPECT_EQ(leavesAfterLaunch(), "300");

    // The next save, and the page reloaded while its copy to the browser's storage runs.
    const std::string underWay = browser().execute(
        "Module._glim_set_leaves(900); const busy = !!Module.glimPersisting; "
        "location.reload(); return busy;");
    EXPECT_EQ(underWay, "true");
    ASSERT_TRUE(waitFor("window.glimStatus && Module._glim_status && glimStatus().frames > 5", 30));
    const std::string leaves = leavesAfterLaunch();
    EXPECT_TRUE(leaves == "300" || leaves == "900") << leaves;

    // A save that finished its copy is there, whatever came before it.
    const int now = persisted();
    js("Module._glim_set_leaves(700)");
    ASSERT_TRUE(waitFor("Module.glimPersisted > " + std::to_string(now) + " && !Module.glimPersisting", 10));
    ASSERT_TRUE(openGame());
    EXPECT_EQ(leavesAfterLaunch(), "700");
}

// The sandbox is configured as on the desktop, by a sandbox.json: one beside the page replaces the
// player's own at each start, and its answers are the sandbox's (here a login that fails).
TEST_F(PageStorage, ASandboxFileBesideThePageConfiguresTheSandbox) {
    ASSERT_TRUE(
        svc::testkit::writeFile(m_site + "/sandbox.json", "{\"login\": \"fail\", \"loginDelayMs\": 10}\n"));
    ASSERT_TRUE(openGame());
    ASSERT_TRUE(waitFor("glimScreen().screen == 'cover' && glimScreen().buttons['cover.login']", 30));
    EXPECT_NE(js("Module.FS.readFile('/data/sandbox.json', {encoding: 'utf8'})").find("fail"),
              std::string::npos);
    ASSERT_TRUE(press("cover.login"));
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (log().find("sandbox login: failing as configured") == std::string::npos &&
           std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_NE(log().find("sandbox login: failing as configured"), std::string::npos);
}

}  // namespace
}  // namespace webtest
