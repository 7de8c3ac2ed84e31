// The operator page's statistics in headless chromium: the funnel and the players' win rate beside
// the bot's are drawn with the figures of a known set of batches (read back from the SVG's marks),
// the filters are checked, stored text is escaped, and a screenshot is taken of a fuller set.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "BotReport.h"
#include "DemoStats.h"
#include "Digest.h"
#include "FormFields.h"
#include "ServiceFixture.h"
#include "SvgChart.h"
#include "WebDriver.h"
#include "storage/StatsStore.h"
#include "testkit/StatsForms.h"

namespace servicetest {
namespace {

using svc::testkit::statsForm;
using svc::testkit::statsReport;

// Checks the operator page's statistics against a running service, on each backend. Reports reach
// the service through send(), as signed batches over HTTP, or through seedPlayers(), which writes
// to the same database directly. The first test signs in with a real browser and looks for SVG
// marks by their data attributes; the second fetches the HTML with page() and searches its text.
// Both use restartWith() to change the service's arguments while its folder and database stay.
const std::string kBotReport = std::string(GLIM_SOURCE_DIR) + "/docs/levels.md";

std::string installId(int n) {
    char id[40];
    // Eight hex digits and 24 decimal ones make the 32 lower-case hex characters of an install id:
    // 1 gives "c0ffee01", then 23 zeros and a 1.
    snprintf(id, sizeof id, "%08x%024d", 0xc0ffee00u + static_cast<unsigned>(n), n);
    return id;
}

class StatsPage : public ServiceFixture {
protected:
    // This hides the base's config(), which is not virtual. The start in SetUp therefore runs
    // without the extra arguments, and a test that needs them has to call restartWith().
    svc::testkit::ServiceConfig config() const {
        auto c = ServiceFixture::config();
        c.extraArgs = m_extraArgs;
        return c;
    }
    // The new process gets the same folder, database and secrets, so reports sent earlier are
    // still there. m_cookie is kept as well, so a page() call after the restart relies on the
    // session outliving the old process.
    void restartWith(std::vector<std::string> args) {
        ASSERT_EQ(m_service.stop(), 0);
        m_extraArgs = std::move(args);
        std::string error;
        ASSERT_TRUE(m_service.start(config(), error, true)) << error;
        m_client = std::make_unique<httplib::Client>(m_service.origin());
    }
    // The batch id is the install id, a dash and the sequence number, the form that ties a batch
    // to its install. Give each further batch of an install another number, as the service's
    // answer can mark a batch as a duplicate.
    void send(int install, int sequence, const std::vector<std::string>& reports) {
        std::string data = "[";
        for (size_t i = 0; i < reports.size(); ++i) data += (i ? "," : "") + reports[i];
        data += "]";
        const std::string id = installId(install);
        auto r = post("stats.php", statsForm(kGame, id, id + "-" + std::to_string(sequence), data, m_key));
        ASSERT_TRUE(r);
        ASSERT_EQ(r->status, 200) << r->body;
    }
    // A session of the operator's, signed in with the token as a browser would (the service keeps
    // its sessions, so none can be made up beside it).
    std::string cookie() {
        if (!m_cookie.empty()) return m_cookie;
        auto r = m_client->Post("/admin/login", "token=" + svc::formEncode(m_token),
                                "application/x-www-form-urlencoded");
        // A good sign-in answers with a redirect, which the client does not follow by default, so
        // the 303 is seen here. A failure returns "" and is not remembered, so the next call signs
        // in again.
        if (!r || r->status != 303) return {};
        const std::string setCookie = r->get_header_value("Set-Cookie");
        // A Cookie header takes only the name and value, so attributes are cut off: "a=b; Path=/"
        // becomes "a=b". Without a semicolon the whole text stays.
        m_cookie = setCookie.substr(0, setCookie.find(';'));
        return m_cookie;
    }
    std::string m_cookie;
    // No answer gives "", and the status is not looked at. A check that some text is absent would
    // pass on an empty body, so pair it with one for text that must be there.
    std::string page(const std::string& query) {
        auto r = m_client->Get(("/admin?" + query).c_str(), httplib::Headers{{"Cookie", cookie()}});
        return r ? r->body : "";
    }
    // Many installs over the last two weeks, some not seen for ten days, as the screenshot shows them.
    void seedPlayers() {
        svc::StoreOptions options;
        // The SQLite database name is relative to the service's folder, so the store needs that
        // folder to open the same file as the running service.
        options.folder = m_folder;
        options.connections = 2;
        std::string error;
        auto store = svc::openStatsStore(m_db, options, error);
        ASSERT_TRUE(store) << error;
        EXPECT_EQ(svc::seedDemoStats(*store, kGame, 120, time(nullptr)), 120);
        EXPECT_EQ(svc::seedDemoStats(*store, kGame, 120, time(nullptr)), 0) << "seeding again adds nothing";
    }
    std::vector<std::string> m_extraArgs = {"--bot-report", kBotReport};
};

TEST_P(StatsPage, DrawsTheFunnelAndTheWinRateBesideTheBots) {
    restartWith({"--bot-report", kBotReport});
    // Report times are in milliseconds. Taking them from the present puts the batches on today,
    // which the marks for active installs and leaves bought count on.
    const int64_t ms = static_cast<int64_t>(time(nullptr)) * 1000;
    // Channel "exact": level 1 started by three installs and won by two (after 2 and 1 starts),
    // 2 wins in 5 finished plays; level 2 started by two, won by one, 1 of 2.
    send(1, 1,
         {statsReport(ms, "start", "exact"), statsReport(ms + 1, "levelStart", "ID1"),
          statsReport(ms + 2, "levelFail", "ID1"), statsReport(ms + 3, "levelStart", "ID1"),
          statsReport(ms + 4, "levelFinish", "ID1"), statsReport(ms + 5, "levelStart", "ID2"),
          statsReport(ms + 6, "use", "1", 1, "100"), statsReport(ms + 7, "levelFail", "ID2")});
    // This install wins level 1 at its first start and install 1 at its second, so the mean to the
    // first win is (1 + 2) / 2 = 1.5. Install 3 never wins and stays out of that mean.
    send(2, 1,
         {statsReport(ms, "start", "exact"), statsReport(ms + 1, "levelStart", "ID1"),
          statsReport(ms + 2, "levelFinish", "ID1"), statsReport(ms + 3, "levelStart", "ID2"),
          statsReport(ms + 4, "levelFinish", "ID2"), statsReport(ms + 5, "pay", "1", 500, "4.99")});
    // Two more failed plays of level 1 bring it to 2 wins and 3 failures, the 40 % looked for
    // below.
    send(3, 1,
         {statsReport(ms, "start", "exact"), statsReport(ms + 1, "levelStart", "ID1"),
          statsReport(ms + 2, "levelFail", "ID1"), statsReport(ms + 3, "levelStart", "ID1"),
          statsReport(ms + 4, "levelFail", "ID1")});
    // Seeded before the page is opened, so the exact figures below also show that the channel
    // filter keeps these 120 installs out.
    seedPlayers();

    WebDriver browser;
    std::string error;
    ASSERT_TRUE(browser.start(error)) << error;
    ASSERT_TRUE(browser.open(m_service.origin() + "/admin")) << browser.lastError();
    // The browser signs in through the form with a session of its own; cookie() serves only the
    // plain HTTP requests.
    ASSERT_TRUE(browser.type(browser.find("#token"), m_token));
    ASSERT_TRUE(browser.click(browser.find("#login")));
    ASSERT_FALSE(browser.find("#statistics").empty()) << "no statistics section: " << browser.lastError();

    // Filter by the channel through the page's own form.
    ASSERT_TRUE(browser.type(browser.find("#stats-channel"), "exact"));
    ASSERT_TRUE(browser.click(browser.find("#stats-filter")));
    // Each selector names the expected figure itself, so finding the element proves the value and
    // a wrong figure shows up as a missing mark. The use report was sent between the start and the
    // failure of level 2, which is why the tool counts there.
    const struct {
        const char* what;
        std::string css;
    } kMarks[] = {
        {"level 1 started by 3", "#funnel rect.started[data-x='1'][data-y='3']"},
        {"level 1 won by 2", "#funnel rect.won[data-x='1'][data-y='2']"},
        {"level 2 started by 2", "#funnel rect.started[data-x='2'][data-y='2']"},
        {"level 2 won by 1", "#funnel rect.won[data-x='2'][data-y='1']"},
        {"level 1 won 40 %", "#winrate circle.players[data-x='1'][data-y='40']"},
        {"level 2 won 50 %", "#winrate circle.players[data-x='2'][data-y='50']"},
        {"1.5 starts to the first win of level 1", "#attempts rect.attempts[data-x='1'][data-y='1.5']"},
        {"one tool on level 2", "#tools rect.tools[data-x='2'][data-y='1']"},
        {"three active installs today", "#active rect.active[data-y='3']"},
        {"500 leaves bought today", "#leaves circle.bought[data-y='500']"},
    };
    // EXPECT rather than ASSERT, so one run lists all the marks that are missing.
    for (const auto& m : kMarks) EXPECT_FALSE(browser.find(m.css).empty()) << m.what << ": " << m.css;
    EXPECT_TRUE(browser.find("#funnel rect.started[data-x='3']").empty()) << "no level 3 in channel exact";

    // The bot's rates and intervals, as its report gives them.
    const svc::BotReport bot = svc::readBotReport(kBotReport);
    // at() throws for a level that is not there, so a report that could not be read is caught
    // here, with its problem in the message.
    ASSERT_EQ(bot.levels.count(1), 1u) << bot.problem;
    for (int level : {1, 2}) {
        const svc::BotLevel& b = bot.levels.at(level);
        // figureText() has to write the numbers just as the page does, because the selector
        // compares attributes as text: "40" would not match "40.0".
        const std::string css = "#winrate g.bot[data-x='" + std::to_string(level) + "'][data-y='" +
                                svc::figureText(b.winPercent) + "'][data-low='" +
                                svc::figureText(b.lowPercent) + "'][data-high='" +
                                svc::figureText(b.highPercent) + "']";
        EXPECT_FALSE(browser.find(css).empty()) << css;
    }

    // Every channel, scrolled to the statistics, for the screenshot.
    ASSERT_TRUE(browser.open(m_service.origin() + "/admin?game=com.game.glim#statistics"));
    // Only seeded installs can supply this mark, since the three of channel "exact" have reported
    // just now.
    EXPECT_FALSE(browser.find("#stops rect.stopped").empty())
        << "installs not seen for ten days stop somewhere";
    const char* dataDir = getenv("GLIM_DATA_DIR");
    // The backend is part of the name, so the second run does not overwrite the first one's
    // picture.
    const std::string shot = std::string(dataDir ? dataDir : ".") + "/admin-stats-" +
                             (GetParam() == Backend::Sqlite ? "sqlite" : "postgresql") + ".png";
    ASSERT_TRUE(browser.screenshot(shot)) << browser.lastError();
    printf("statistics screenshot: %s\n", shot.c_str());
}

TEST_P(StatsPage, FiltersAreCheckedAndStoredTextEscaped) {
    const int64_t ms = static_cast<int64_t>(time(nullptr)) * 1000;
    // The channel name is markup, and it reaches the page both from the stored report and from the
    // query.
    send(1, 1, {statsReport(ms, "start", "<b>x</b>"), statsReport(ms + 1, "levelStart", "ID1")});
    const std::string channel = "channel=" + svc::formEncode("<b>x</b>");
    std::string body = page("game=com.game.glim&" + channel);
    EXPECT_NE(body.find("rect class=\"started\" data-x=\"1\" data-y=\"1\""), std::string::npos);
    EXPECT_EQ(body.find("<b>x</b>"), std::string::npos) << "stored text reached the page unescaped";
    // Shows that the name is on the page in escaped form; without this, the check above would also
    // pass if the name were left out.
    EXPECT_NE(body.find("&lt;b&gt;x&lt;/b&gt;"), std::string::npos);

    // A day that does not exist, a word, an end before its start, and a span of 35 years. Each
    // must show the problem and still draw the mark of the one install that reported today.
    for (const char* bad : {"from=2025-02-30", "to=yesterday", "from=2025-03-01&to=2025-02-01",
                            "from=1990-01-01&to=2025-01-01"}) {
        body = page(std::string("game=com.game.glim&") + bad);
        EXPECT_NE(body.find("stats-problem"), std::string::npos) << bad;
        EXPECT_NE(body.find("data-x=\"1\" data-y=\"1\""), std::string::npos)
            << bad << ": the default range is shown";
    }
    // A valid range without reports is a case of its own: the page says that it is empty.
    body = page("game=com.game.glim&from=2000-01-01&to=2000-01-31");
    EXPECT_NE(body.find("id=\"stats-empty\""), std::string::npos);

    // The service must start even though the report file is missing, as restartWith() fails the
    // test otherwise.
    restartWith({"--bot-report", m_folder + "/no-such-report.md"});
    body = page("game=com.game.glim");
    EXPECT_NE(body.find("id=\"bot-missing\""), std::string::npos);
    EXPECT_NE(body.find("id=\"funnel\""), std::string::npos)
        << "the players' figures are drawn without the bot's";
}

INSTANTIATE_TEST_SUITE_P(Backends, StatsPage, ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         backendName);

}  // namespace
}  // namespace servicetest
