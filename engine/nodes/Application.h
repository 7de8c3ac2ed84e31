// The seam between a host (the desktop window today, the Android host later) and what it runs: the
// host makes the window, renderer and Director ready, then creates the application through the
// factory it was given and calls it at launch and when it goes to the background and back.
#pragma once

namespace gx {

class Application {
public:
    virtual ~Application() = default;

    // The Director, renderer, frame size and resource search paths are ready: build the first
    // scene. Returning false ends the program.
    virtual bool applicationDidFinishLaunching() = 0;
    // The window was minimised (the phone's home button): stop what must not run meanwhile.
    virtual void applicationDidEnterBackground() = 0;
    // The window was restored.
    virtual void applicationWillEnterForeground() = 0;
};

// Makes the application from argv: argv[0] is the program, followed by every flag the host did
// not consume (for example "--level 3"). The host owns and deletes the result.
using ApplicationFactory = Application* (*)(int argc, char** argv);

}  // namespace gx
