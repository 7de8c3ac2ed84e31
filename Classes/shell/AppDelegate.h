// The application delegate: the launch sequence (screen metrics, design resolution, frame rate,
// libcurl, the long-lived services, analytics, the first screen) and background/foreground.
#pragma once

#include <string>

#include "engine/nodes/Application.h"

// Game flags (after the host has taken its own):
//   --level N   open the play screen of level N (development entry; level 1 without it)
//   --drop      start the level's opening drop at once instead of on the first tap
class AppDelegate : public gx::Application {
public:
    struct Options {
        int level = 1;
        bool dropAtOnce = false;
        std::string error;  // an unusable flag; launch still runs with the defaults
    };
    static Options parseOptions(int argc, const char* const* argv);

    AppDelegate(int argc, char** argv);

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    const Options& options() const { return m_options; }

private:
    Options m_options;
};
