// Save files that are damaged between two launches, sealed by the desktop's real encoder: the
// damaged file is moved aside byte for byte, the game starts from the last good copy (or the
// defaults) and says so, and the record never counts fewer stars than the levels hold.
#include <map>
#include <memory>
#include <vector>

#include "ProgressFixture.h"
#include "hosts/sandbox/SandboxHost.h"
#include "progress/SaveFiles.h"

namespace {

namespace fs = std::filesystem;

class SaveDamageTest : public ProgressTest {
protected:
    void SetUp() override {
        ProgressTest::SetUp();
        relaunch();
    }
    void TearDown() override {
        GameHost::install(nullptr);
        sandbox.reset();
        ProgressTest::TearDown();
    }

    // What a new process of the game does: a new host, the progress, then the record.
    void relaunch() {
        GameHost::install(nullptr);
        GameDataSaver::resetInstance();
        MapControl::resetInstance();
        sandbox = std::make_unique<SandboxHost>(folder.string() + "/");
        GameHost::install(sandbox.get());
        MapControl::getInstance()->init();
        GameDataSaver::getInstance()->init();
    }

    // A player with ten levels won on three stars and 500 leaves; the save before the last held 400.
    void playTenLevels() {
        auto* map = MapControl::getInstance();
        for (int i = 0; i < 10; ++i) {
            map->getComplete()[i] = true;
            map->getStar()[i] = 3;
            map->getHighScores()[i] = 1000 + i;
        }
        MapControl::saveLevelData();
        auto* record = GameDataSaver::getInstance();
        record->setCurHammer(7);
        record->setTotalStars(30);
        record->setCurYezi(400);
        record->saveData();
        record->setCurYezi(500);
        record->saveData();
    }

    std::vector<std::string> movedAside(const std::string& name) const {
        std::vector<std::string> found;
        for (const auto& e : fs::directory_iterator(folder)) {
            const std::string file = e.path().filename().string();
            if (file.rfind(name + savefiles::kUnreadableSuffix, 0) == 0) found.push_back(file);
        }
        return found;
    }

