// A window play written down as a scenario script: the window host's observer turned into the
// commands of a recording (hosts/headless/Recording.h). It begins with the files the launch will
// read, as the launch will read them (save files as their plain text, which a replay seals with
// its own key: the player's key never leaves the machine), and ends with the state the play
// ended in, as a dump and the expects a replay must meet.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "hosts/headless/ScenarioDump.h"
#include "hosts/window/HostObserver.h"

class SandboxHost;

namespace scenario {
class RecordingWriter;
}

namespace desktop {

class WindowRecorder : public gx::desktop::HostObserver {
public:
    // `writer` is open; `host` is the sandbox host the launch will use (its encoder opens the
    // save files), asked for when the launch comes.
    WindowRecorder(scenario::RecordingWriter& writer, std::function<SandboxHost*()> host)
        : m_writer(writer), m_host(std::move(host)) {}

    void launching(int width, int height, const std::vector<std::string>& flags) override;
    void wallClockMoved(int64_t micros) override;
    void frame(int64_t micros) override;
    void touch(gx::TouchPhase phase, const gx::Vec2& at) override;
    void key(gx::KeyCode code, bool pressed) override;
    void background() override;
    void foreground() override;
    void resized(int width, int height) override;
    void restarting() override;
    void ending() override;

    // The game's state now, also written down as a dump at this point of the recording (a replay
    // prints the same line here).
    scenario::DumpState dump();

private:
    void launchFiles();

    scenario::RecordingWriter& m_writer;
    std::function<SandboxHost*()> m_host;
    int m_lastLevel = 0;
};

}  // namespace desktop
