// The single slot holding the screens' panels for the bottom bar.
#include "board/BottomBarPanels.h"

namespace {
BottomBarPanels* g_panels = nullptr;
}

void BottomBarPanels::install(BottomBarPanels* panels) { g_panels = panels; }
BottomBarPanels* BottomBarPanels::installed() { return g_panels; }
