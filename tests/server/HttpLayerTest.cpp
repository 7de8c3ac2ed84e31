// The HTTP layer under hostile and unusual traffic, on the real service over loopback: idle and
// slow connections that once held every request thread, the deadlines, the cap on open
// connections, oversize heads, targets and bodies, keep-alive and HTTP/1.0, pipelining, and bodies
// that are not forms. The bounds on time are generous: they catch a hang, not a slow machine.
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <thread>
#include <vector>

#include "Digest.h"
#include "ServiceFixture.h"
#include "testkit/GameForms.h"
#include "testkit/RawConnection.h"
#include "testkit/Subprocess.h"

namespace servicetest {
namespace {

using namespace std::chrono_literals;
using svc::testkit::RawConnection;

constexpr const char* kSwitches =
    "GET /commonserver/service/p.php?game=com.game.glim HTTP/1.1\r\nHost: x\r\n\r\n";

class HttpLayer : public ::testing::Test {
protected:
    void TearDown() override {
        if (m_service.running()) {
            EXPECT_EQ(m_service.stop(), 0) << "the service did not end cleanly";
        }
        if (!HasFailure() && !m_folder.empty()) svc::testkit::removeTree(m_folder);
        if (HasFailure()) fprintf(stderr, "the service's folder and log stay in %s\n", m_folder.c_str());
    }
    void start(const std::string& extraSettings = "") {
        m_folder = svc::testkit::makeTempDir("glim-http");
        ASSERT_FALSE(m_folder.empty());
        svc::testkit::ServiceConfig c;
        c.binary = GLIM_SERVER_BINARY;
        c.folder = m_folder;
        c.key = svc::randomAlphanumeric(32);
        c.extraSettings = extraSettings;
        std::string error;
        ASSERT_TRUE(m_service.start(c, error)) << error;
    }
    RawConnection connect() { return RawConnection(m_service.port()); }
    // The status of the one answer to `request` on a new connection.
    std::string statusLineOf(const std::string& request) {
        RawConnection c = connect();
        EXPECT_TRUE(c.send(request));
        std::string got = c.readUntil("\r\n", 10s);
        return got.substr(0, got.find("\r\n"));
    }
    std::string log() {
        // The request log is written at least every 200 ms.
        std::this_thread::sleep_for(400ms);
        return svc::testkit::readFile(m_service.logPath());
    }

    std::string m_folder;
    svc::testkit::ServiceProcess m_service;
};

TEST_F(HttpLayer, IdleAndSlowConnectionsDoNotKeepANewClientWaiting) {
    // Well beyond the 128 request threads that once each held a connection.
    ASSERT_NO_FATAL_FAILURE(start());
    // New connections wait in a backlog as deep as the system allows (ss shows it as Send-Q).
    const std::string listening = svc::testkit::capture(
        {"ss", "-Hltn", "sport = :" + std::to_string(m_service.port())}, m_folder + "/ss.log");
    const std::string somaxconn = svc::testkit::readFile("/proc/sys/net/core/somaxconn");
    if (!listening.empty() && !somaxconn.empty()) {
        std::istringstream fields(listening);
        std::string state, receiveQueue, sendQueue;
        fields >> state >> receiveQueue >> sendQueue;
        EXPECT_EQ(sendQueue, somaxconn.substr(0, somaxconn.find('\n'))) << listening;
    }
    std::vector<RawConnection> idle, slow;
    for (int i = 0; i < 300; ++i) {
        idle.push_back(connect());
        ASSERT_TRUE(idle.back().connected());
    }
    for (int i = 0; i < 50; ++i) {
        slow.push_back(connect());
        ASSERT_TRUE(slow.back().send("GET /commonserver/service/p.php?game=g HTTP/1.1\r\nX-Slow: 1\r\n"));
    }
    httplib::Client client(m_service.origin());
    client.set_read_timeout(10);
    for (int i = 0; i < 5; ++i) {
        auto r = client.Get("/commonserver/service/p.php?game=com.game.glim");
        ASSERT_TRUE(r) << "no answer while 350 connections were open";
        EXPECT_EQ(r->status, 200);
    }
    // The idle ones are still open and still served.
    ASSERT_TRUE(idle[0].send(kSwitches));
    EXPECT_NE(idle[0].readUntil("\r\n\r\n", 10s).find("HTTP/1.1 200"), std::string::npos);
}

TEST_F(HttpLayer, DeadlinesCutSlowSendersAndIdleConnections) {
    ASSERT_NO_FATAL_FAILURE(
        start(R"(,"headerTimeoutSeconds":1,"idleTimeoutSeconds":2,"bodyTimeoutSeconds":1)"));
    // A head that grows by a line every 200 ms, forever.
    RawConnection slow = connect();
    ASSERT_TRUE(slow.send("GET /commonserver/service/p.php?game=g HTTP/1.1\r\n"));
    std::string answer;
    bool closed = false;
    const auto started = std::chrono::steady_clock::now();
    for (int line = 0; line < 100 && !closed; ++line) {
        slow.send("X-Line: " + std::to_string(line) + "\r\n");
        answer += slow.readUntilClosed(200ms, closed);
    }
    EXPECT_TRUE(closed) << "a slow sender kept its connection for 20 s";
    EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);
    EXPECT_EQ(answer.rfind("HTTP/1.1 408", 0), 0u) << answer;

