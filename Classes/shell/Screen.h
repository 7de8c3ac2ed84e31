// Screen metrics: how the device's pixels map to the design canvas (short side 614, long side at
// least 1024, the device's own aspect ratio) and the scales for full-screen pictures.
#pragma once

#include <memory>

#include "engine/base/Types.h"

// Built once at launch by Screen::init; all arithmetic is single precision so that every device
// gets the same canvas the layouts were drawn for.
class Screen {
public:
    // Builds the metrics for a device of width x height pixels, replaces (and frees) the current
    // Screen, and returns the new one. The game passes landscape = false.
    static Screen* init(float width, float height, bool landscape);
    // The current Screen, or nullptr before the first init.
    static Screen* getCurrentScreen();
    // The current Screen's fit scales (x, y); before the first init (a board built alone in a
    // test), a `window` of design units against the portrait design canvas.
    static gx::Vec2 fitScales(const gx::Size& window);

    static void swap(float& a, float& b);

    Screen(float width, float height, bool landscape);
    virtual ~Screen() = default;

    float getScreenWidth() const { return screenWidth; }
    float getScreenHeight() const { return screenHeight; }
    float getScaledDesignedWidth() const { return scaledDesignedWidth; }
    float getScaledDesignedHeight() const { return scaledDesignedHeight; }
    float getFitScreenScaleX() const { return fitScreenScaleX; }
    float getFitScreenScaleY() const { return fitScreenScaleY; }
    float getBackgroundScale() const { return backgroundScale; }

    // True when the device is relatively wider than the 1024 x 614 design canvas.
    bool isFatterThanDesign() const;

private:
    float screenWidth = 0;
    float screenHeight = 0;
    float scaledDesignedWidth = 0;
    float scaledDesignedHeight = 0;
    float fitScreenScaleX = 0;
    float fitScreenScaleY = 0;
    float backgroundScale = 0;

    static std::unique_ptr<Screen> s_current;
};
