// Where the host's banner and full-screen advertisements may appear: never for a player who has
// bought anything, and full-screen ones only from the level the switch document names.
#pragma once

namespace ads {

void showBanner();
// Hiding is always passed on: a banner shown before a purchase must still go away.
void hideBanner();
// After winning or losing `level`.
void fullScreenAfter(int level);

}  // namespace ads
