// Placeholders for the power-up tools and their bar until board/Tools.cpp replaces them: no tool
// is ever armed with a target, so touches always go to linking.
#include "board/GlimPlayingScene2.h"

bool GlimPlayingScene2::applyTool(GlimSprite*) { return false; }
void GlimPlayingScene2::dotEatUpdate(float) {}
// The tool bar refreshes its buttons here once it exists.
void GlimPlayingScene2::refreshToolButtons() {}
