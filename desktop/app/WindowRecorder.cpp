// The recording of a window play, command by command.
#include "desktop/app/WindowRecorder.h"

#include "engine/platform/FileUtils.h"
#include "hosts/headless/HeadlessGame.h"
#include "hosts/headless/Recording.h"
#include "hosts/sandbox/SandboxHost.h"
#include "hosts/sandbox/SandboxSettings.h"
#include "progress/GameDataSaver.h"
#include "progress/MapControl.h"
#include "progress/SaveFiles.h"

namespace desktop {

// Each file the launch reads from the writable folder (the save files' last good copies too, when
// there): absent, its bytes, or for a save file its plain text. A save file that does not open (damaged, or
// under a lost key) goes as its bytes: the replay's key cannot open them either, and the game starts from its
// defaults in both.
void WindowRecorder::launchFiles() {
    auto& files = gx::FileUtils::getInstance();
    const std::string folder = files.getWritablePath();
    struct LaunchFile {
        std::string name;
        bool sealed;
        bool onlyWhenThere;  // a last good copy: named only when there, which a replay's new folder is not
    };
    const std::string lastGood = savefiles::kLastGoodSuffix;
    const LaunchFile launchFiles[] = {
        {SandboxSettings::kFileName, false, false},     {GameDataSaver::kFileName, true, false},
        {MapControl::kFileName, true, false},           {GameDataSaver::kFileName + lastGood, true, true},
        {MapControl::kFileName + lastGood, true, true},
    };
    SandboxHost* host = m_host ? m_host() : nullptr;
    for (const LaunchFile& f : launchFiles) {
        const std::string path = folder + f.name;
        if (!files.isFileExist(path)) {
            if (!f.onlyWhenThere) m_writer.file(f.name, "none");
            continue;
        }
        const std::string bytes = files.getStringFromFile(path);
        const std::string plain = f.sealed && host && !bytes.empty() ? host->secureDecode(bytes) : "";
        if (!plain.empty()) m_writer.file(f.name, "sealed", plain);
        else m_writer.file(f.name, "raw", bytes);
    }
}

void WindowRecorder::launching(int width, int height, const std::vector<std::string>& flags) {
    launchFiles();
    m_writer.launch(width, height, flags);
}

void WindowRecorder::wallClockMoved(int64_t micros) { m_writer.wallClock(micros); }
void WindowRecorder::frame(int64_t micros) { m_writer.frame(micros); }
void WindowRecorder::touch(gx::TouchPhase phase, const gx::Vec2& at) { m_writer.touch(phase, at); }

void WindowRecorder::key(gx::KeyCode code, bool pressed) {
    if (code == gx::KeyCode::Back) m_writer.command(pressed ? "key back down" : "key back up");
}

void WindowRecorder::background() { m_writer.command("background"); }
void WindowRecorder::foreground() { m_writer.command("foreground"); }

void WindowRecorder::resized(int width, int height) {
    m_writer.command("resize " + std::to_string(width) + " " + std::to_string(height));
}

void WindowRecorder::restarting() { m_writer.command("restart"); }

void WindowRecorder::ending() {
    m_writer.comment("the play ended here, in this state:");
    m_writer.dumpWithExpects(scenario::dumpRunningGame(m_lastLevel));
}

scenario::DumpState WindowRecorder::dump() {
    m_writer.command("dump");
    return scenario::dumpRunningGame(m_lastLevel);
}

}  // namespace desktop
