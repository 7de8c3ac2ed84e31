// The frames of framed holes: each hole's picture follows which of its sides open onto other
// framed holes, and inner corners fill the gaps where two open sides meet a closed diagonal.
#include "board/GlimPlayingScene2.h"
#include "board/WallFrames.h"

namespace walls {

const char* framePicture(bool l, bool r, bool u, bool d) {
    // Indexed by L R U D as bits 3..0.
    static const char* const kPictures[16] = {
        "Images/grid/border_1.png",   // 0000
        "Images/grid/border_5.png",   // 000D
        "Images/grid/border_3.png",   // 00U0
        "Images/grid/border_16.png",  // 00UD
        "Images/grid/border_4.png",   // 0R00
        "Images/grid/border_6.png",   // 0R0D
        "Images/grid/border_9.png",   // 0RU0
        "Images/grid/border_11.png",  // 0RUD
        "Images/grid/border_2.png",   // L000
        "Images/grid/border_7.png",   // L00D
        "Images/grid/border_8.png",   // L0U0
        "Images/grid/border_13.png",  // L0UD
        "Images/grid/border_15.png",  // LR00
        "Images/grid/border_12.png",  // LR0D
        "Images/grid/border_10.png",  // LRU0
        "Images/grid/border_14.png",  // LRUD
    };
    return kPictures[(l ? 8 : 0) | (r ? 4 : 0) | (u ? 2 : 0) | (d ? 1 : 0)];
}

std::vector<float> innerCornerRotations(const Neighbours& n) {
    std::vector<float> rotations;
    if (n.left && n.up && !n.upLeft) rotations.push_back(0);
    if (n.right && n.up && !n.upRight) rotations.push_back(90);
    if (n.right && n.down && !n.downRight) rotations.push_back(180);
    if (n.left && n.down && !n.downLeft) rotations.push_back(-90);
    return rotations;
}

}  // namespace walls

void GlimPlayingScene2::initPenetrableGrid() {
    auto framed = [this](int r, int c) {
        const GlimSprite* piece = dotAt(r, c);
        return piece && piece->kind == GlimSprite::kFramedHole;
    };
    for (GlimSprite* piece : dots) {
        if (piece->kind != GlimSprite::kFramedHole) continue;
        const int r = piece->row, c = piece->col;
        walls::Neighbours n;
        n.left = framed(r, c - 1);
        n.right = framed(r, c + 1);
        n.up = framed(r + 1, c);
        n.down = framed(r - 1, c);
        n.upLeft = framed(r + 1, c - 1);
        n.upRight = framed(r + 1, c + 1);
        n.downLeft = framed(r - 1, c - 1);
        n.downRight = framed(r - 1, c + 1);

        const char* frame = walls::framePicture(n.left, n.right, n.up, n.down);
        if (piece->getPicture() != frame) piece->setPicture(frame);

        const gx::Size size = piece->getContentSize();
        for (float rotation : walls::innerCornerRotations(n)) {
            gx::Sprite* corner = gx::Sprite::create(walls::kInnerCornerPicture);
            corner->setPosition(size.width / 2, size.height / 2);
            corner->setRotation(rotation);
            corner->setName(walls::kInnerCornerPicture);
            piece->addChild(corner);
        }
    }
}
