// Membership helpers of a poison group: finding a piece in it and taking one out, by pointer,
// without ever touching the piece itself (it may already be off the board).
#include "board/PoisonSource.h"

#include <algorithm>

bool PoisonSource::contains(const GlimSprite* piece) const {
    return std::find(poisonVec.begin(), poisonVec.end(), piece) != poisonVec.end();
}

bool PoisonSource::remove(const GlimSprite* piece) {
    auto it = std::find(poisonVec.begin(), poisonVec.end(), piece);
    if (it == poisonVec.end()) return false;
    poisonVec.erase(it);
    return true;
}
