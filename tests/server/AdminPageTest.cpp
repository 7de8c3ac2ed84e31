// The operator page: who gets in (token, session cookie, signed forms, sign-out, the limit on failed
// sign-ins), and the page itself driven in headless chromium: sign in, change a switch, read it back
// through p.php, look a player up, and take a screenshot.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cstdlib>
#include <ctime>

#include "Digest.h"
#include "FormFields.h"
#include "ServiceFixture.h"
#include "WebDriver.h"
#include "testkit/GameForms.h"

namespace servicetest {
namespace {

using svc::formEncode;

// Drives the operator page over HTTP through the fixture's client, with every test run once for
// each database backend. The helpers keep no cookie state: signIn hands back a "name=value" string
// and each later request passes it explicitly, so one test can hold several sessions side by side.
// The word "Switches" in the body is the sign that a session opened the page, since the sign-in
// form also answers 200 and the status alone proves nothing.
class AdminPage : public ServiceFixture {
protected:
    // A cookie signed as the service once signed its sessions, expiring at `expiry`: the service
    // now keeps its sessions, so such a cookie opens nothing.
    std::string signedCookie(int64_t expiry) const {
        // For an expiry of 1700000000 this gives "glim_operator=1700000000." followed by 64 hex
        // digits. The signature is right for that format, so a refusal cannot be put down to a bad
        // one.
        std::string e = std::to_string(expiry);
        return "glim_operator=" + e + "." + svc::hmacSha256Hex(m_token, "operator-session:" + e);
    }
    // Signs in with the token; the session cookie ("glim_operator=...") or "" when refused.
    std::string signIn(const std::string& token) {
        auto r =
            m_client->Post("/admin/login", "token=" + formEncode(token), "application/x-www-form-urlencoded");
        // Success is the 303 redirect. A request that got no answer also returns "", and an empty
        // cookie later just looks like a visitor without a session.
        if (!r || r->status != 303) return {};
        std::string setCookie = r->get_header_value("Set-Cookie");
        // Cuts the attributes off, so "glim_operator=abc; HttpOnly" becomes "glim_operator=abc",
        // the form a Cookie request header takes.
        return setCookie.substr(0, setCookie.find(';'));
    }
    bool opens(const std::string& cookies) {
        auto r = getWith("/admin", cookies);
        return r && r->body.find("Switches") != std::string::npos;
    }
    httplib::Result getWith(const std::string& path, const std::string& cookies) {
        return m_client->Get(path.c_str(), httplib::Headers{{"Cookie", cookies}});
    }
    httplib::Result postWith(const std::string& path, const std::string& body, const std::string& cookies) {
        return m_client->Post(path.c_str(), httplib::Headers{{"Cookie", cookies}}, body,
                              "application/x-www-form-urlencoded");
    }
    // Reads the switches by the game's own route, without a cookie, so it tells what was stored
    // and not what the operator page displays.
    std::string switches() { return get("/commonserver/service/p.php?game=com.game.glim")->body; }
};

TEST_P(AdminPage, OnlyTheOperatorGetsIn) {
    // Kept for comparison after the refused posts below.
    const std::string before = switches();
    // Without a session: the sign-in form, and no switch can be set.
    auto page = get("/admin");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_NE(page->body.find("id=\"token\""), std::string::npos);
    EXPECT_EQ(page->body.find("Switches"), std::string::npos);
    // A missing header reads as "", so this fails both when the policy is absent and when it is
    // looser.
    EXPECT_NE(page->get_header_value("Content-Security-Policy").find("default-src 'none'"),
              std::string::npos);

    // One character too many: a token that merely starts with the right one must be refused.
    auto wrong = m_client->Post("/admin/login", "token=" + formEncode(m_token + "x"),
                                "application/x-www-form-urlencoded");
    ASSERT_TRUE(wrong);
    EXPECT_EQ(wrong->status, 403);
    EXPECT_TRUE(wrong->get_header_value("Set-Cookie").empty());

    auto right =
        m_client->Post("/admin/login", "token=" + formEncode(m_token), "application/x-www-form-urlencoded");
    ASSERT_TRUE(right);
    EXPECT_EQ(right->status, 303);
    std::string setCookie = right->get_header_value("Set-Cookie");
    EXPECT_NE(setCookie.find("HttpOnly"), std::string::npos);
    EXPECT_NE(setCookie.find("SameSite=Strict"), std::string::npos);
    EXPECT_EQ(setCookie.find(m_token), std::string::npos) << "the cookie must not carry the token itself";
    std::string session = setCookie.substr(0, setCookie.find(';'));
    auto inside = getWith("/admin", session);
    ASSERT_TRUE(inside);
    EXPECT_NE(inside->body.find("Switches"), std::string::npos);

    // Cookies that are not the service's, or have run out, open nothing.
    const int64_t now = time(nullptr);
    // The unexpired signed cookie is the telling case: its signature and its date are both right,
    // so it is refused only because no kept session matches it.
    for (const std::string& bad :
         {std::string("glim_operator=99999999999.") + std::string(64, 'a'), signedCookie(now - 10),
          signedCookie(now + 600), "glim_operator=" + svc::randomAlphanumeric(43),
          std::string("glim_operator=") + m_token, std::string("glim_operator=")}) {
        auto r = getWith("/admin", bad);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->body.find("Switches"), std::string::npos) << bad;
    }

