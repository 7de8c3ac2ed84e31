// One ice cell: a half-transparent sprite over the piece of its cell, broken by three hits.
// It belongs to its cell, not to a piece: pieces fall through it while it stays.
#pragma once

#include <string>

#include "engine/nodes/Sprite.h"

class IceGridSprite : public gx::Sprite {
public:
    static constexpr int kFullDurability = 3;
    static constexpr int kOpacity = 150;

    // A new ice cell for (row, col) in the ice picture of a colour id (0: the plain ice picture),
    // opacity 150, durability 3; autoreleased.
    static IceGridSprite* createSprite(int row, int col, int colorId);

    // Takes the ice picture of a colour id; colour id 0 keeps the current picture.
    void setIceType(int colorId);

    int getRow() const { return row; }
    void setRow(int value) { row = value; }
    int getCol() const { return col; }
    void setCol(int value) { col = value; }
    int getDurability() const { return durability; }
    void setDurability(int value) { durability = value; }
    const std::string& getPicture() const { return picture; }

    int row = 0;
    int col = 0;
    int durability = kFullDurability;
    std::string picture;

    IceGridSprite() = default;
};
