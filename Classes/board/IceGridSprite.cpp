// Ice cells: their picture by the colour of the piece under them, opacity and durability.
// The picture is only reloaded when the colour under the ice really changed.
#include "board/IceGridSprite.h"

#include "board/PieceArt.h"

IceGridSprite* IceGridSprite::createSprite(int row, int col, int colorId) {
    IceGridSprite* ice = gx::createNode<IceGridSprite>();
    if (!ice) return nullptr;
    ice->row = row;
    ice->col = col;
    const char* path = pieceart::icePicture(colorId);
    ice->picture = path ? path : pieceart::kPlainIce;
    ice->setTexture(ice->picture);
    ice->setOpacity(kOpacity);
    ice->durability = kFullDurability;
    return ice;
}

void IceGridSprite::setIceType(int colorId) {
    const char* path = pieceart::icePicture(colorId);
    if (!path || picture == path) return;
    picture = path;
    setTexture(picture);
}
