// The statistics request's readers: the golden sample the game's writer matches, and the ids.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "StatsReports.h"

namespace {

// Reads a stored sample batch through readStatsReports() and compares chosen reports with known
// values, then checks the day calculation, the text of the answer and the rules for install and
// batch ids. sample() gives empty text when the file cannot be opened, so a wrong path shows up in
// the test that uses it.
std::string sample(const char* name) {
    std::ifstream in(std::string(GLIM_SOURCE_DIR) + "/protocol/samples/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(StatsReports, TheGoldenSampleReadsAsEveryKindOfReport) {
    std::vector<svc::StatsReport> reports;
    std::string why;
    ASSERT_TRUE(svc::readStatsReports(sample("stats.json"), reports, why)) << why;
    // ASSERT, because the lines below index up to reports[9].
    ASSERT_EQ(reports.size(), 10u);
    EXPECT_EQ(reports[0].event, svc::StatsEvent::Start);
    EXPECT_EQ(reports[0].subject, "store");
    EXPECT_EQ(reports[1].event, svc::StatsEvent::LevelStart);
    EXPECT_EQ(reports[1].level, 12);
    EXPECT_EQ(reports[2].event, svc::StatsEvent::Use);
    EXPECT_EQ(reports[2].amount, 1);
    EXPECT_EQ(reports[2].value, 100.0);
    EXPECT_EQ(reports[6].event, svc::StatsEvent::LevelFinish);
    EXPECT_EQ(reports[7].event, svc::StatsEvent::Pay);
    EXPECT_EQ(reports[7].amount, 500);
    // An exact comparison: 4.99 has no exact binary form, so the reader must arrive at the same
    // double as the compiler does for the literal.
    EXPECT_EQ(reports[7].value, 4.99);
    EXPECT_EQ(reports[9].millis, 1798239800000);
    // Whole days since 1970, rounded down: 20812 days are 1798156800000 ms, and the remaining
    // 83000000 ms are 23:03:20 of that day, so rounding to the nearest would give 20813.
    EXPECT_EQ(svc::utcDay(reports[9].millis), 20812);  // 2026-12-25
    EXPECT_EQ(svc::statsAnswer("ab-1", 10, false), R"({"batch":"ab-1","reports":10})");
    EXPECT_EQ(svc::statsAnswer("ab-1", 10, true), R"({"batch":"ab-1","reports":10,"duplicate":true})");
}

TEST(StatsReports, BatchIdsBelongToTheirInstall) {
    const std::string install = "0123456789abcdef0123456789abcdef";
    EXPECT_TRUE(svc::isInstallId(install));
    EXPECT_FALSE(svc::isInstallId("0123456789ABCDEF0123456789abcdef"));
    EXPECT_FALSE(svc::isInstallId(install + "0"));
    EXPECT_TRUE(svc::isBatchId(install + "-0", install));
    EXPECT_TRUE(svc::isBatchId(install + "-1234567890", install));
    // After the install id come one dash and a decimal number without a leading zero: "-0" and ten
    // digits pass, "-01" and 32 digits do not.
    for (const std::string& bad : {install, install + "-", install + "-01", install + "-1a", install + "x1",
                                   install + "-" + std::string(32, '1'), "-" + install + "-1"})
        EXPECT_FALSE(svc::isBatchId(bad, install)) << bad;
}

}  // namespace
