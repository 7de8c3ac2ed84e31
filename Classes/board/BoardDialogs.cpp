// The single slot holding the installed dialogs of the board.
#include "board/BoardDialogs.h"

namespace {
BoardDialogs* g_dialogs = nullptr;
}

void BoardDialogs::install(BoardDialogs* dialogs) { g_dialogs = dialogs; }
BoardDialogs* BoardDialogs::installed() { return g_dialogs; }
