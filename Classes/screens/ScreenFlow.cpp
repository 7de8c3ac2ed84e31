// The slot the app's table of screen changes is installed in.
#include "screens/ScreenFlow.h"

#include "engine/base/Log.h"

namespace {
ScreenFlow* g_flow = nullptr;
}

void ScreenFlow::install(ScreenFlow* flow) { g_flow = flow; }
ScreenFlow* ScreenFlow::installed() { return g_flow; }

void ScreenFlow::request(ScreenChange row, int level) {
    if (!g_flow) {
        gx::log("screens: screen change %d asked for with no screen changes installed; nothing changes",
                static_cast<int>(row));
        return;
    }
    g_flow->change(row, level);
}
