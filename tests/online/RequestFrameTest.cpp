// The request frame over real HTTP on loopback: the four bodies as the service decodes them, the
// verify string, three attempts, loads and saves that do not mix or overtake, and pictures.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "FormFields.h"
#include "OnlineFixture.h"
#include "engine/platform/AppInfo.h"
#include "online/Md5.h"
#include "online/RequestFrame.h"
#include "online/RequestHandler.h"
#include "online/RequestUtil.h"
#include "testkit/Subprocess.h"

namespace onlinetest {
namespace {

using Fields = std::vector<std::pair<std::string, std::string>>;

// Gives the pairs in the order they stand in the body, so a comparison with an expected list
// checks order and repeated names as well as values.
Fields decoded(const std::string& body) { return svc::FormFields::decode(body).all(); }

class RequestFrame : public OnlineTest {};

TEST_F(RequestFrame, TheFourBodiesDecodeToTheirFieldsWithTheRawValues) {
    RecordingServer server;
    // Distinct enough to be searched for in each raw body below, where finding it would mean the
    // secret had been sent along.
    const std::string key = "Kk0123456789abcdefABCDEF01234567";
    // Holds the characters that have a meaning in a form body. Sent unescaped, the & would start a
    // new field, the + would come back as a space, and "%t" is no valid escape.
    const std::string player = "p&q=r+s%t u";
    // The "%20" here is plain text: it must come back as three characters, so a value that is
    // decoded twice, or not escaped on sending, shows up as a space.
    const std::string document = "{\"" + player + "\":{\"name\":\"a&b=c+d%20e\"}}";
    const std::string ids = "[\"" + player + "\",\"42\"]";
    const std::string scores = R"({"3":1200})";
    gx::AppInfo::setPackageName("com.game.glim");
    RequestUtil::getInstance()->init(server.baseUrl(), key);
    RequestHandler::getInstance()->init(server.baseUrl(), key, m_folder + "/.facebook/");
    RequestUtil::getInstance()->loadData(player);
    // Each request is delivered before the next is made, because the checks below match requests
    // to expectations by index.
    deliver();
    RequestUtil::getInstance()->saveData(player, document);
    deliver();
    RequestHandler::getInstance()->loadScores(ids);
    deliver();
    RequestHandler::getInstance()->saveScores(player, scores);
    deliver();

    auto got = server.received();
    ASSERT_EQ(got.size(), 4u);
    const std::string game = "com.game.glim";
    // Only the path is compared from these entries. The content type is the same for all four and
    // is checked on its own, and the body is checked through its decoded fields.
    const Received expected[] = {
        {"/commonserver/service/loaddata.php", "", ""},
        {"/commonserver/service/savedata.php", "", ""},
        {"/commonserver/service/loadscore.php", "", ""},
        {"/commonserver/service/savescore.php", "", ""},
    };
    // Loads carry no verify field and saves do. The digest is taken over the raw values joined
    // with #, before any form escaping, so the receiving side can compute it from the decoded
    // fields.
    const Fields fields[] = {
        {{"game", game}, {"facebookid", player}},
        {{"game", game},
         {"facebookid", player},
         {"data", document},
         {"verify", md5(document + "#" + game + "#" + player + "#" + key)}},
        {{"game", game}, {"facebookids", ids}},
        {{"game", game},
         {"facebookid", player},
         {"scores", scores},
         {"verify", md5(scores + "#" + game + "#" + player + "#" + key)}},
    };
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(got[i].path, expected[i].path);
        EXPECT_EQ(got[i].contentType, "application/x-www-form-urlencoded");
        EXPECT_EQ(decoded(got[i].body), fields[i]) << got[i].body;
        // The key itself never travels.
        EXPECT_EQ(got[i].body.find(key), std::string::npos);
    }
}

// The digests are written out as literals, so a mistake in md5() cannot cancel itself out by
// standing on both sides of the comparison. The line with md5("abc#g#p#K") then ties the first
// literal to the exact joined text.
TEST_F(RequestFrame, TheVerifyStringIsTheDigestOfPayloadGamePlayerAndKey) {
    gx::AppInfo::setPackageName("g");
    RequestHandler::getInstance()->init("", "K", m_folder + "/.facebook/");
    EXPECT_EQ(RequestHandler::getInstance()->genVerifyString("p", "abc"), "5674d7b05394d695eb9b01adcb2e8f5c");
    EXPECT_EQ(RequestHandler::getInstance()->genVerifyString("", "abc"), "7902912afa05b646a5e0fc25c616aadd");
    EXPECT_EQ(md5("abc#g#p#K"), "5674d7b05394d695eb9b01adcb2e8f5c");
    // RequestUtil's game id is the fixed one.
    RequestUtil::getInstance()->init("", "K");
    // The package name is still "g" at this point, yet the digest uses com.game.glim, which shows
    // that this class does not read the package name.
    EXPECT_EQ(RequestUtil::getInstance()->genVerifyString("p", "abc"), md5("abc#com.game.glim#p#K"));
    // The name is shared by the whole process and would otherwise stay "g" for whatever runs next.
    gx::AppInfo::setPackageName("com.game.glim");
}

// A listener that takes each connection and closes it at once: every attempt fails.
class ClosingListener {
public:
    // Binding with port 0 lets the system choose a free port, which getsockname() then reads back.
    // Listening starts before the thread does, so a client can connect as soon as the constructor
    // returns.
    ClosingListener() {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t length = sizeof addr;
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&addr), &length);
        m_port = ntohs(addr.sin_port);
        ::listen(m_fd, 16);
        m_thread = std::thread([this] {
            for (;;) {
                int c = ::accept(m_fd, nullptr, nullptr);
                // accept() fails once the destructor has shut the socket down, and that is how the
                // thread ends.
                if (c < 0) return;
                // Counted before the connection is closed, so a client that has seen its attempt
                // fail is already in the count.
                ++m_accepted;
                ::close(c);
            }
        });
    }
    // The order matters: the shutdown wakes an accept() that is blocking, and only then can the
    // join return. Destroying the thread object without joining it would end the process.
    ~ClosingListener() {
        ::shutdown(m_fd, SHUT_RDWR);
        ::close(m_fd);
        m_thread.join();
    }
    std::string baseUrl() const {
        return "http://127.0.0.1:" + std::to_string(m_port) + "/commonserver/service/";
    }
    int accepted() const { return m_accepted; }

