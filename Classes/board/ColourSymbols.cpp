// The colour-blind switch in the save record, the symbol pictures by colour, and drawing a symbol
// over a piece or an icon.
#include "board/ColourSymbols.h"

#include <algorithm>

#include "board/rules/Pieces.h"
#include "engine/scene/Node.h"
#include "progress/GameDataSaver.h"

namespace colourblind {

// Puts a colour's symbol on top of a picture while the colour-blind switch in the save record is
// on. At each draw SymbolSprite paints itself, asks symbolColour for a colour (0 when the mode is
// off or the colour has no symbol) and hands it to its ColourSymbol. That one keeps a single
// symbol sprite, fits it to the host's box and draws it with the host's transform.
bool enabled() { return GameDataSaver::getInstance()->getColorBlind(); }

void setEnabled(bool on) {
    GameDataSaver* saver = GameDataSaver::getInstance();
    saver->setColorBlind(on);
    saver->saveData();
}

const char* symbolPicture(int colorId) {
    static const char* const kPictures[] = {
        "Images/colorblind/symbol-1.png",  "Images/colorblind/symbol-2.png", "Images/colorblind/symbol-3.png",
        "Images/colorblind/symbol-4.png",  "Images/colorblind/symbol-5.png", "Images/colorblind/symbol-6.png",
        "Images/colorblind/symbol-7.png",  "Images/colorblind/symbol-8.png", "Images/colorblind/symbol-9.png",
        "Images/colorblind/symbol-10.png",
    };
    // This check keeps the index below inside the table. Colour 3, with the tinted colours
    // starting at 1, reads entry 2, symbol-3.
    if (!pieces::isTinted(colorId)) return nullptr;
    return kPictures[colorId - pieces::kFirstTinted];
}

}  // namespace colourblind

void ColourSymbol::draw(gx::Renderer& renderer, const gx::Mat4& transform, const gx::Node& host,
                        int colorId) {
    if (colorId == 0) return;
    // The sprite is kept from frame to frame and made anew only when the colour changes.
    if (!m_sprite || colorId != m_colorId) {
        const char* picture = colourblind::symbolPicture(colorId);
        if (!picture) return;
        m_sprite = gx::Sprite::create(picture);
        m_colorId = colorId;
    }
    // The smaller ratio wins, so the symbol keeps its shape: a 100x50 symbol on an 80x80 host gets
    // min(0.8, 1.6) = 0.8.
    const gx::Size box = host.getContentSize();
    const gx::Size own = m_sprite->getContentSize();
    if (own.width <= 0 || own.height <= 0) return;
    // The symbol fills the host's picture: pieces and icons are drawn the size of the symbol.
    m_sprite->setScale(std::min(box.width / own.width, box.height / own.height));
    m_sprite->setPosition(box.width / 2, box.height / 2);
    // The symbol is not a child of the host, so the host's opacity has to be copied at each draw.
    m_sprite->setOpacity(host.getDisplayedOpacity());
    m_sprite->visit(renderer, transform);
}

SymbolSprite* SymbolSprite::create(const char* picture, int colorId) {
    SymbolSprite* sprite = gx::createNode<SymbolSprite>();
    if (!sprite) return nullptr;
    if (picture) sprite->setTexture(picture);
    sprite->colorId = colorId;
    return sprite;
}

int SymbolSprite::symbolColour() const {
    return colourblind::enabled() && pieces::isTinted(colorId) ? colorId : 0;
}

void SymbolSprite::draw(gx::Renderer& renderer, const gx::Mat4& transform) {
    gx::Sprite::draw(renderer, transform);
    m_symbol.draw(renderer, transform, *this, symbolColour());
}
