// The settings file: created with fresh secrets when missing, refused when a member is wrong.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "ServiceSettings.h"
#include "testkit/Subprocess.h"

namespace {

using svc::testkit::makeTempDir;
using svc::testkit::readFile;
using svc::testkit::removeTree;
using svc::testkit::writeFile;

// Runs loadServiceSettings() on real files in a temporary folder that each test gets for itself
// and removes afterwards. One test starts without a file and follows the generated secrets through
// a second load and into another folder. The other writes a full file and compares its members,
// then overwrites it with one faulty document after another, each of which must be refused.
class ServiceSettingsTest : public ::testing::Test {
protected:
    void SetUp() override { m_dir = makeTempDir("glim-settings"); }
    void TearDown() override { removeTree(m_dir); }
    std::string path() const { return m_dir + "/settings.json"; }
    std::string m_dir;
};

TEST_F(ServiceSettingsTest, AMissingFileIsCreatedPrivateWithNewSecrets) {
    svc::ServiceSettings a;
    std::string error;
    ASSERT_TRUE(svc::loadServiceSettings(path(), a, error)) << error;
    EXPECT_TRUE(svc::isServiceKey(a.key));
    EXPECT_GE(a.operatorToken.size(), 32u);
    struct stat info {};
    ASSERT_EQ(stat(path().c_str(), &info), 0);
    // st_mode also holds the file type, so the mask keeps just the permission bits; 0600 lets only
    // the owner read and write.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // A second start reads the same secrets back.
    svc::ServiceSettings b;
    // Loaded into a new object, so equal secrets can only have come from the file.
    ASSERT_TRUE(svc::loadServiceSettings(path(), b, error)) << error;
    EXPECT_EQ(a.key, b.key);
    EXPECT_EQ(a.operatorToken, b.operatorToken);

    // Another folder gets other secrets.
    removeTree(m_dir);
    // m_dir has to name the new folder, since path() and TearDown both work from it.
    m_dir = makeTempDir("glim-settings");
    svc::ServiceSettings c;
    ASSERT_TRUE(svc::loadServiceSettings(path(), c, error)) << error;
    EXPECT_NE(a.key, c.key);
}

TEST_F(ServiceSettingsTest, ReadsEveryMemberAndRefusesBadOnes) {
    const std::string key = "0123456789abcdefABCDEF0123456789";
    // The member "later" is one the checks below never look at: an unknown member must not make
    // the load fail. The 16-character token is accepted here, while the 8-character one further
    // down is refused.
    ASSERT_TRUE(writeFile(
        path(), R"({"key":")" + key +
                    R"(","operatorToken":"0123456789abcdef","port":9000,)"
                    R"("db":"postgresql://h/d","threads":4,"defaultShowRate":true,"defaultShowAd":9,)"
                    R"("games":["a","b"],"later":1,"ioThreads":2,"maxConnections":50,"maxHeaderBytes":2048,)"
                    R"("headerTimeoutSeconds":3,"idleTimeoutSeconds":4,"bodyTimeoutSeconds":5})"));
    svc::ServiceSettings s;
    std::string error;
    ASSERT_TRUE(svc::loadServiceSettings(path(), s, error)) << error;
    EXPECT_EQ(s.key, key);
    EXPECT_EQ(s.port, 9000);
    EXPECT_EQ(s.db, "postgresql://h/d");
    EXPECT_EQ(s.threads, 4);
    EXPECT_TRUE(s.defaultShowRate);
    EXPECT_EQ(s.defaultShowAd, 9);
    EXPECT_EQ(s.games, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(s.ioThreads, 2);
    EXPECT_EQ(s.maxConnections, 50);
    EXPECT_EQ(s.maxHeaderBytes, 2048);
    EXPECT_EQ(s.headerTimeoutSeconds, 3);
    EXPECT_EQ(s.idleTimeoutSeconds, 4);
    EXPECT_EQ(s.bodyTimeoutSeconds, 5);

    // A valid key member without its braces, so that a document built on it can be refused only
    // for the member added after it.
    const std::string good = R"("key":")" + key + R"(")";
    // The key with an "x" added has 33 characters instead of 32, and port 70000 is above 65535,
    // the highest there is. The others have a wrong type, a value too small, or no complete JSON
    // object.
    for (const std::string& bad :
         {std::string(R"({"key":"short"})"), R"({"key":")" + key + R"(x"})", "{" + good + R"(,"port":70000})",
          "{" + good + R"(,"port":"80"})", "{" + good + R"(,"operatorToken":"tooshort"})",
          "{" + good + R"(,"games":[1]})", "{" + good + R"(,"defaultShowRate":1})", std::string("[]"),
          "{" + good + R"(,"ioThreads":0})", "{" + good + R"(,"maxConnections":0})",
          "{" + good + R"(,"maxHeaderBytes":100})", "{" + good + R"(,"headerTimeoutSeconds":0})",
          std::string("{")}) {
        ASSERT_TRUE(writeFile(path(), bad));
        // `s` still holds the values of the good file, so only the result and the message are
        // checked here.
        EXPECT_FALSE(svc::loadServiceSettings(path(), s, error)) << bad;
        // This matters most for the documents that carry the full key, such as the one with the
        // "x" added, where quoting the refused value would put it in the log.
        EXPECT_EQ(error.find(key), std::string::npos) << "an error message must not show the key";
    }
}

}  // namespace