private:
    int m_fd = -1;
    int m_port = 0;
    // Written by the accepting thread and read by the test's thread.
    std::atomic<int> m_accepted{0};
    std::thread m_thread;
};

// A run that repeats a play ends (and turns the switch back) right after its last request was
// made: a request made offline stays unsent whenever its worker gets to it.
TEST_F(RequestFrame, ARequestMadeOfflineIsNeverSentEvenOnceTheSwitchIsBack) {
    RecordingServer server;
    RequestUtil::getInstance()->init(server.baseUrl(), "key");
    RequestHandler::getInstance()->init(server.baseUrl(), "key", m_folder + "/.facebook/");
    // Whether a worker starts before or after the switch is turned back depends on timing, so the
    // play is repeated to give both orders a chance to occur.
    for (int round = 0; round < 20; ++round) {
        online::setOffline(true);
        RequestUtil::getInstance()->loadData("42");
        RequestUtil::getInstance()->saveData("42", "{}");
        RequestHandler::getInstance()->saveScores("42", "{}");
        // The picture's address points at the same server, so a picture fetched by mistake would
        // show in the same count as the other three requests.
        RequestHandler::getInstance()->downloadPics({{"42", server.origin() + "/p.jpg", ""}});
        online::setOffline(false);
        deliver();
    }
    EXPECT_EQ(server.count(), 0u);
    // A control for the zero above: it shows that the address and the server work, so that nothing
    // arrived because of the switch and not because of a broken setup.
    RequestUtil::getInstance()->saveData("42", "{}");
    deliver();
    EXPECT_EQ(server.count(), 1u) << "online again, the next request goes out";
}

