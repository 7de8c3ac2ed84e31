// A process killed at random moments while it saves in a loop must leave both save files loadable,
// each holding either the record before or the record being written, never a mix or a fragment.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>

#include "ProgressFixture.h"
#include "desktop/host/SandboxHost.h"

namespace {

// Record k: leaves 1000 + k, hammers 10 + k, a name of k's letter, every level with k + 1 stars.
void setRecord(int k) {
    auto* saver = GameDataSaver::getInstance();
    saver->setCurYezi(1000 + k);
    saver->setCurHammer(10 + k);
    saver->setFacebookName(std::string(4000, static_cast<char>('a' + k)));
    auto* map = MapControl::getInstance();
    for (size_t i = 0; i < map->getStar().size(); ++i) {
        map->getStar()[i] = k + 1;
        map->getComplete()[i] = true;
        map->getHighScores()[i] = 1000 * (k + 1) + static_cast<int>(i);
    }
}

// Loads both files afresh and returns which record they hold (0 or 1), or -1 when either is
// unreadable or mixed.
int loadedRecord(std::string& why) {
    GameDataSaver::resetInstance();
    MapControl::resetInstance();
    auto* saver = GameDataSaver::getInstance();
    saver->init();
    auto* map = MapControl::getInstance();
    map->init();
    int k = saver->getCurYezi() - 1000;
    if (k != 0 && k != 1) return why = "save record unreadable", -1;
    if (saver->getCurHammer() != 10 + k || saver->getFacebookName() != std::string(4000, static_cast<char>('a' + k))) {
        return why = "save record mixed", -1;
    }
    int stars = map->getStar()[0];
    for (size_t i = 0; i < 100; ++i) {
        if (!map->getComplete()[i] || map->getStar()[i] != stars ||
            map->getHighScores()[i] != 1000 * stars + static_cast<int>(i)) {
            return why = "progress file unreadable or mixed", -1;
        }
    }
    return stars - 1;
}

class SaveCrashTest : public ProgressTest {};

TEST_F(SaveCrashTest, KillingTheProcessMidSaveNeverLosesOrCorruptsTheFiles) {
    SandboxSettings settings;
    SandboxHost sandbox(folder.string() + "/", settings);
    GameHost::install(&sandbox);
    GameDataSaver::getInstance()->init();
    MapControl::getInstance()->init();
    setRecord(0);
    GameDataSaver::getInstance()->saveData();
    MapControl::saveLevelData();

    std::mt19937 random(20261223);
    int seen[2] = {0, 0};
    const int kills = 220;
    for (int round = 0; round < kills; ++round) {
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Alternate between the two records as fast as the disk allows; say when the first
            // pair of saves is done so that the kill lands while saving, not while starting.
            close(ready[0]);
            for (int i = 1;; ++i) {
                setRecord(i % 2);
                GameDataSaver::getInstance()->saveData();
                MapControl::saveLevelData();
                if (i == 1) {
                    char byte = 1;
                    (void)!write(ready[1], &byte, 1);
                    close(ready[1]);
                }
            }
        }
        close(ready[1]);
        char byte;
        ASSERT_EQ(read(ready[0], &byte, 1), 1);
        close(ready[0]);
        usleep(std::uniform_int_distribution<useconds_t>(0, 3000)(random));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));

        std::string why;
        int k = loadedRecord(why);
        ASSERT_GE(k, 0) << why << " after kill " << round;
        ++seen[k];
        // The next round starts from whatever the killed process left.
    }
    EXPECT_GT(seen[0], 0);
    EXPECT_GT(seen[1], 0);
    GameHost::install(&host);
}

}  // namespace
