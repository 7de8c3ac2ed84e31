// One cell's object on the board: a coloured piece, a hole, a slope, an outside cell or a hidden
// placeholder, identified by its type code (kind x 100 + colour id).
#pragma once

#include <string>

#include "board/ColourSymbols.h"
#include "board/rules/Pieces.h"
#include "engine/nodes/Sprite.h"

// Contract: `createSprite` sets row, col, type, kind and colorId, loads the kind's picture and
// applies its presentation (scale, anchor, visibility). Every flag starts false. The stored tint
// (`color`, written by setColor(int)) is what linking compares; it does not tint the picture.
class GlimSprite : public gx::Sprite {
public:
    // Piece kinds (the hundreds digit of the type code).
    static constexpr int kOutside = pieces::kOutside;
    static constexpr int kPiece = pieces::kPiece;
    static constexpr int kFramedHole = pieces::kFramedHole;
    static constexpr int kHiddenHole = pieces::kHiddenHole;
    static constexpr int kSlope = pieces::kSlope;
    static constexpr int kMirroredSlope = pieces::kMirroredSlope;
    static constexpr int kPlaceholder = 9;  // this kind and above

    // A new piece for cell (row, col), already autoreleased (the board retains it).
    static GlimSprite* createSprite(int row, int col, int type);

    // Stores the tint of a colour id (ids outside 1-10 store black).
    void setColor(int colorId);
    using gx::Sprite::setColor;
    const gx::Color3B& getColor() const { return color; }

    int getRow() const { return row; }
    int getCol() const { return col; }
    void setRow(int value) { row = value; }
    void setCol(int value) { col = value; }
    // Marks the piece for clearing (or clears the mark).
    void isSelected(bool value) { selected = value; }
    bool isSelected() const { return selected; }

    // Shows another picture and remembers its name (dumps and tests read it).
    void setPicture(const std::string& path);
    const std::string& getPicture() const { return picture; }

    // True for a kind 1 piece that may join a link (not an anchor, poison piece or balloon); the
    // board adds its own conditions (visible, level not passed).
    bool isLinkableKind() const;

    // The colour whose symbol the piece shows over itself now: its own while the colour-blind
    // mode is on and it shows its colour's picture (not a tool bomb's), else 0.
    int symbolColour() const;
    void draw(gx::Renderer& renderer, const gx::Mat4& transform) override;

    int row = 0;
    int col = 0;
    bool dropped = false;
    bool shuffled = false;
    int type = 0;
    int kind = 0;
    int colorId = 0;
    gx::Color3B color{0, 0, 0};
    bool selected = false;
    bool isBomb = false;
    bool isPoison = false;
    bool poisonVisited = false;

    std::string picture;

    GlimSprite() = default;

private:
    void applyKindPresentation();
    ColourSymbol m_symbol;
};