TEST_F(RequestFrame, ALoadThatFailsThreeTimesCallsNoCompletion) {
    ClosingListener closing;
    int called = 0;
    RequestUtil::getInstance()->init(closing.baseUrl(), "K");
    RequestUtil::getInstance()->setDataListener([&](const std::string&) { ++called; });
    RequestUtil::getInstance()->loadData("p");
    deliver();
    // Every attempt opens one connection and gets no answer on it, so the accepted connections are
    // the attempts.
    EXPECT_EQ(closing.accepted(), 3);
    EXPECT_EQ(called, 0);
    EXPECT_FALSE(RequestUtil::getInstance()->isDataLoaded());

    // Nothing listening at all: refused three times, no completion either.
    RequestHandler::getInstance()->init("http://127.0.0.1:" + std::to_string(svc::testkit::freePort()) + "/",
                                        "K", "");
    // The same counter serves both halves of the test, so the last check covers the data listener
    // as well as this one.
    RequestHandler::getInstance()->setScoresListener([&](const std::string&) { ++called; });
    RequestHandler::getInstance()->loadScores("[\"p\"]");
    deliver();
    EXPECT_EQ(called, 0);
}

TEST_F(RequestFrame, AnyCompletedLoadIsAResultAndOnlyFailedSavesAreTriedAgain) {
    // The index runs over all requests to this server, not per path. The load takes 0, so the
    // save's attempts see 1, 2 and 3: two answers of 503, then a 200.
    RecordingServer server([](const httplib::Request& req, httplib::Response& res, int index) {
        if (req.path.find("loaddata") != std::string::npos) {
            res.status = 500;
            res.set_content("service trouble", "text/plain");
        } else if (req.path.find("savedata") != std::string::npos) {
            // Fails twice as the service failing to store, then takes it.
            res.status = index < 3 ? 503 : 200;
        } else {
            res.status = 403;  // a refusal: trying again cannot help
        }
    });
    std::vector<std::string> results;
    RequestUtil::getInstance()->init(server.baseUrl(), "K");
    RequestUtil::getInstance()->setDataListener([&](const std::string& r) { results.push_back(r); });
    RequestUtil::getInstance()->loadData("p");
    deliver();
    // A status of 500 still counts as an answer: its body goes to the listener unchanged, and
    // judging it is left to whoever listens.
    EXPECT_EQ(results, std::vector<std::string>{"service trouble"});
    EXPECT_EQ(server.count(), 1u) << "a completed load is not tried again";

    RequestUtil::getInstance()->saveData("p", R"({"p":{}})");
    deliver();
    // One load plus three attempts at the save make four.
    EXPECT_EQ(server.count(), 4u) << "a save answered 503 is tried again, three attempts in all";

    RequestHandler::getInstance()->init(server.baseUrl(), "K", "");
    RequestHandler::getInstance()->saveScores("p", R"({"1":5})");
    deliver();
    // The four from before plus a single attempt. A second try at the scores would make it six.
    EXPECT_EQ(server.count(), 5u) << "a 403 is a refusal, not tried again";
}

