// What the online tests share: a clean game state with the engine's frame loop, a recording HTTP
// server of the test's own on loopback, and delivery of answers (the workers end, the pollers run).
#pragma once

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace onlinetest {

// One request as the recording server received it.
struct Received {
    std::string path;
    std::string contentType;
    std::string body;
};

// An HTTP server on a free loopback port that records every request and answers through `answer`
// (status 200 and "{}" unless it says otherwise).
class RecordingServer {
public:
    using Answer = std::function<void(const httplib::Request&, httplib::Response&, int index)>;
    explicit RecordingServer(Answer answer = nullptr);
    ~RecordingServer();
    std::string origin() const { return "http://127.0.0.1:" + std::to_string(m_port); }
    std::string baseUrl() const { return origin() + "/commonserver/service/"; }
    std::vector<Received> received();
    size_t count();

private:
    httplib::Server m_server;
    std::thread m_thread;
    int m_port = 0;
    std::mutex m_mutex;
    std::vector<Received> m_received;
    Answer m_answer;
};

class OnlineTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Waits for every online transfer to end, then runs frames until the pollers have delivered.
    void deliver();
    std::string m_folder;
};

}  // namespace onlinetest
