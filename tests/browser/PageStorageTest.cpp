// The player's files in the browser's storage: a save made before a reload is there after it, and
// a reload that cuts a save short (the copy to IndexedDB still under way) leaves one whole save,
// the one before or the new one, never a damaged one or none.
#include <gtest/gtest.h>

#include <string>

#include "PageFixture.h"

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

}  // namespace
}  // namespace webtest