    // A body that never comes whole.
    RawConnection body = connect();
    ASSERT_TRUE(
        body.send("POST /commonserver/service/loaddata.php HTTP/1.1\r\nContent-Length: 100\r\n\r\ngame="));
    answer = body.readUntilClosed(10s, closed);
    EXPECT_TRUE(closed);
    EXPECT_EQ(answer.rfind("HTTP/1.1 408", 0), 0u) << answer;

    // A connection that never speaks, and one kept alive after an answer, are closed without a word.
    RawConnection silent = connect();
    RawConnection kept = connect();
    ASSERT_TRUE(kept.send(kSwitches));
    EXPECT_NE(kept.readUntil("}", 10s).find("HTTP/1.1 200"), std::string::npos);
    EXPECT_EQ(silent.readUntilClosed(10s, closed), "");
    EXPECT_TRUE(closed);
    EXPECT_EQ(kept.readUntilClosed(10s, closed), "");
    EXPECT_TRUE(closed);
    EXPECT_NE(log().find("closed a connection whose request came too slowly"), std::string::npos);
}

TEST_F(HttpLayer, ConnectionsPastTheCapAreRefusedWith503) {
    ASSERT_NO_FATAL_FAILURE(start(R"(,"maxConnections":4)"));
    std::vector<RawConnection> held;
    for (int i = 0; i < 4; ++i) {
        held.push_back(connect());
        // Answered, so the service has surely counted it.
        ASSERT_TRUE(held.back().send(kSwitches));
        ASSERT_NE(held.back().readUntil("}", 10s).find("200 OK"), std::string::npos);
    }
    for (int i = 0; i < 3; ++i) {
        RawConnection extra = connect();
        extra.send(kSwitches);
        bool closed = false;
        std::string answer = extra.readUntilClosed(10s, closed);
        EXPECT_EQ(answer.rfind("HTTP/1.1 503", 0), 0u) << answer;
        EXPECT_NE(answer.find("too many connections"), std::string::npos) << answer;
        EXPECT_TRUE(closed);
    }
    // A place freed is a place for the next client.
    held.pop_back();
    std::string status;
    for (int attempt = 0; attempt < 100 && status.find("200") == std::string::npos; ++attempt) {
        std::this_thread::sleep_for(20ms);
        status = statusLineOf(kSwitches);
    }
    EXPECT_EQ(status, "HTTP/1.1 200 OK");
    std::string text = log();
    EXPECT_NE(text.find("refused a connection past the cap on open connections"), std::string::npos);
    // One line for three refusals within a second.
    EXPECT_EQ(text.find("refused a connection past the cap"),
              text.rfind("refused a connection past the cap"));
}

TEST_F(HttpLayer, OversizeAndMalformedRequestsGetTheirStatus) {
    ASSERT_NO_FATAL_FAILURE(start(R"(,"maxHeaderBytes":4096,"maxBodyBytes":2048)"));
    const std::string longPath = "/commonserver/service/" + std::string(9000, 'a');
    const std::string multipart =
        "--b\r\nContent-Disposition: form-data; name=\"game\"\r\n\r\ng\r\n--b--\r\n";
    struct Case {
        std::string request;
        const char* status;
    };
    const Case cases[] = {
        {"GET /admin HTTP/1.1\r\nCookie: " + std::string(5000, 'c') + "\r\n\r\n", "HTTP/1.1 431"},
        {"GET " + longPath + "?q HTTP/1.1\r\n\r\n", "HTTP/1.1 414"},
        {"GET /commonserver/service/" + std::string(3000, 'b') + " HTTP/1.1\r\nX: " + std::string(2000, 'x') +
             "\r\n\r\n",
         "HTTP/1.1 431"},
        // Refused on the declared length: the body is never waited for.
        {"POST /commonserver/service/loaddata.php HTTP/1.1\r\nContent-Length: 3000\r\n\r\n", "HTTP/1.1 413"},
        {"POST /commonserver/service/loaddata.php HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n1000\r\n" +
             std::string(4096, 'z') + "\r\n0\r\n\r\n",
         "HTTP/1.1 413"},
        {"POST /commonserver/service/savescore.php HTTP/1.1\r\nContent-Type: multipart/form-data; "
         "boundary=b\r\nContent-Length: " +
             std::to_string(multipart.size()) + "\r\n\r\n" + multipart,
         "HTTP/1.1 415"},
        {"BREW /admin HTTP/1.1\r\n\r\n", "HTTP/1.1 405"},
        {"GET /nowhere HTTP/1.1\r\n\r\n", "HTTP/1.1 404"},
        {"GET no-slash HTTP/1.1\r\n\r\n", "HTTP/1.1 400"},
        {"GET /commonserver/service/p%00.php HTTP/1.1\r\n\r\n", "HTTP/1.1 400"},
        {"\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03 not http\r\n\r\n", "HTTP/1.1 400"},
        {"GET / HTTP/1.1\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\nab", "HTTP/1.1 400"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(statusLineOf(c.request).substr(0, 12), c.status) << c.request.substr(0, 120);
    }
    // A request line longer than the whole head may be, read from the start as it came.
    RawConnection huge = connect();
    huge.send("GET /commonserver/service/" + std::string(8000, 'h') + " HTTP/1.1\r\n\r\n");
    EXPECT_EQ(huge.readUntil("\r\n", 10s).substr(0, 12), "HTTP/1.1 414");

    std::string text = log();
    EXPECT_NE(text.find("GET /commonserver/service/aaaaaaaaaa"), std::string::npos) << text;
    EXPECT_NE(text.find("... 414 "), std::string::npos) << "a 414 is logged with its method and path";
    EXPECT_NE(text.find("GET /commonserver/service/hhhhhhhh"), std::string::npos) << text;
    EXPECT_NE(text.find("POST /commonserver/service/savescore.php 415"), std::string::npos);
}

TEST_F(HttpLayer, KeepAliveHttp10PipeliningAndContinue) {
    ASSERT_NO_FATAL_FAILURE(start());
    struct Case {
        std::string requests;
        int answers;
        bool closedAfter;
    };
    const std::string http10 = "GET /commonserver/service/p.php?game=g HTTP/1.0\r\n\r\n";
    const std::string http10KeepAlive =
        "GET /commonserver/service/p.php?game=g HTTP/1.0\r\nConnection: keep-alive\r\n\r\n";
    const std::string close = "GET /commonserver/service/p.php?game=g HTTP/1.1\r\nConnection: close\r\n\r\n";
    const Case cases[] = {
        {std::string(kSwitches) + kSwitches + kSwitches, 3, false},
        {http10, 1, true},
        {http10KeepAlive + http10KeepAlive, 2, false},
        {std::string(kSwitches) + close + kSwitches, 2, true},
    };
    for (const auto& c : cases) {
        RawConnection connection = connect();
        ASSERT_TRUE(connection.send(c.requests));
        bool closed = false;
        // A kept-alive connection stays open: what came in 3 s is all there is.
        std::string got = connection.readUntilClosed(c.closedAfter ? 10s : 3s, closed);
        size_t answers = 0;
        for (size_t at = got.find("200 OK"); at != std::string::npos; at = got.find("200 OK", at + 1))
            ++answers;
        EXPECT_EQ(answers, static_cast<size_t>(c.answers)) << c.requests << "\n->\n" << got;
        EXPECT_EQ(closed, c.closedAfter) << c.requests;
    }

    // A client that asks before it sends its body is told to go on.
    RawConnection expecting = connect();
    const std::string body = "game=com.game.glim&facebookid=1";
    ASSERT_TRUE(expecting.send("POST /commonserver/service/loaddata.php HTTP/1.1\r\nContent-Length: " +
                               std::to_string(body.size()) + "\r\nExpect: 100-continue\r\n\r\n"));
    EXPECT_EQ(expecting.readUntil("\r\n\r\n", 10s), "HTTP/1.1 100 Continue\r\n\r\n");
    ASSERT_TRUE(expecting.send(body));
    EXPECT_NE(expecting.readUntil("{}", 10s).find("HTTP/1.1 200 OK"), std::string::npos);

    // HEAD: GET's length, no body.
    RawConnection head = connect();
    ASSERT_TRUE(
        head.send("HEAD /commonserver/service/p.php?game=g HTTP/1.1\r\n\r\n" + std::string(kSwitches)));
    std::string got = head.readUntil("}", 10s);
    EXPECT_EQ(got.rfind("HTTP/1.1 200 OK", 0), 0u);
    EXPECT_NE(got.find("Content-Length: 54"), std::string::npos) << got;
    EXPECT_EQ(got.find("{"), got.rfind("{")) << "the HEAD answer has no body: " << got;
}

}  // namespace
}  // namespace servicetest
