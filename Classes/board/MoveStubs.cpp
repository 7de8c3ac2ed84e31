// Placeholders for the move rules (linking, clearing, gravity, poison spread, post-move check,
// outcome, tools) until their own files replace them; each one is deleted when it is written.
#include "board/GlimPlayingScene2.h"

bool GlimPlayingScene2::applyTool(GlimSprite*) { return false; }
void GlimPlayingScene2::dotEatUpdate(float) {}
