// The board's pieces by name: colour ids, kinds (the hundreds digit of a type or cell code), cell
// code families and target types, with the predicates the game, the level compiler and the bot share.
#pragma once

namespace pieces {

// Colour ids (the last two digits of a type code). 1-10 are the tinted colours.
constexpr int kEmpty = 0;
constexpr int kFirstTinted = 1;
constexpr int kLastTinted = 10;
constexpr int kAnchor = 16;
constexpr int kPoison = 17;
constexpr int kBalloon = 19;

// Kinds. On the board a piece is kind 1; the others are cell codes of the stage file that either
// resolve to a kind 1 piece (2, 5, 6, 9) or stay as they are (0, 3, 4, 7, 8).
constexpr int kOutside = 0;
constexpr int kPiece = 1;
constexpr int kRandomIced = 2;
constexpr int kFramedHole = 3;
constexpr int kHiddenHole = 4;
constexpr int kFixed = 5;
constexpr int kFixedIced = 6;
constexpr int kSlope = 7;
constexpr int kMirroredSlope = 8;
constexpr int kPinned = 9;

constexpr int kindOf(int code) { return code / 100; }
constexpr int colourOf(int code) { return code % 100; }
constexpr int typeCode(int kind, int colour) { return kind * 100 + colour; }

// Type and cell codes used by name.
constexpr int kRandomCell = typeCode(kPiece, 1);  // a random colour from the spawn weights
constexpr int kAnchorType = typeCode(kPiece, kAnchor);
constexpr int kPoisonType = typeCode(kPiece, kPoison);

// Target types of the stage file: a colour to collect, and ice (type 6 shows the icon of its id).
constexpr int kTargetCollect = 1;
constexpr int kTargetIce = 2;
constexpr int kTargetIceAs = 6;

constexpr bool isAnchor(int colorId) { return colorId == kAnchor; }
constexpr bool isPoison(int colorId) { return colorId == kPoison; }
constexpr bool isBalloon(int colorId) { return colorId == kBalloon; }
constexpr bool isTinted(int colorId) { return colorId >= kFirstTinted && colorId <= kLastTinted; }
// Anchors, poison pieces and balloons are never linked and never make a pair.
constexpr bool isUnlinkableColour(int colorId) {
    return isAnchor(colorId) || isPoison(colorId) || isBalloon(colorId);
}

// Only kind 1 pieces take part in links, loops, bombs and poison.
constexpr bool canLink(int kind) { return kind == kPiece; }
// A kind 1 piece of a colour that may join a link.
constexpr bool isLinkablePiece(int kind, int colorId) {
    return canLink(kind) && !isUnlinkableColour(colorId);
}
// Nothing falls across an outside cell or a slope: each is a floor for the cells above it.
constexpr bool isBlockingKind(int kind) {
    return kind == kOutside || kind == kSlope || kind == kMirroredSlope;
}
// Holes hold no piece; falling pieces pass through them.
constexpr bool isPenetrableKind(int kind) { return kind == kFramedHole || kind == kHiddenHole; }
// Kinds a reshuffle may exchange (with the board's own conditions on top).
constexpr bool isShuffleKind(int kind) {
    return kind == kPiece || kind == kRandomIced || kind == kFixed || kind == kFixedIced;
}

// Cell code families of the stage file.
constexpr bool isRandomCell(int code) { return kindOf(code) == kPiece || kindOf(code) == kRandomIced; }
constexpr bool isFixedColourCell(int code) {
    return kindOf(code) == kFixed || kindOf(code) == kFixedIced || kindOf(code) == kPinned;
}
// Cells that hold a piece at the start (random or fixed colours).
constexpr bool holdsPiece(int code) { return isRandomCell(code) || isFixedColourCell(code); }
constexpr bool isIcedCell(int code) { return (code >= 200 && code <= 299) || (code >= 600 && code <= 699); }
constexpr bool isPinnedCell(int code) { return code >= 900 && code <= 999; }

constexpr bool isIceTarget(int targetType) { return targetType == kTargetIce || targetType == kTargetIceAs; }

}  // namespace pieces
