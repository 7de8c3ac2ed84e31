// Screen metrics arithmetic: fit the 1024 x 614 design area inside the device, stretch the canvas
// to the device's aspect ratio, and turn the result to portrait unless asked for landscape.
#include "shell/Screen.h"

// Computes the canvas size and picture scales for one device size and keeps the result as the
// single current Screen. The constructor works with the long side first and turns the values to
// portrait at the end. init replaces the stored object, so pointers obtained earlier become
// invalid.
std::unique_ptr<Screen> Screen::s_current;

namespace {
constexpr float kDesignLong = 1024.0f;
constexpr float kDesignShort = 614.0f;
constexpr float kBackgroundLong = 1136.0f;
constexpr float kBackgroundShort = 768.0f;
// 1024 / 614 rounded to single precision.
constexpr float kDesignAspect = 1.6677524f;
}  // namespace

Screen* Screen::init(float width, float height, bool landscape) {
    s_current = std::make_unique<Screen>(width, height, landscape);
    return s_current.get();
}

Screen* Screen::getCurrentScreen() { return s_current.get(); }

gx::Vec2 Screen::fitScales(const gx::Size& window) {
    if (s_current) return {s_current->fitScreenScaleX, s_current->fitScreenScaleY};
    // Portrait canvas: the width is measured against the short side, 614, and the height against
    // 1024.
    return {window.width / kDesignShort, window.height / kDesignLong};
}

void Screen::swap(float& a, float& b) {
    float t = a;
    a = b;
    b = t;
}

Screen::Screen(float width, float height, bool landscape) {
    float longSide = width;
    float shortSide = height;
    if (width < height) {
        swap(longSide, shortSide);
    }
    screenWidth = longSide;
    screenHeight = shortSide;

    const float sx = longSide * (1.0f / kDesignLong);
    const float sy = shortSide / kDesignShort;
    // The smaller ratio makes the whole design area fit. For 1920 x 1080, sx is 1.875 and sy about
    // 1.759, giving a canvas of about 1091.6 x 614 and fit scales of about 1.066 and 1.
    const float scale = sx < sy ? sx : sy;

    scaledDesignedWidth = longSide / scale;
    scaledDesignedHeight = shortSide / scale;
    fitScreenScaleX = scaledDesignedWidth * (1.0f / kDesignLong);
    fitScreenScaleY = scaledDesignedHeight / kDesignShort;

    const float bx = scaledDesignedWidth / kBackgroundLong;
    const float by = scaledDesignedHeight / kBackgroundShort;
    // The larger ratio makes the picture cover the canvas on both axes, cropping any excess.
    backgroundScale = bx > by ? bx : by;

    // backgroundScale is one factor for both axes, so it needs no swap.
    if (!landscape) {
        swap(screenWidth, screenHeight);
        swap(scaledDesignedWidth, scaledDesignedHeight);
        swap(fitScreenScaleX, fitScreenScaleY);
    }
}

bool Screen::isFatterThanDesign() const {
    // The sides are sorted again because the constructor may have swapped them.
    const float longSide = screenWidth > screenHeight ? screenWidth : screenHeight;
    const float shortSide = screenWidth > screenHeight ? screenHeight : screenWidth;
    return longSide / shortSide < kDesignAspect;
}
