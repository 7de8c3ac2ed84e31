// The recording server runs cpp-httplib on a thread of its own.
#include "OnlineFixture.h"

#include <filesystem>

#include "app/GameFixture.h"
#include "engine/base/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "online/RequestFrame.h"
#include "testkit/Subprocess.h"

namespace onlinetest {

RecordingServer::RecordingServer(Answer answer) : m_answer(std::move(answer)) {
    auto handler = [this](const httplib::Request& req, httplib::Response& res) {
        int index;
        {
            // Requests can come in on several httplib threads at once, so the lock makes the push
            // and the index one step: the first request gets 0, the second 1. It ends before
            // m_answer runs, so an answer that sleeps holds up neither count() nor the next
            // request.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_received.push_back({req.path, req.get_header_value("Content-Type"), req.body});
            index = static_cast<int>(m_received.size()) - 1;
        }
        res.status = 200;
        res.set_content("{}", "application/json");
        if (m_answer) m_answer(req, res, index);
    };
    m_server.Get(".*", handler);
    m_server.Post(".*", handler);
    // Binding before the thread starts means m_port is already set when the constructor returns
    // and origin() is first used.
    m_port = m_server.bind_to_any_port("127.0.0.1");
    m_thread = std::thread([this] { m_server.listen_after_bind(); });
    svc::testkit::waitForPort(m_port, 5);
}

RecordingServer::~RecordingServer() {
    // stop() makes listen_after_bind() return; without it the join would wait forever. The join
    // must end before the members the thread uses are destroyed.
    m_server.stop();
    if (m_thread.joinable()) m_thread.join();
}

std::vector<Received> RecordingServer::received() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_received;
}

size_t RecordingServer::count() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_received.size();
}

void OnlineTest::SetUp() {
    gx::setLogEnabled(false);
    m_folder = svc::testkit::makeTempDir("glim-online");
    gx::FileUtils::getInstance().setWritablePath(m_folder + "/");
    glimtest::endGame();
}

void OnlineTest::TearDown() {
    online::waitForTransfers(30000);
    glimtest::endGame();
    svc::testkit::removeTree(m_folder);
    gx::setLogEnabled(true);
}

void OnlineTest::deliver() {
    // Several rounds, because a callback run in a frame may itself start another transfer.
    for (int round = 0; round < 5; ++round) {
        ASSERT_TRUE(online::waitForTransfers(30000)) << "the online transfers did not end";
        gx::HttpClient::waitForWorkers(0, 30000);
        for (int frame = 0; frame < 3; ++frame) gx::Director::getInstance().mainLoop(1.0f / 60);
    }
}

}  // namespace onlinetest
