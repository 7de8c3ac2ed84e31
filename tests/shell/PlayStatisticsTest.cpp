// Play statistics on the device: the queue survives a restart with its batch on the way (same id,
// same reports), drops its oldest reports when full, and the switch stops everything at once; the
// sending follows what the transport says (taken, failed, offline).
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "shell/Analytics.h"
#include "shell/StatsQueue.h"

namespace fs = std::filesystem;

namespace {

class PlayStatisticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        gx::setLogEnabled(false);
        std::string tmpl = (fs::temp_directory_path() / "glim-stats-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        m_folder = tmpl + "/";
        m_savedWritable = gx::FileUtils::getInstance().getWritablePath();
        gx::FileUtils::getInstance().setWritablePath(m_folder);
    }
    void TearDown() override {
        Analytics::setTransport(nullptr);
        Analytics::unloadQueue();
        Analytics::setSharing(true);
        gx::FileUtils::getInstance().setWritablePath(m_savedWritable);
        fs::remove_all(m_folder);
        gx::setLogEnabled(true);
    }
    static StatsReport report(int n) {
        return StatsReport{1'700'000'000'000 + n, "levelStart", "ID" + std::to_string(n), 0, 0};
    }
    std::string m_folder;
    std::string m_savedWritable;
};

// Plays the service: answers each send as told, and keeps what it was sent.
class FakeTransport : public StatsTransport {
public:
    struct Shared {
        bool online = true;
        Result answer = Result::Taken;
        std::vector<StatsBatch> sent;
    };
    explicit FakeTransport(std::shared_ptr<Shared> shared) : m_shared(std::move(shared)) {}
    bool ready() const override { return m_shared->online; }
    void send(const std::string&, const StatsBatch& batch) override { m_shared->sent.push_back(batch); }
    Result poll() override { return m_shared->answer; }

private:
    std::shared_ptr<Shared> m_shared;
};

TEST_F(PlayStatisticsTest, ABatchOnItsWayIsSentAgainWithTheSameIdAfterARestart) {
    StatsQueue queue;
    queue.load();
    const std::string install = queue.installId();
    ASSERT_EQ(install.size(), 32u);
    for (int i = 0; i < 150; ++i) queue.add(report(i));
    StatsBatch first;
    ASSERT_TRUE(queue.batch(first));
    EXPECT_EQ(first.id, install + "-1");
    ASSERT_EQ(first.reports.size(), StatsQueue::kBatchSize);
    EXPECT_EQ(first.reports.front().subject, "ID0");

    // Killed before the answer: the next start sends the same batch, then the rest under a new id.
    StatsQueue restarted;
    restarted.load();
    EXPECT_EQ(restarted.installId(), install);
    EXPECT_EQ(restarted.size(), 150u);
    StatsBatch again;
    ASSERT_TRUE(restarted.batch(again));
    EXPECT_EQ(again.id, first.id);
    EXPECT_EQ(again.reports.back().subject, "ID99");
    restarted.acknowledge("someone-else-7");  // an answer for another batch changes nothing
    EXPECT_EQ(restarted.size(), 150u);
    restarted.acknowledge(again.id);
    StatsBatch rest;
    ASSERT_TRUE(restarted.batch(rest));
    EXPECT_EQ(rest.id, install + "-2");
    EXPECT_EQ(rest.reports.size(), 50u);
    restarted.acknowledge(rest.id);
    EXPECT_FALSE(restarted.batch(rest));
}

TEST_F(PlayStatisticsTest, AFullQueueDropsItsOldestReportsButNeverTheBatchOnItsWay) {
    StatsQueue queue;
    queue.load();
    queue.add(report(-1));
    StatsBatch inflight;
    ASSERT_TRUE(queue.batch(inflight));
    for (int i = 0; i < static_cast<int>(StatsQueue::kCapacity) + 10; ++i) queue.add(report(i));
    EXPECT_EQ(queue.size(), StatsQueue::kCapacity);
    StatsQueue restarted;
    restarted.load();
    EXPECT_EQ(restarted.size(), StatsQueue::kCapacity);
    StatsBatch again;
    ASSERT_TRUE(restarted.batch(again));
    EXPECT_EQ(again.reports.at(0).subject, "ID-1");
    restarted.acknowledge(again.id);
    ASSERT_TRUE(restarted.batch(again));
    // 2,000 in all: the one on its way and the newest 1,999; the first eleven queued went.
    EXPECT_EQ(again.reports.at(0).subject, "ID11");
}

TEST_F(PlayStatisticsTest, ADamagedQueueFileStartsAfreshAndIsReplaced) {
    for (const char* text :
         {"{", "[]", R"({"install":"short","sequence":1,"queue":[]})",
          R"({"install":"0123456789abcdef0123456789abcdef","sequence":1,"queue":[[1,"",0,0,0]]})"}) {
        ASSERT_TRUE(gx::FileUtils::getInstance().writeFileAtomically(m_folder + StatsQueue::kFileName, text));
        StatsQueue queue;
        queue.load();
        EXPECT_EQ(queue.size(), 0u) << text;
        EXPECT_EQ(queue.installId().size(), 32u) << text;
        queue.add(report(1));
        StatsQueue again;
        again.load();
        EXPECT_EQ(again.size(), 1u) << text;
    }
}

TEST_F(PlayStatisticsTest, ReportsGoOutInBatchesAsTheTransportAllowsAndTheSwitchStopsThem) {
    auto service = std::make_shared<FakeTransport::Shared>();
    Analytics::loadQueue();
    Analytics::setTransport(std::make_unique<FakeTransport>(service));
    service->online = false;
    Analytics::startLevel("ID3");
    Analytics::finishLevel("ID3");
    Analytics::mainLoop(Analytics::kSendEvery + 1);
    EXPECT_TRUE(service->sent.empty());  // offline: kept

    service->online = true;
    service->answer = StatsTransport::Result::Failed;
    Analytics::mainLoop(Analytics::kSendEvery + 1);
    ASSERT_EQ(service->sent.size(), 1u);
    Analytics::mainLoop(0);  // the failure read
    EXPECT_EQ(Analytics::queue().size(), 2u);

    // Taken at the next try, after the longer wait a failure brings: the same batch, then nothing.
    service->answer = StatsTransport::Result::Taken;
    Analytics::mainLoop(Analytics::kSendEvery + 1);
    EXPECT_EQ(service->sent.size(), 1u);
    Analytics::mainLoop(Analytics::kSendEvery);
    ASSERT_EQ(service->sent.size(), 2u);
    EXPECT_EQ(service->sent[1].id, service->sent[0].id);
    ASSERT_EQ(service->sent[1].reports.size(), 2u);
    EXPECT_EQ(service->sent[1].reports[0].event, "levelStart");
    EXPECT_EQ(service->sent[1].reports[1].event, "levelFinish");
    Analytics::mainLoop(0);
    EXPECT_EQ(Analytics::queue().size(), 0u);

    // Off: nothing queued or sent, and what waited is gone from the file too.
    Analytics::use("2", 1, 100);
    EXPECT_EQ(Analytics::queue().size(), 1u);
    Analytics::setSharing(false);
    EXPECT_EQ(Analytics::queue().size(), 0u);
    Analytics::buy("6", 1, 50);
    Analytics::flush();
    Analytics::mainLoop(Analytics::kSendEvery * 20);
    EXPECT_EQ(service->sent.size(), 2u);
    StatsQueue file;
    file.load();
    EXPECT_EQ(file.size(), 0u);
}

}  // namespace
