// The generator's work list: each module adds independent jobs that the main program runs on
// a few threads. Also the shared palette, so every module draws in the same colours.
#pragma once

#include "Draw.h"
#include "Output.h"

#include <functional>
#include <string>
#include <vector>

namespace assetgen {

using Job = std::function<void(Output&)>;

void pieceJobs(std::vector<Job>& jobs);      // Images/gameball, Images/grid
void uiJobs(std::vector<Job>& jobs);         // bars, tools, dialogs, buttons, icons
void sceneJobs(std::vector<Job>& jobs);      // cover, boards, map, postcards, handbook
void fontJobs(std::vector<Job>& jobs);       // digit fonts
void soundJobs(std::vector<Job>& jobs);      // music/
void animationJobs(std::vector<Job>& jobs);  // armature exports and particle files
void symbolJobs(std::vector<Job>& jobs);     // Images/colorblind: the colour-blind mode's symbols
void portraitJobs(std::vector<Job>& jobs);   // demo-friends: the sandbox's demo portraits

// The piece tints as the player sees them, by colour id.
struct PieceColour {
    int id;
    const char* name;  // picture base name under Images/gameball and Images/grid
    const char* tick;  // the picture shown once a target of this colour is met
    Rgb tint;
    int r, g, b;
};
const std::vector<PieceColour>& pieceColours();

namespace pal {
inline const Rgb cream = rgb255(255, 251, 242);
inline const Rgb panelRim = rgb255(118, 168, 222);
inline const Rgb panelBand = rgb255(150, 200, 242);
inline const Rgb navy = rgb255(68, 93, 129);
inline const Rgb accent = rgb255(245, 106, 19);
inline const Rgb green = rgb255(112, 196, 84);
inline const Rgb orange = rgb255(255, 163, 52);
inline const Rgb blue = rgb255(86, 156, 230);
inline const Rgb pinkRed = rgb255(238, 96, 120);
inline const Rgb gold = rgb255(255, 204, 50);
inline const Rgb white = rgb255(255, 255, 255);
inline const Rgb ink = rgb255(54, 62, 92);
}  // namespace pal

// Shapes used by several modules.
void drawLeaf(cairo_t* cr, double cx, double cy, double size);
// One colour's symbol (ids 1-10) centred on (cx, cy), `size` across, as the game lays it on a dot.
void drawColourSymbol(cairo_t* cr, int id, double cx, double cy, double size);
void drawStarIcon(cairo_t* cr, double cx, double cy, double r, bool filled);
void drawAnchor(cairo_t* cr, double cx, double cy, double s, Rgb body);
void drawHammer(cairo_t* cr, double cx, double cy, double s);
void drawScissors(cairo_t* cr, double cx, double cy, double s, double opening = 0.38);
void drawWand(cairo_t* cr, double cx, double cy, double s);
void drawBomb(cairo_t* cr, double cx, double cy, double r);
void drawPoison(cairo_t* cr, double cx, double cy, double r);
void drawBalloon(cairo_t* cr, double cx, double cy, double s);
void drawIceBlock(cairo_t* cr, double x, double y, double w, double h, Rgb hint, double alpha);
void drawTick(cairo_t* cr, double cx, double cy, double s);
void drawGirl(cairo_t* cr, double cx, double cy, double s, bool happy);

}  // namespace assetgen
