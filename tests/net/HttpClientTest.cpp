// The HTTP client against a loopback server: delivery on poll, failures (refused, slow, bad
// status, foreign redirects), cancelling, and workers that outlive their client.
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
    }
    void TearDown() override {
        releaseSlow();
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
    // Polls as the frame loop would until `done` holds (or a generous bound passes).
    template <typename Pred>
    static bool pollUntil(HttpClient& client, Pred done) {
        auto until = std::chrono::steady_clock::now() + 10s;
        while (!done() && std::chrono::steady_clock::now() < until) {
            client.poll();
            std::this_thread::sleep_for(2ms);
        }
        return done();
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
};

TEST_F(Loopback, GetAndPostAreDeliveredOnPollWithTagStatusAndBody) {
    HttpClient client;
    std::optional<HttpResponse> got, posted;
    client.send(get(url("/hello"), "download time"), [&](const HttpResponse& r) { got = r; });
    HttpRequest post;
    post.method = HttpMethod::Post;
    post.url = url("/echo");
    post.body = "game=g&facebookid=1";
    post.headers = {"X-Glim: yes"};
    client.send(post, [&](const HttpResponse& r) { posted = r; });
    EXPECT_EQ(client.pendingCount(), 2u);

    // Finished or not, nothing is delivered outside poll().
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(got || posted);

    ASSERT_TRUE(pollUntil(client, [&] { return got && posted; }));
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
        {url("/fail"), true, 500, "oops"},  // an answer, but no success
        {refusedUrl, false, 0, ""},
        {url("/to-file"), false, 0, ""},   // redirects never leave http
        {url("/to-https"), false, 0, ""},
        {"file:///etc/hostname", false, 0, ""},
        {"not a url", false, 0, ""},
    };
    HttpClient client;
    std::vector<std::optional<HttpResponse>> results(std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        client.send(get(cases[i].url), [&results, i](const HttpResponse& r) { results[i] = r; });
    }
    ASSERT_TRUE(pollUntil(client, [&] { return client.pendingCount() == 0; }));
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
    ASSERT_TRUE(pollUntil(client, [&] { return got.has_value(); }));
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
    ASSERT_TRUE(pollUntil(client, [&] { return got.has_value(); }));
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

    ASSERT_TRUE(pollUntil(client, [&] { return cut.has_value(); }));
    EXPECT_FALSE(cut->succeeded);
    EXPECT_FALSE(waited.has_value());
    releaseSlow();
    ASSERT_TRUE(pollUntil(client, [&] { return waited.has_value(); }));
    EXPECT_TRUE(waited->succeeded);
    EXPECT_EQ(waited->body, "late");
}

TEST_F(Loopback, CancelledCallbacksNeverRun) {
    HttpClient client;
    int calls = 0;
    int owner = 0;
    HttpRequestId one = client.send(get(url("/hello")), [&](const HttpResponse&) { ++calls; });
    client.send(get(url("/slow")), [&](const HttpResponse&) { ++calls; }, &owner);
    client.send(get(url("/hello")), [&](const HttpResponse&) { ++calls; }, &owner);
    std::optional<HttpResponse> kept;
    client.send(get(url("/hello")), [&](const HttpResponse& r) { kept = r; });

    std::this_thread::sleep_for(100ms);  // let the quick ones finish before cancelling
    client.cancel(one);
    client.cancelAll(&owner);
    client.cancel(9999);
    ASSERT_TRUE(pollUntil(client, [&] { return kept.has_value(); }));
    releaseSlow();
    std::this_thread::sleep_for(100ms);
    client.poll();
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
    std::this_thread::sleep_for(200ms);  // the workers end now, after the client is gone
    EXPECT_EQ(calls, 0);
}

TEST_F(Loopback, TheSharedClientIsPolledByTheFrameLoop) {
    Director& director = Director::getInstance();
    director.reset();
    HttpClient& client = HttpClient::getInstance();
    std::optional<HttpResponse> got;
    client.send(get(url("/hello"), "frame"), [&](const HttpResponse& r) { got = r; });
    auto until = std::chrono::steady_clock::now() + 10s;
    while (!got && std::chrono::steady_clock::now() < until) {
        director.mainLoop(1.0f / 60);
        std::this_thread::sleep_for(2ms);
    }
    ASSERT_TRUE(got);
    EXPECT_EQ(got->body, "hello");

    // A reset tears down what the pending callbacks belonged to: they are dropped.
    int stale = 0;
    client.send(get(url("/slow")), [&](const HttpResponse&) { ++stale; });
    director.reset();
    got.reset();
    client.send(get(url("/hello")), [&](const HttpResponse& r) { got = r; });
    releaseSlow();
    until = std::chrono::steady_clock::now() + 10s;
    while (!got && std::chrono::steady_clock::now() < until) {
        director.mainLoop(1.0f / 60);
        std::this_thread::sleep_for(2ms);
    }
    ASSERT_TRUE(got);
    std::this_thread::sleep_for(100ms);
    director.mainLoop(1.0f / 60);
    EXPECT_EQ(stale, 0);
    EXPECT_EQ(client.pendingCount(), 0u);
    director.reset();
}

}  // namespace
}  // namespace gx
