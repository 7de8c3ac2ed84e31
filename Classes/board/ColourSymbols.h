// The colour-blind mode: with the save record's switch on, every piece of a tinted colour, every
// target icon of one and the link's frame show that colour's own symbol, so that no colour is
// told by its hue alone. Pieces and icons look at the switch each time they draw, so flipping it
// shows at the next frame without rebuilding anything.
#pragma once

#include "engine/base/RefPtr.h"
#include "engine/base/Types.h"
#include "engine/nodes/Sprite.h"

namespace gx {
class Node;
}

namespace colourblind {

// Whether the save record has the mode on.
bool enabled();
// The switch the settings panels show: stores the mode in the save record and saves it.
void setEnabled(bool on);
// The symbol picture of a tinted colour (1-10); nullptr for any other colour id.
const char* symbolPicture(int colorId);

}  // namespace colourblind

// Draws a colour's symbol over the content rectangle of the node drawing it, at that node's
// opacity: the node's own draw() calls it after drawing itself.
class ColourSymbol {
public:
    // `colorId` 0 draws nothing.
    void draw(gx::Renderer& renderer, const gx::Mat4& transform, const gx::Node& host, int colorId);
    // The colour whose symbol was drawn last (0: none yet).
    int shownColour() const { return m_colorId; }

private:
    gx::RefPtr<gx::Sprite> m_sprite;
    int m_colorId = 0;
};

// A picture that shows a colour's symbol over itself while the mode is on (the head-up bar's
// target icons).
class SymbolSprite : public gx::Sprite {
public:
    // `colorId` outside 1-10 never shows a symbol.
    static SymbolSprite* create(const char* picture, int colorId);
    void draw(gx::Renderer& renderer, const gx::Mat4& transform) override;
    // The colour whose symbol it shows now (0: none).
    int symbolColour() const;

    int colorId = 0;

private:
    ColourSymbol m_symbol;
};
