// The desktop host's two ways of running the application: a window with the OpenGL renderer at
// up to 60 frames a second on real time, or headless with the null renderer on the virtual clock.
#pragma once

#include "engine/nodes/Application.h"
#include "hosts/window/WindowOptions.h"

namespace gx::desktop {

// Both run the application `makeApp` makes and return the process exit code.
int runWindowed(const WindowOptions& options, ApplicationFactory makeApp);
int runHeadless(const WindowOptions& options, ApplicationFactory makeApp);

}  // namespace gx::desktop
