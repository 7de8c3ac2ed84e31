// The pictures and tints of the piece colours: piece pictures, stored tints, ice pictures and the
// tick pictures of completed targets, by colour id.
#pragma once

#include "engine/base/Types.h"

namespace pieceart {

// The picture of a kind 1 piece; nullptr for colour 0 (no picture).
const char* piecePicture(int colorId);
// The stored tint; black outside 1-10.
gx::Color3B pieceTint(int colorId);
// The ice picture of a colour; nullptr for colour 0 (keep the current picture).
const char* icePicture(int colorId);
// The tick picture of a completed piece target; nullptr for colour 0 (keep the picture).
const char* tickPicture(int colorId);

constexpr const char* kPlainIce = "Images/gameball/ice.png";
constexpr const char* kPlainIceTick = "Images/gameball/ice1.png";
constexpr const char* kPlaceholder = "Images/gameball/ball.png";
constexpr const char* kBlackBomb = "Images/gameball/black.png";

}  // namespace pieceart
