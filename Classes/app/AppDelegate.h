// The application delegate: the launch sequence (screen metrics, design resolution, frame rate,
// libcurl, the long-lived services, analytics, the first screen) and background/foreground.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/nodes/Application.h"

// Game flags (after the host has taken its own):
//   (none)      open the cover, as the phone does
//   --level N   open the play screen of level N (development entry)
//   --map       open the map (development entry)
//   --drop      with --level: close the target dialog at once, so the opening drop starts
//   --seed N    piece colours and the platform random source from seed N (a recorded play; the
//               random device otherwise)
class AppDelegate : public gx::Application {
public:
    struct Options {
        int level = 0;  // 0: no level given
        bool map = false;
        bool dropAtOnce = false;
        std::optional<uint32_t> seed;
        std::string error;                      // an unusable flag; launch still runs with the defaults
        std::vector<std::string> unknownFlags;  // logged by the delegate, ignored otherwise
    };
    static Options parseOptions(int argc, const char* const* argv);
    // Why these options cannot be played, "" when they can: a level without a stage file on the
    // resource path would open an empty board with no moves and spend a life for it.
    // Without --level nothing is refused.
    static std::string refusal(const Options& options);

    AppDelegate(int argc, char** argv);
    // Stops the long-lived services the launch started.
    ~AppDelegate() override;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    const Options& options() const { return m_options; }
    // Off before the launch: the online services never reach the web service (a replayed or
    // simulated play must not send a recorded player's old record over the cloud copy).
    void setOnline(bool online) { m_online = online; }

private:
    Options m_options;
    bool m_online = true;
};

// The game's application factory (a gx::ApplicationFactory): installs the crash handler, then
// makes the delegate, as the phone's start hook does.
gx::Application* createGlimApplication(int argc, char** argv);
