// Offline play: once the page has loaded, its service worker keeps the game's files, so that with
// the service gone the page opens again and the game plays from the cover to the map; what needs
// the service fails as it does on the desktop offline (the game goes on without it).
#include <gtest/gtest.h>

#include <string>

#include "PageFixture.h"

namespace webtest {
namespace {

class OfflinePlay : public PageFixture {};

TEST_F(OfflinePlay, ThePageOpensAndPlaysWithTheServiceGone) {
    ASSERT_TRUE(openGame());
    // The worker has taken the page (it claims it once installed) and kept the build's files.
    ASSERT_TRUE(waitFor("navigator.serviceWorker.controller !== null", 20));
    ASSERT_TRUE(
        waitFor("(caches.keys().then(k => window.glimKept = k.filter(n => n.startsWith('glim-')).length), "
                "window.glimKept > 0)",
                20));

    m_service.stop();
    ASSERT_TRUE(openGame());
    ASSERT_TRUE(waitFor("glimScreen().screen == 'cover' && glimScreen().buttons['cover.guest']", 30));
    ASSERT_TRUE(pressUntil("cover.guest", "glimScreen().screen == 'loading'"));
    ASSERT_TRUE(waitFor("glimScreen().screen == 'map'", 30)) << js("JSON.stringify(glimScreen())");
    // The game asked the service and went on without it.
    EXPECT_NE(log().find("failed"), std::string::npos);
}

}  // namespace
}  // namespace webtest
