// A group of poison pieces that touch each other along a side; it may infect one neighbour a move.
// Groups are rebuilt after every move, so a group only lives from one move to the next.
#pragma once

#include <vector>

class GlimSprite;

// The pieces are not owned: the board's `dots` keeps them alive.
class PoisonSource {
public:
    PoisonSource() = default;
    virtual ~PoisonSource() = default;

    std::vector<GlimSprite*>& getPoisonVec() { return poisonVec; }
    const std::vector<GlimSprite*>& getPoisonVec() const { return poisonVec; }
    bool getCanSpread() const { return canSpread; }
    void setCanSpread(bool value) { canSpread = value; }
    bool contains(const GlimSprite* piece) const;
    // Takes a piece out of the group; true when it was in it.
    bool remove(const GlimSprite* piece);

    std::vector<GlimSprite*> poisonVec;
    bool canSpread = true;
};
