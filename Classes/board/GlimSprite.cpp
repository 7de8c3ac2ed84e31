// Building a piece from its type code: the kind's picture and presentation, the colour's tint.
// Codes that fit no kind become hidden placeholders, so a damaged stage file cannot show garbage.
#include "board/GlimSprite.h"

#include "board/PieceArt.h"
#include "engine/fx/ParticleSystem.h"

namespace {
// A type code is split into a kind and a colour id, and the kind then picks the picture, size,
// scale and visibility in one switch. The picture's name is stored beside the texture, because
// each draw compares it with the colour's own picture to decide whether a symbol goes on top.
constexpr const char* kOutsidePicture = "Images/grid/outgrid.png";
constexpr const char* kHolePicture = "Images/grid/border_14.png";
constexpr const char* kSlopePicture = "Images/gameball/sanjiao.png";
constexpr const char* kPoisonParticles = "Effects/particlepoison.plist";
}  // namespace

GlimSprite* GlimSprite::createSprite(int row, int col, int type) {
    GlimSprite* sprite = gx::createNode<GlimSprite>();
    if (!sprite) return nullptr;
    sprite->row = row;
    sprite->col = col;
    sprite->type = type;
    sprite->kind = pieces::kindOf(type);
    sprite->colorId = pieces::colourOf(type);
    // Must come after the assignments above, since it reads kind and colorId. With kind x 100 +
    // colour id, type 103 arrives here as kind 1, colour 3.
    sprite->applyKindPresentation();
    return sprite;
}

void GlimSprite::applyKindPresentation() {
    switch (kind) {
        case kOutside:
            setPicture(kOutsidePicture);
            setContentSize({50, 50});
            setScale(0.75f);
            setAnchorPoint({1, 1});
            break;
        case kPiece:
            if (const char* path = pieceart::piecePicture(colorId)) {
                setPicture(path);
            } else {
                // An empty cell: nothing to show and nothing to touch.
                setVisible(false);
            }
            setColor(colorId);
            if (pieces::isPoison(colorId)) {
                isPoison = true;
                gx::ParticleSystem* glow = gx::ParticleSystem::create(kPoisonParticles);
                // Half the content size is the picture's centre in local coordinates, so this has
                // to follow setPicture. The z order of -1 puts the glow behind the piece.
                glow->setPosition(getContentSize().width / 2, getContentSize().height / 2);
                addChild(glow, -1);
            }
            if (pieces::isBalloon(colorId)) setScale(0.8f);
            break;
        case kFramedHole:
            setPicture(kHolePicture);
            setScale(1.875f);
            break;
        case kHiddenHole:
            setPicture(kOutsidePicture);
            setOpacity(0);
            setScale(0.75f);
            setContentSize({50, 50});
            break;
        case kSlope:
        case kMirroredSlope:
            setPicture(kSlopePicture);
            setScale(1.8f);
            // Both slopes share one picture; only the mirrored kind flips it.
            setFlippedX(kind == kMirroredSlope);
            break;
        default:
            // Placeholders (kind 9 and above, and codes that fit no kind).
            setPicture(pieceart::kPlaceholder);
            setVisible(false);
            break;
    }
}

void GlimSprite::setColor(int id) { color = pieceart::pieceTint(id); }

void GlimSprite::setPicture(const std::string& path) {
    // symbolColour relies on this name, so a texture changed without it would leave the symbol
    // decision stale.
    picture = path;
    setTexture(path);
}

bool GlimSprite::isLinkableKind() const { return pieces::isLinkablePiece(kind, colorId); }

int GlimSprite::symbolColour() const {
    if (kind != kPiece || !pieces::isTinted(colorId) || !colourblind::enabled()) return 0;
    const char* own = pieceart::piecePicture(colorId);
    // Compares the text of the paths, not the pointers. A colour without a picture gives 0, and so
    // does a piece that has been given another picture.
    return own && picture == own ? colorId : 0;
}

void GlimSprite::draw(gx::Renderer& renderer, const gx::Mat4& transform) {
    // The sprite is drawn first so that the symbol lands over it.
    gx::Sprite::draw(renderer, transform);
    m_symbol.draw(renderer, transform, *this, symbolColour());
}
