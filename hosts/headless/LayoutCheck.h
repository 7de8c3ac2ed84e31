// A check of what a player sees on the running screen, as a screen reviewer would make it: text cut
// off by its panel or the window, text or buttons lying on each other, text too small to read, and
// text too close in colour to what is drawn behind it.
#pragma once

#include <string>
#include <vector>

namespace gx {
class Node;
}

namespace scenario {

struct LayoutFault {
    std::string kind;    // cut, overlap, buttons, small, contrast
    std::string node;    // the node's path from the scene, with the label's text
    std::string detail;  // what is wrong, in design units
};

struct LayoutLimits {
    // The smallest text a player reads without effort on a phone: the drawn font size in design
    // units (the design width of 614 fills a phone about 6.5 cm wide).
    float minTextSize = 15;
    // Luminance contrast of text against what is behind it (1 to 21). The game sets large bold
    // white text on saturated blues and oranges, readable at about 1.5 to 2; below this the text
    // fades into its picture.
    float minContrast = 1.45f;
    // Overlaps and overhangs up to this many design units are anti-aliasing, not a fault.
    float slack = 1.5f;
    // Buttons laid on each other on purpose, by the prefixes of their names: the portrait marker
    // stands on its level's button.
    std::vector<std::pair<std::string, std::string>> stackedButtons = {{"level.", "marker."}};
};

// Checks the nodes drawn under `scene` (the whole running scene). Only the nodes inside `focus`
// (the topmost open dialog, or the scene itself) are judged, but everything drawn is the
// background of the contrast check.
std::vector<LayoutFault> checkLayout(gx::Node* scene, gx::Node* focus, const LayoutLimits& limits = {});

std::string describe(const LayoutFault& fault);

// The check of the running screen, judging the shown node named `front` (a panel in front of the
// screen), else its topmost open dialog when one is open, else all of it: false with every fault
// found, one a line, each naming `screen`.
bool checkScreenLayout(const std::string& screen, const std::string& front, std::string& error);

}  // namespace scenario
