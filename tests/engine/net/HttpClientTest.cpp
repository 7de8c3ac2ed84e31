// The HTTP client against a loopback server: delivery on poll, failures (refused, slow, bad
// status, foreign redirects), cancelling, and workers that outlive their client. Tests wait for
// what the server has answered and the workers have queued, then deliver with one poll().
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include "engine/base/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/scene/Director.h"

namespace gx {
namespace {
using namespace std::chrono_literals;

class Loopback : public ::testing::Test {
protected:
    void SetUp() override {
        setLogEnabled(false);
        // Called once the answer is written to the socket.
        m_server.set_logger([this](const httplib::Request&, const httplib::Response&) {
            std::lock_guard lock(m_mutex);
            ++m_answered;
            m_answeredChanged.notify_all();
        });
        m_server.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("hello", "text/plain");
        });
        m_server.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.body + "|" + req.get_header_value("X-Glim"), "text/plain");
        });
        m_server.Get("/fail", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content("oops", "text/plain");
        });
        m_server.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock lock(m_mutex);
            m_released.wait_for(lock, 5s, [this] { return m_release; });
            res.set_content("late", "text/plain");
        });
        m_server.Get("/to-hello", [this](const httplib::Request&, httplib::Response& res) {
            res.set_redirect(url("/hello"));
        });
        m_server.Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("file:///etc/hostname");
        });
        m_server.Get("/to-https", [this](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("https://127.0.0.1:" + std::to_string(m_port) + "/hello");
        });
        m_port = m_server.bind_to_any_port("127.0.0.1");
        ASSERT_GT(m_port, 0);
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        // stop() does nothing until the listening loop has started, and a join after it would then
        // wait for ever: a short test on a busy machine can reach TearDown that early.
        for (int i = 0; i < 10'000 && !m_server.is_running(); ++i) std::this_thread::sleep_for(1ms);
        ASSERT_TRUE(m_server.is_running());
    }
    void TearDown() override {
        releaseSlow();
        // No worker of this test outlives it into the next one.
        EXPECT_TRUE(HttpClient::waitForWorkers(0, 10'000));
        m_server.stop();
        if (m_thread.joinable()) m_thread.join();
        setLogEnabled(true);
    }
    void releaseSlow() {
        std::lock_guard lock(m_mutex);
        m_release = true;
        m_released.notify_all();
    }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(m_port) + path;
    }
    // Waits until the server has written `count` answers (or a generous bound passes).
    bool waitAnswered(int count) {
        std::unique_lock lock(m_mutex);
        return m_answeredChanged.wait_for(lock, 10s, [&] { return m_answered >= count; });
    }
    // Waits until at most `workersLeft` transfers still run, then polls once as the frame loop
    // would: everything that ended is delivered now.
    static bool deliver(HttpClient& client, int workersLeft = 0) {
        bool settled = HttpClient::waitForWorkers(workersLeft, 10'000);
        client.poll();
        return settled;
    }
    static HttpRequest get(std::string u, std::string tag = "") {
        HttpRequest r;
        r.url = std::move(u);
        r.tag = std::move(tag);
        return r;
    }

    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_released;
    bool m_release = false;
    std::condition_variable m_answeredChanged;
    int m_answered = 0;
};

TEST_F(Loopback, GetAndPostAreDeliveredOnPollWithTagStatusAndBody) {
    HttpClient client;
    std::optional<HttpResponse> got, posted;
    const std::thread::id mainThread = std::this_thread::get_id();
    std::thread::id gotOn, postedOn;
    client.send(get(url("/hello"), "download time"), [&](const HttpResponse& r) {
        got = r;
        gotOn = std::this_thread::get_id();
    });
    HttpRequest post;
    post.method = HttpMethod::Post;
    post.url = url("/echo");
    post.body = "game=g&facebookid=1";
    post.headers = {"X-Glim: yes"};
    client.send(post, [&](const HttpResponse& r) {
        posted = r;
        postedOn = std::this_thread::get_id();
    });
    EXPECT_EQ(client.pendingCount(), 2u);

    // Answered and queued, yet nothing is delivered outside poll().
    ASSERT_TRUE(waitAnswered(2));
    ASSERT_TRUE(HttpClient::waitForWorkers(0, 10'000));
    EXPECT_FALSE(got || posted);
    EXPECT_EQ(client.pendingCount(), 2u);

    client.poll();
    ASSERT_TRUE(got && posted);
    EXPECT_EQ(gotOn, mainThread);
    EXPECT_EQ(postedOn, mainThread);
    EXPECT_TRUE(got->succeeded);
    EXPECT_EQ(got->statusCode, 200);
    EXPECT_EQ(got->body, "hello");
    EXPECT_EQ(got->tag, "download time");
    EXPECT_EQ(posted->body, "game=g&facebookid=1|yes");
    EXPECT_EQ(client.pendingCount(), 0u);
}

TEST_F(Loopback, FailuresAreReportedNotThrown) {
    // A socket bound but not listening refuses connections.
    int refusing = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(refusing, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    socklen_t len = sizeof addr;
    getsockname(refusing, reinterpret_cast<sockaddr*>(&addr), &len);
    std::string refusedUrl = "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/";

    struct Case {
        std::string url;
        bool completed;
        long status;
        std::string body;
    } cases[] = {
        {url("/fail"), true, 500, "oops"},                                   // an answer, but no success
        {refusedUrl, false, 0, ""},        {url("/to-file"), false, 0, ""},  // redirects never leave http
        {url("/to-https"), false, 0, ""},  {"file:///etc/hostname", false, 0, ""},
        {"not a url", false, 0, ""},
    };
    HttpClient client;
    std::vector<std::optional<HttpResponse>> results(std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        client.send(get(cases[i].url), [&results, i](const HttpResponse& r) { results[i] = r; });
    }
    ASSERT_TRUE(deliver(client));
    ASSERT_EQ(client.pendingCount(), 0u);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].url);
        ASSERT_TRUE(results[i]);
        EXPECT_FALSE(results[i]->succeeded);
        EXPECT_EQ(results[i]->completed, cases[i].completed);
        EXPECT_EQ(results[i]->statusCode, cases[i].status);
        EXPECT_EQ(results[i]->body, cases[i].body);
        EXPECT_FALSE(results[i]->error.empty());
    }
    close(refusing);
}

TEST_F(Loopback, FailureLogLinesNameTheRequestButNotItsCredentials) {
    HttpClient client;
    setLogEnabled(true);
    ::testing::internal::CaptureStderr();
    std::optional<HttpResponse> got;
    client.send(get("http://player:secret@127.0.0.1:" + std::to_string(m_port) + "/fail?x=1", "scores"),
                [&](const HttpResponse& r) { got = r; });
    ASSERT_TRUE(deliver(client));
    ASSERT_TRUE(got.has_value());
    std::string logged = ::testing::internal::GetCapturedStderr();
    setLogEnabled(false);
    EXPECT_NE(logged.find("[scores] GET http://***@127.0.0.1:"), std::string::npos) << logged;
    EXPECT_NE(logged.find("/fail?x=1 failed: HTTP status 500"), std::string::npos) << logged;
    EXPECT_EQ(logged.find("secret"), std::string::npos) << logged;
}

TEST_F(Loopback, SameSchemeRedirectsAreFollowed) {
    HttpClient client;
    std::optional<HttpResponse> got;
    client.send(get(url("/to-hello")), [&](const HttpResponse& r) { got = r; });
    ASSERT_TRUE(deliver(client));
    ASSERT_TRUE(got.has_value());
    EXPECT_TRUE(got->succeeded);
    EXPECT_EQ(got->body, "hello");
}

TEST_F(Loopback, SlowAnswersTimeOutUnlessTheLimitAllows) {
    HttpClient client;
    client.setTimeoutForRead(0.2f);
    std::optional<HttpResponse> cut, waited;
    client.send(get(url("/slow")), [&](const HttpResponse& r) { cut = r; });
    HttpRequest patient = get(url("/slow"));
    patient.readTimeoutMillis = 10'000;
    client.send(patient, [&](const HttpResponse& r) { waited = r; });

    // The server holds both; the short limit ends one transfer while the other still waits.
    ASSERT_TRUE(deliver(client, 1));
    ASSERT_TRUE(cut.has_value());
    EXPECT_FALSE(cut->succeeded);
    EXPECT_FALSE(waited.has_value());
    EXPECT_EQ(client.pendingCount(), 1u);
    releaseSlow();
    ASSERT_TRUE(deliver(client));
    ASSERT_TRUE(waited.has_value());
    EXPECT_TRUE(waited->succeeded);
    EXPECT_EQ(waited->body, "late");
}

TEST_F(Loopback, CancelledCallbacksNeverRun) {
    HttpClient client;
    int calls = 0;
    int owner = 0;
    HttpRequestId one = client.send(get(url("/hello")), [&](const HttpResponse&) { ++calls; });
    client.send(
        get(url("/slow")), [&](const HttpResponse&) { ++calls; }, &owner);
    client.send(
        get(url("/hello")), [&](const HttpResponse&) { ++calls; }, &owner);
    std::optional<HttpResponse> kept;
    client.send(get(url("/hello")), [&](const HttpResponse& r) { kept = r; });

    // The quick ones are answered and queued before the cancelling; only the slow one runs.
    ASSERT_TRUE(waitAnswered(3));
    ASSERT_TRUE(HttpClient::waitForWorkers(1, 10'000));
    client.cancel(one);
    client.cancelAll(&owner);
    client.cancel(9999);
    client.poll();
    ASSERT_TRUE(kept.has_value());
    releaseSlow();
    ASSERT_TRUE(deliver(client));
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(client.pendingCount(), 0u);
}

TEST_F(Loopback, WorkersOutlivingTheirClientTouchNothingOfIt) {
    int calls = 0;
    {
        auto client = std::make_unique<HttpClient>();
        client->send(get(url("/slow")), [&](const HttpResponse&) { ++calls; });
        client->send(get(url("/hello")), [&](const HttpResponse&) { ++calls; });
        client->shutdown(0);  // do not wait for the workers
        EXPECT_EQ(client->send(get(url("/hello")), [&](const HttpResponse&) { ++calls; }), 0u);
    }
    releaseSlow();
    // The workers end now, after the client is gone (the sanitizer run sees what they touch).
    ASSERT_TRUE(HttpClient::waitForWorkers(0, 10'000));
    EXPECT_EQ(calls, 0);
}

TEST_F(Loopback, TheSharedClientIsPolledByTheFrameLoop) {
    Director& director = Director::getInstance();
    director.reset();
    HttpClient& client = HttpClient::getInstance();
    std::optional<HttpResponse> got;
    client.send(get(url("/hello"), "frame"), [&](const HttpResponse& r) { got = r; });
    ASSERT_TRUE(HttpClient::waitForWorkers(0, 10'000));
    director.mainLoop(1.0f / 60);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->body, "hello");

    // A reset tears down what the pending callbacks belonged to: they are dropped.
    int stale = 0;
    client.send(get(url("/slow")), [&](const HttpResponse&) { ++stale; });
    director.reset();
    got.reset();
    client.send(get(url("/hello")), [&](const HttpResponse& r) { got = r; });
    releaseSlow();
    ASSERT_TRUE(HttpClient::waitForWorkers(0, 10'000));
    director.mainLoop(1.0f / 60);
    ASSERT_TRUE(got);
    EXPECT_EQ(stale, 0);
    EXPECT_EQ(client.pendingCount(), 0u);
    director.reset();
}

}  // namespace
}  // namespace gx