    std::unique_ptr<SandboxHost> sandbox;
};

struct Damage {
    const char* name;
    // The damaged bytes made from the sealed file and the sealing host.
    std::string (*make)(const std::string& sealed, SandboxHost& host);
};

const Damage kDamages[] = {
    {"one flipped byte",
     [](const std::string& s, SandboxHost&) {
         std::string d = s;
         d[d.size() / 2] = static_cast<char>(d[d.size() / 2] ^ 0x01);
         return d;
     }},
    {"truncated", [](const std::string& s, SandboxHost&) { return s.substr(0, s.size() / 2); }},
    {"garbage",
     [](const std::string&, SandboxHost&) {
         static const char kGarbage[] = "\x7f\x80\xfe garbage \x01\x02";
         return std::string(kGarbage, sizeof kGarbage - 1);
     }},
    {"plain JSON",
     [](const std::string&, SandboxHost&) { return std::string("{\"curLives\":5,\"curYezi\":500}"); }},
    {"wrong types",
     [](const std::string&, SandboxHost& host) {
         return host.secureEncode(
             "{\"curLives\":\"5\",\"curYezi\":\"500\",\"curHammer\":[7],\"voiceBtn\":1}");
     }},
};

TEST_F(SaveDamageTest, ADamagedRecordIsMovedAsideAndTheLastGoodCopyIsRead) {
    for (const Damage& damage : kDamages) {
        SCOPED_TRACE(damage.name);
        fs::remove_all(folder);
        fs::create_directories(folder);
        relaunch();
        playTenLevels();
        const std::string damaged = damage.make(readFile(GameDataSaver::kFileName), *sandbox);
        writeFile(GameDataSaver::kFileName, damaged);
        clock.advanceMillis(1000);

        relaunch();
        auto* record = GameDataSaver::getInstance();
        EXPECT_EQ(record->getCurYezi(), 400) << "the save before the damaged one";
        EXPECT_EQ(record->getCurHammer(), 7);
        EXPECT_EQ(record->getTotalStars(), 30);
        EXPECT_EQ(MapControl::getInstance()->getCurStageID(), 11);
        const auto aside = movedAside(GameDataSaver::kFileName);
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(readFile(aside[0]), damaged);

        // Playing on saves over neither the moved file nor the copy it came from.
        record->setCurYezi(410);
        record->saveData();
        EXPECT_EQ(readFile(aside[0]), damaged);
        relaunch();
        EXPECT_EQ(GameDataSaver::getInstance()->getCurYezi(), 410);
        EXPECT_EQ(movedAside(GameDataSaver::kFileName).size(), 1u);
    }
}

// With no copy yet (one save so far) the record starts from the defaults, its star total from the
// levels the progress file shows won.
TEST_F(SaveDamageTest, WithoutACopyTheDefaultsStandButTheStarsFollowTheLevels) {
    playTenLevels();
    fs::remove(path(std::string(GameDataSaver::kFileName) + savefiles::kLastGoodSuffix));
    writeFile(GameDataSaver::kFileName, "GS1:damaged");
    relaunch();
    auto* record = GameDataSaver::getInstance();
    EXPECT_EQ(record->getCurYezi(), 0);
    EXPECT_EQ(record->getCurHammer(), 3);
    EXPECT_EQ(record->getTotalStars(), 30) << "never below what the progress file shows";
    EXPECT_EQ(movedAside(GameDataSaver::kFileName).size(), 1u);
}

TEST_F(SaveDamageTest, ADamagedProgressFileIsMovedAsideAndItsCopyIsRead) {
    for (const Damage& damage : kDamages) {
        SCOPED_TRACE(damage.name);
        fs::remove_all(folder);
        fs::create_directories(folder);
        relaunch();
        playTenLevels();
        // An eleventh level won: the copy holds ten.
        MapControl::getInstance()->getComplete()[10] = true;
        MapControl::getInstance()->getStar()[10] = 2;
        MapControl::saveLevelData();
        const std::string damaged = damage.make(readFile(MapControl::kFileName), *sandbox);
        writeFile(MapControl::kFileName, damaged);

        relaunch();
        EXPECT_EQ(MapControl::getInstance()->getCurStageID(), 11);
        EXPECT_EQ(GameDataSaver::getInstance()->getCurYezi(), 500) << "the record is untouched";
        const auto aside = movedAside(MapControl::kFileName);
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(readFile(aside[0]), damaged);
    }
}

// A file damaged while the game runs (found at a return to the foreground) is moved aside, and
// the game keeps what it holds: the copy is older than that.
TEST_F(SaveDamageTest, DamageFoundAtAReloadKeepsTheRecordInMemory) {
    playTenLevels();
    writeFile(GameDataSaver::kFileName, "GS1:damaged");
    GameDataSaver::getInstance()->loadData();
    EXPECT_EQ(GameDataSaver::getInstance()->getCurYezi(), 500);
    EXPECT_EQ(movedAside(GameDataSaver::kFileName).size(), 1u);
    GameDataSaver::getInstance()->saveData();
    relaunch();
    EXPECT_EQ(GameDataSaver::getInstance()->getCurYezi(), 500);
}

// A file replaced behind the game's back is never written over unseen: a whole one becomes the
// copy, a damaged one is moved aside first.
TEST_F(SaveDamageTest, AFileChangedBehindTheGameIsNeverWrittenOverUnseen) {
    playTenLevels();
    writeFile(GameDataSaver::kFileName, "not a save");
    GameDataSaver::getInstance()->saveData();
    ASSERT_EQ(movedAside(GameDataSaver::kFileName).size(), 1u);
    EXPECT_EQ(readFile(movedAside(GameDataSaver::kFileName)[0]), "not a save");
}

// An unreadable key means nothing can be told about the files: every file stays as it is, nothing
// is moved and nothing saved.
TEST_F(SaveDamageTest, AnUnreadableKeyLeavesEveryFileAsItIs) {
    playTenLevels();
    std::map<std::string, std::string> before;
    for (const auto& e : fs::directory_iterator(folder))
        before[e.path().filename().string()] = readFile(e.path().filename().string());
    fs::remove(path(SandboxHost::kKeyFileName));
    fs::create_directory(path(SandboxHost::kKeyFileName));
    relaunch();
    EXPECT_EQ(GameDataSaver::getInstance()->getCurYezi(), 0);
    GameDataSaver::getInstance()->saveData();
    MapControl::saveLevelData();
    for (const auto& [name, bytes] : before) {
        if (name == SandboxHost::kKeyFileName) continue;
        EXPECT_EQ(readFile(name), bytes) << name;
    }
    EXPECT_TRUE(movedAside(GameDataSaver::kFileName).empty());
    EXPECT_TRUE(movedAside(MapControl::kFileName).empty());
}

}  // namespace
