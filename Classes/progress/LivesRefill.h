// Buying a full set of lives for leaves: the rule every refill confirmation acknowledges with.
#pragma once

class GameDataSaver;

enum class RefillResult {
    AlreadyFull,   // 5 lives or more: nothing spent
    TooFewLeaves,  // under 50 leaves: nothing spent (the store opens where it exists)
    Bought,        // 50 leaves spent, 5 lives, the countdown back at 1800 s, saved and uploaded
};

constexpr int kRefillPrice = 50;

// `analyticsPrice` is what the purchase is reported at (the map and the restart question report
// 50, the win and lose dialogs 100).
RefillResult buyRefill(GameDataSaver& saver, double analyticsPrice);
