// Shared set-up for the progress tests: a fresh temporary writable folder, a hand-driven wall
// clock, a host whose encoder visibly changes the text, and fresh GameDataSaver / MapControl.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/event/NotificationCenter.h"
#include "engine/platform/FileUtils.h"
#include "progress/GameDataSaver.h"
#include "progress/MapControl.h"
#include "shell/host/GameHost.h"

// Encodes as "enc:" + the text reversed, so a file holding plain JSON is told apart from one the
// encoder wrote. `refuse` makes it answer "" like a host without the encoder class.
class ReversingHost : public NullGameHost {
public:
    bool refuse = false;
    int encodes = 0;
    std::string secureEncode(const std::string& text) override {
        ++encodes;
        return refuse ? "" : "enc:" + std::string(text.rbegin(), text.rend());
    }
    std::string secureDecode(const std::string& text) override {
        if (refuse || text.rfind("enc:", 0) != 0) return "";
        return std::string(text.rbegin(), text.rend() - 4);
    }
};

class ProgressTest : public ::testing::Test {
protected:
    void SetUp() override {
        gx::setLogEnabled(false);
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder =
            std::filesystem::temp_directory_path() / ("glim-progress-" + std::to_string(::getpid()) + "-" +
                                                      info->test_suite_name() + "-" + info->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        gx::FileUtils::getInstance().setWritablePath(folder.string());
        gx::WallClock::set(&clock);
        GameHost::install(&host);
        GameDataSaver::resetInstance();
        MapControl::resetInstance();
    }
    void TearDown() override {
        gx::FileUtils::getInstance().setWriteFaultHook(nullptr);
        gx::NotificationCenter::getInstance().clear();
        GameHost::install(nullptr);
        gx::WallClock::set(nullptr);
        GameDataSaver::resetInstance();
        MapControl::resetInstance();
        std::filesystem::remove_all(folder);
    }

    std::string path(const std::string& name) const { return (folder / name).string(); }
    std::string readFile(const std::string& name) const {
        std::ifstream in(path(name), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void writeFile(const std::string& name, const std::string& bytes) const {
        std::ofstream(path(name), std::ios::binary) << bytes;
    }
    // Writes a save document the way the host encoder would have.
    void writeSave(const std::string& json) { writeFile(GameDataSaver::kFileName, host.secureEncode(json)); }
    void writeProgress(const std::string& text) { writeFile(MapControl::kFileName, host.secureEncode(text)); }
    std::string savedJson() { return host.secureDecode(readFile(GameDataSaver::kFileName)); }

    std::filesystem::path folder;
    gx::ManualWallClock clock{1'700'000'000'000};
    ReversingHost host;
};
