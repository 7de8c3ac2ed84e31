// One vertical edge of a closed loop, between two of its corner pieces; the inside test of the
// loop counts these edges to the right of a piece.
#pragma once

class GlimSprite;

class PloygonEdge {
public:
    PloygonEdge(GlimSprite* first, GlimSprite* second) : m_first(first), m_second(second) {}

    GlimSprite* getFirstVertex() const { return m_first; }
    GlimSprite* getSecondVertex() const { return m_second; }
    void setFirstVertex(GlimSprite* vertex) { m_first = vertex; }
    void setSecondVertex(GlimSprite* vertex) { m_second = vertex; }

private:
    // Neither vertex is owned: the pieces belong to the board.
    GlimSprite* m_first;
    GlimSprite* m_second;
};
