// The colour table of the pieces: one row per colour id with its picture, tint, ice and tick.
// Unknown ids fall back to a default picture; only colour 0 means no picture at all.
#include "board/PieceArt.h"

#include "board/rules/Pieces.h"

namespace pieceart {
namespace {

// Each colour id has one row here, and the four public lookups go through find() to read a single
// column of it. They differ in what they do when no row matches: the picture lookups answer with a
// default, while the tint lookup checks the id before it searches. The strings are literals, so
// callers may keep the pointers and must not free them.
struct ColourArt {
    int id;
    const char* piece;
    gx::Color3B tint;
    const char* ice;
    const char* tick;
};

// The first row with a matching id wins, so a second row for the same id would never be used.
// Poison and balloon have no ice picture of their own and share those of the anchor and colour 1.
const ColourArt kColours[] = {
    {1,
     "Images/gameball/pink2.png",
     {252, 236, 233},
     "Images/grid/pink2.png",
     "Images/gameball/pink2gou.png"},
    {2, "Images/gameball/green.png", {151, 245, 109}, "Images/grid/green.png", "Images/gameball/green1.png"},
    {3,
     "Images/gameball/yellow.png",
     {248, 227, 72},
     "Images/grid/yellow.png",
     "Images/gameball/yellow1.png"},
    {4,
     "Images/gameball/orange.png",
     {253, 139, 33},
     "Images/grid/orange.png",
     "Images/gameball/orange1.png"},
    {5, "Images/gameball/pink.png", {244, 151, 211}, "Images/grid/pink.png", "Images/gameball/pinkgou.png"},
    {6, "Images/gameball/red.png", {239, 90, 105}, "Images/grid/red.png", "Images/gameball/red1.png"},
    {7, "Images/gameball/blue.png", {98, 134, 175}, "Images/grid/blue.png", "Images/gameball/blue1.png"},
    {8,
     "Images/gameball/purple.png",
     {133, 196, 216},
     "Images/grid/purple.png",
     "Images/gameball/purple1.png"},
    {9, "Images/gameball/grey.png", {162, 167, 175}, "Images/grid/grey.png", "Images/gameball/grey1.png"},
    {10,
     "Images/gameball/bluepurple.png",
     {173, 125, 250},
     "Images/grid/bluepurple.png",
     "Images/gameball/bluepurple1.png"},
    {pieces::kAnchor,
     "Images/gameball/anchor.png",
     {0, 0, 0},
     "Images/grid/anchor.png",
     "Images/gameball/anchor1.png"},
    {pieces::kPoison, "Images/gameball/duye.png", {0, 0, 0}, "Images/grid/anchor.png", kPlaceholder},
    {pieces::kBalloon, "Images/gameball/snow.png", {0, 0, 0}, "Images/grid/pink2.png", kPlaceholder},
};

const ColourArt* find(int colorId) {
    for (const ColourArt& art : kColours)
        if (art.id == colorId) return &art;
    return nullptr;
}

}  // namespace

const char* piecePicture(int colorId) {
    // The empty colour is caught before the search; otherwise it would have no row and come back
    // as the placeholder.
    if (colorId == pieces::kEmpty) return nullptr;
    const ColourArt* art = find(colorId);
    return art ? art->piece : kPlaceholder;
}

gx::Color3B pieceTint(int colorId) {
    if (!pieces::isTinted(colorId)) return {0, 0, 0};
    // The result of find() is used without a null test, so every id that isTinted accepts must
    // have a row in the table.
    return find(colorId)->tint;
}

const char* icePicture(int colorId) {
    if (colorId == pieces::kEmpty) return nullptr;
    const ColourArt* art = find(colorId);
    // An unknown colour gets the same ice as colour 1, not the placeholder ball.
    return art ? art->ice : "Images/grid/pink2.png";
}

const char* tickPicture(int colorId) {
    if (colorId == pieces::kEmpty) return nullptr;
    const ColourArt* art = find(colorId);
    return art ? art->tick : kPlaceholder;
}

}  // namespace pieceart