TEST_F(RequestFrame, OverlappingLoadsKeepTheirOwnAnswersAndTheNewestOfAKindWins) {
    RecordingServer server([](const httplib::Request& req, httplib::Response& res, int index) {
        if (req.path.find("loaddata") != std::string::npos) {
            // The first load is slow; its answer comes after the second one's.
            if (index == 0) std::this_thread::sleep_for(std::chrono::milliseconds(400));
            // Echoes the player's id, so each result tells which of the two loads it answers.
            res.set_content("{\"answer\":\"" + *svc::FormFields::decode(req.body).find("facebookid") + "\"}",
                            "application/json");
        } else {
            res.set_content(R"({"scores":true})", "application/json");
        }
    });
    std::vector<std::string> data, scores;
    RequestUtil::getInstance()->init(server.baseUrl(), "K");
    RequestUtil::getInstance()->setDataListener([&](const std::string& r) { data.push_back(r); });
    RequestHandler::getInstance()->init(server.baseUrl(), "K", "");
    RequestHandler::getInstance()->setScoresListener([&](const std::string& r) { scores.push_back(r); });
    RequestUtil::getInstance()->loadData("old");
    // Gives the first load time to reach the server and take index 0, the slow answer. Made at the
    // same moment, the second load could arrive first and be the one held back. At 100 ms the
    // first still has about 300 ms to wait, so the two do overlap.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    RequestUtil::getInstance()->loadData("new");
    // A load of another kind, made while both data loads may still be open. It must neither
    // replace them nor be replaced by them.
    RequestHandler::getInstance()->loadScores("[\"new\"]");
    deliver();
    // deliver() waits for both transfers, so the old answer has arrived by now and its absence is
    // not just a matter of time.
    EXPECT_EQ(data, std::vector<std::string>{R"({"answer":"new"})"})
        << "the replaced load's answer is dropped";
    EXPECT_EQ(scores, std::vector<std::string>{R"({"scores":true})"});
}