    // Setting a switch needs the session and the page's own form signature.
    const std::string form = "game=com.game.glim&showrate=1&showad=5";
    // The form signature covers the cookie's value alone, without the name and the "=".
    std::string sessionValue = session.substr(session.find('=') + 1);
    // Rebuilds the signature the page puts in its form. The session value is part of the signed
    // text, so a signature made for one session does not fit another.
    std::string signature = svc::hmacSha256Hex(m_token, "operator-form:" + sessionValue);
    // Three refusals in turn: a good signature without a session, a session without a signature,
    // and a session with a wrong signature of the right length.
    EXPECT_EQ(postWith("/admin/switches", form + "&form=" + signature, "")->status, 403);
    EXPECT_EQ(postWith("/admin/switches", form, session)->status, 403);
    EXPECT_EQ(postWith("/admin/switches", form + "&form=" + std::string(64, '0'), session)->status, 403);
    // Session and signature are both right here, so the refusal is about the content: 400 and not
    // 403.
    EXPECT_EQ(postWith("/admin/switches", "game=com.game.glim&showad=-1&form=" + signature, session)->status,
              400);
    EXPECT_EQ(switches(), before);
    // The same form passes once both parts are present, which shows that the 403s above came from
    // what was left out.
    EXPECT_EQ(postWith("/admin/switches", form + "&form=" + signature, session)->status, 303);
    EXPECT_NE(switches().find("\"showrate\":true,\"showad\":5"), std::string::npos) << switches();
}

TEST_P(AdminPage, StoredPlayerTextIsShownAsText) {
    const std::string player = "<b>x</b>";
    // The markup sits both in the player's id, which is the document's key, and in a stored value,
    // so both places are checked.
    const std::string doc = "{\"" + player + R"(":{"name":"<script>alert(1)</script>"}})";
    ASSERT_EQ(post("savedata.php", svc::testkit::saveDataForm(kGame, player, doc, m_key))->status, 200);
    auto page = getWith("/admin?game=com.game.glim&player=" + formEncode(player), signIn(m_token));
    ASSERT_TRUE(page);
    // This searches the whole page, so it holds only while the page has no bare script tag of its
    // own.
    EXPECT_EQ(page->body.find("<script>"), std::string::npos);
    EXPECT_EQ(page->body.find("<b>x"), std::string::npos);
    // The escaped text must be there, or the two checks above would also pass on a page that did
    // not show the document at all.
    EXPECT_NE(page->body.find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos);
}

TEST_P(AdminPage, SigningOutEndsTheSessionOnTheService) {
    const std::string first = signIn(m_token), second = signIn(m_token);
    ASSERT_FALSE(first.empty());
    EXPECT_TRUE(opens(first));
    auto out = postWith("/admin/logout", "", first);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->status, 303);
    // Max-Age=0 makes a browser drop the cookie. The next check sends it anyway, to show that the
    // service has ended the session too.
    EXPECT_NE(out->get_header_value("Set-Cookie").find("Max-Age=0"), std::string::npos);
    EXPECT_FALSE(opens(first)) << "a cookie kept after signing out opens nothing";
    EXPECT_TRUE(opens(second)) << "only the session signed out ends";

    // Sessions live in the database: a restarted service still knows the one left.
    m_service.stop();
    startService(true);
    EXPECT_TRUE(opens(second));
    // The sign-out must outlast the restart as well, so it cannot have been a change in memory
    // only.
    EXPECT_FALSE(opens(first));
}

TEST_P(AdminPage, FailedSignInsFromOneAddressAreLimited) {
    // Guesses 0 to 4 are each answered 403; the sixth attempt meets the limit.
    for (int i = 0; i < 5; ++i) {
        auto r = m_client->Post("/admin/login", "token=guess" + std::to_string(i),
                                "application/x-www-form-urlencoded");
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 403);
    }
    // Then even the right token is refused for a while, and the page says why.
    auto blocked =
        m_client->Post("/admin/login", "token=" + formEncode(m_token), "application/x-www-form-urlencoded");
    ASSERT_TRUE(blocked);
    EXPECT_EQ(blocked->status, 429);
    EXPECT_TRUE(blocked->get_header_value("Set-Cookie").empty());
    // A missing header gives atoi an empty string and so 0, which fails here too.
    EXPECT_GT(atoi(blocked->get_header_value("Retry-After").c_str()), 60);
    EXPECT_NE(blocked->body.find("Too many failed sign-ins"), std::string::npos);
    m_service.stop();
    EXPECT_EQ(timesIn(m_service.logPath(), "too many failed sign-ins (429)"), 1u);
}

