// Which frame picture and which inner corners a framed hole gets from its neighbours: pure rules,
// shared by the board and its tests.
#pragma once

#include <vector>

namespace walls {

// Which neighbours of a framed hole are framed holes too (outside the board counts as not).
struct Neighbours {
    bool left = false, right = false, up = false, down = false;
    bool upLeft = false, upRight = false, downLeft = false, downRight = false;
};

// The frame picture for the four orthogonal neighbours.
const char* framePicture(bool left, bool right, bool up, bool down);

constexpr const char* kInnerCornerPicture = "Images/grid/border_17.png";

// Clockwise rotations (degrees) of the inner corners: up-left 0, up-right 90, down-right 180,
// down-left -90, each where both sides are holes and the diagonal between them is not.
std::vector<float> innerCornerRotations(const Neighbours& n);

}  // namespace walls