TEST_F(RequestFrame, SavesNeverOvertakeAndTheNewestDocumentIsTheLastSent) {
    // Only the first save is held back, long enough for the later ones to pile up behind it.
    RecordingServer server([](const httplib::Request&, httplib::Response&, int index) {
        if (index == 0) std::this_thread::sleep_for(std::chrono::milliseconds(300));
    });
    RequestUtil::getInstance()->init(server.baseUrl(), "K");
    // The number marks the document, so the list of sent documents shows which saves went out and
    // in what order.
    auto save = [](int n) {
        RequestUtil::getInstance()->saveData("p", "{\"p\":{\"yezi\":" + std::to_string(n) + "}}");
    };
    // The loop that follows waits until the server has counted this save. Without it the save
    // might still be waiting and be replaced by a newer one, and document 1 would never be seen.
    save(1);
    while (server.count() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Saves 2, 3 and 4 are each replaced by the next while the server still holds the first, which
    // leaves 5 to be sent.
    for (int n = 2; n <= 5; ++n) save(n);
    RequestHandler::getInstance()->init(server.baseUrl(), "K", "");
    for (int level = 1; level <= 3; ++level) {
        RequestHandler::getInstance()->saveScores("p", "{\"" + std::to_string(level) + "\":1}");
    }
    deliver();
    // The two kinds are collected apart because only the order within a kind is promised; how
    // documents and scores interleave is not checked.
    std::vector<std::string> documents, levels;
    for (const auto& r : server.received()) {
        auto fields = svc::FormFields::decode(r.body);
        if (r.path.find("savedata") != std::string::npos) documents.push_back(*fields.find("data"));
        if (r.path.find("savescore") != std::string::npos) levels.push_back(*fields.find("scores"));
    }
    // The first was on its way; of the four waiting behind it only the newest is worth sending.
    EXPECT_EQ(documents, (std::vector<std::string>{R"({"p":{"yezi":1}})", R"({"p":{"yezi":5}})"}));
    // Scores are parts, not wholes: every one is sent, in order.
    EXPECT_EQ(levels, (std::vector<std::string>{R"({"1":1})", R"({"2":1})", R"({"3":1})"}));
}

TEST_F(RequestFrame, PicturesAreKeptOnlyWhenTheyArriveAndNeverFetchedTwice) {
    // Three kinds of answer: a picture, a success without content, and a 404 that does have a
    // body. Neither of the last two may leave a file.
    RecordingServer server([](const httplib::Request& req, httplib::Response& res, int) {
        if (req.path == "/pic/a.png") {
            // The length is given because the content is meant as bytes: one for \x89, three for
            // PNG, one space and seven for the word make 12.
            res.set_content(std::string("\x89PNG picture", 12), "image/png");
        } else if (req.path == "/pic/empty.png") {
            res.set_content("", "image/png");
        } else {
            res.status = 404;
            res.set_content("not here", "text/plain");
        }
    });
    const std::string folder = m_folder + "/.facebook/";
    // Pictures carry their full address, so no base URL is needed. This call also makes the
    // folder, whose mode is checked next.
    RequestHandler::getInstance()->init("", "K", folder);
    struct stat info {};
    ASSERT_EQ(stat(folder.c_str(), &info), 0);
    // The mask removes the file type bits. 0750 lets the owner do everything and the group read
    // and enter, and shuts out everyone else.
    EXPECT_EQ(info.st_mode & 0777, 0750u);

    std::vector<RequestHandler::Picture> delivered;
    RequestHandler::getInstance()->setPicturesListener(
        [&](const std::vector<RequestHandler::Picture>& p) { delivered = p; });
    const std::string a = server.origin() + "/pic/a.png", missing = server.origin() + "/pic/missing.png",
                      empty = server.origin() + "/pic/empty.png";
    // One user per case: a picture that arrives, one that is missing, one that is empty, and a
    // user without an address. All four come back in the same order, with an empty path where
    // there is no picture.
    std::vector<RequestHandler::Picture> users = {
        {"1", a, ""}, {"2", missing, ""}, {"3", empty, ""}, {"4", "", ""}};
    RequestHandler::getInstance()->downloadPics(users);
    deliver();
    ASSERT_EQ(delivered.size(), 4u);
    // The file is named by the digest of the address, so the same address leads to the same file
    // in a later round.
    EXPECT_EQ(delivered[0].path, folder + md5(a));
    EXPECT_EQ(svc::testkit::readFile(delivered[0].path), std::string("\x89PNG picture", 12));
    EXPECT_EQ(delivered[1].path, "");
    EXPECT_EQ(delivered[2].path, "");
    EXPECT_EQ(delivered[3].path, "");
    // The .temp name is checked too: a failed download must not leave its partial file behind.
    for (const std::string& url : {missing, empty}) {
        EXPECT_FALSE(RequestHandler::fileExist(folder + md5(url))) << url;
        EXPECT_FALSE(RequestHandler::fileExist(folder + md5(url) + ".temp")) << url;
    }
    // True although two pictures failed: it says that the round is over, not that every picture is
    // there.
    EXPECT_TRUE(RequestHandler::getInstance()->isPicsDownloaded());

    // Again: the picture that is there is not fetched; the two that failed are tried again.
    const size_t before = server.count();
    // Emptied so that the path checked below can only come from the second round.
    delivered.clear();
    RequestHandler::getInstance()->downloadPics(users);
    deliver();
    EXPECT_EQ(delivered[0].path, folder + md5(a));
    // One request each for the missing and the empty picture. The stored one and the user without
    // an address cost none, and neither failure is tried again within the round.
    EXPECT_EQ(server.count(), before + 2);
}

TEST_F(RequestFrame, AnAnswerAboveTheCapIsNoResult) {
    RecordingServer server([](const httplib::Request&, httplib::Response& res, int) {
        // One byte above the limit, with the default status of 200, so size is the only reason to
        // refuse it.
        res.set_content(std::string(online::kMaxAnswerBytes + 1, 'x'), "text/plain");
    });
    int called = 0;
    RequestUtil::getInstance()->init(server.baseUrl(), "K");
    RequestUtil::getInstance()->setDataListener([&](const std::string&) { ++called; });
    RequestUtil::getInstance()->loadData("p");
    deliver();
    // Unlike the 500 with a short body, which is handed on, an answer that is too long never
    // reaches the listener, not even cut short.
    EXPECT_EQ(called, 0);
}

}  // namespace
}  // namespace onlinetest