TEST_P(AdminPage, IsOffWithoutAnOperatorToken) {
    m_service.stop();
    // The token has to be empty before the service is started again, since that start is what the
    // test is about.
    m_token.clear();
    startService();
    auto r = get("/admin");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 404);
    // An empty token would equal the empty setting, so 404 shows that sign-in is off and not that
    // the two were compared.
    EXPECT_EQ(m_client->Post("/admin/login", "token=", "application/x-www-form-urlencoded")->status, 404);
}

TEST_P(AdminPage, InChromiumTheOperatorSetsASwitchAndLooksAPlayerUp) {
    // A few players with scores, one with a cloud document.
    const std::string doc = R"({"1001":{"yezi":450,"hammer":2,"scissor":3,"magic":1,"bomb":0,"maxlevel":4,)"
                            R"("hasrated":false,"haspurchased":true,"scores":[900,1200,300]}})";
    ASSERT_EQ(post("savedata.php", svc::testkit::saveDataForm(kGame, "1001", doc, m_key))->status, 200);
    // By level these give 900, 700, 1000, 400 for level 1, then 1200, 1500, 800 for level 2, and
    // 300, 650 for level 3.
    const char* scores[][2] = {{"1001", R"({"1":900,"2":1200,"3":300})"},
                               {"1002", R"({"1":700,"2":1500})"},
                               {"1003", R"({"1":1000})"},
                               {"1004", R"({"1":400,"2":800,"3":650})"}};
    for (auto& s : scores) {
        ASSERT_EQ(post("savescore.php", svc::testkit::saveScoresForm(kGame, s[0], s[1], m_key))->status, 200);
    }

    WebDriver browser;
    std::string error;
    ASSERT_TRUE(browser.start(error)) << error;
    ASSERT_TRUE(browser.open(m_service.origin() + "/admin")) << browser.lastError();
    std::string token = browser.find("#token");
    ASSERT_FALSE(token.empty()) << browser.lastError();
    ASSERT_TRUE(browser.type(token, m_token));
    ASSERT_TRUE(browser.click(browser.find("#login")));

    std::string showrate = browser.find("#showrate");
    ASSERT_FALSE(showrate.empty()) << "signing in did not open the page: " << browser.lastError();
    // The click below toggles the box, so it must start unset for the click to switch it on.
    EXPECT_FALSE(browser.selected(showrate));
    ASSERT_TRUE(browser.click(showrate));
    std::string showad = browser.find("#showad");
    // Typing adds to what a field holds: without clearing, a 5 would become 57.
    ASSERT_TRUE(browser.clear(showad));
    ASSERT_TRUE(browser.type(showad, "7"));
    ASSERT_TRUE(browser.click(browser.find("#save-switches")));
    EXPECT_FALSE(browser.find("#saved").empty()) << "no confirmation after saving";
    // Saving loads the page anew and handles from the old page no longer apply, so the elements
    // are looked up again.
    EXPECT_TRUE(browser.selected(browser.find("#showrate")));
    EXPECT_EQ(browser.property(browser.find("#showad"), "value"), "7");

    // The game's own request reads what the operator set.
    rapidjson::Document sw;
    sw.Parse(switches().c_str());
    ASSERT_TRUE(sw.IsObject());
    EXPECT_TRUE(sw["showrate"].IsTrue());
    EXPECT_EQ(sw["showad"].GetInt(), 7);

    ASSERT_TRUE(browser.type(browser.find("#player"), "1001"));
    ASSERT_TRUE(browser.click(browser.find("#lookup")));
    std::string shown = browser.text(browser.find("#document"));
    // The document was saved without a space after the colon; the page shows it reformatted.
    EXPECT_NE(shown.find("\"yezi\": 450"), std::string::npos) << shown;
    std::string best = browser.text(browser.find("#scores"));
    EXPECT_NE(best.find("2 1200"), std::string::npos) << best;
    std::string levels = browser.text(browser.find("#levels"));
    // Level 1: four players, best 1000, median of 400 700 900 1000 = 800.
    EXPECT_NE(levels.find("1 4 1000 800"), std::string::npos) << levels;
    // Level 3 has two players, with 300 and 650: best 650, median (300 + 650) / 2 = 475.
    EXPECT_NE(levels.find("3 2 650 475"), std::string::npos) << levels;

    const char* dataDir = getenv("GLIM_DATA_DIR");
    // The backend's name in the file name keeps the second run from overwriting the first one's
    // picture.
    std::string shot = std::string(dataDir ? dataDir : ".") + "/admin-page-" +
                       (GetParam() == Backend::Sqlite ? "sqlite" : "postgresql") + ".png";
    ASSERT_TRUE(browser.screenshot(shot)) << browser.lastError();
    printf("operator page screenshot: %s\n", shot.c_str());
}

INSTANTIATE_TEST_SUITE_P(Backends, AdminPage, ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         backendName);

}  // namespace
}  // namespace servicetest
