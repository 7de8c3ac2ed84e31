// The desktop host's two ways of running the application: a window with the OpenGL renderer at
// up to 60 frames a second on real time, or headless with the null renderer on the virtual clock.
#pragma once

#include "desktop/app/WindowOptions.h"

namespace gx::desktop {

// Both return the process exit code.
int runWindowed(const WindowOptions& options);
int runHeadless(const WindowOptions& options);

}  // namespace gx::desktop
