// Screen metrics: the device table, the square device, orientation and replacing the current
// Screen.
#include <gtest/gtest.h>

#include "shell/Screen.h"

namespace {

// One row of the table: the device size in pixels, followed by the portrait metrics expected for
// it. The canvas sizes are in design units, not pixels.
struct DeviceCase {
    float width, height;
    float canvasWidth, canvasHeight;
    float fitX, fitY;
    float background;
    bool fatter;
};

class ScreenTable : public ::testing::TestWithParam<DeviceCase> {};

TEST_P(ScreenTable, PortraitMetricsMatchTheDeviceTable) {
    const DeviceCase& d = GetParam();
    // The metrics are reached through one current Screen, so the returned pointer must be the one
    // getCurrentScreen gives out.
    Screen* screen = Screen::init(d.width, d.height, false);
    ASSERT_EQ(screen, Screen::getCurrentScreen());
    // In portrait the shorter side is the width, in whichever order the two sides were passed.
    EXPECT_FLOAT_EQ(screen->getScreenWidth(), d.width < d.height ? d.width : d.height);
    EXPECT_FLOAT_EQ(screen->getScreenHeight(), d.width < d.height ? d.height : d.width);
    EXPECT_NEAR(screen->getScaledDesignedWidth(), d.canvasWidth, 1e-3);
    EXPECT_NEAR(screen->getScaledDesignedHeight(), d.canvasHeight, 1e-3);
    EXPECT_NEAR(screen->getFitScreenScaleX(), d.fitX, 5e-4);
    EXPECT_NEAR(screen->getFitScreenScaleY(), d.fitY, 5e-4);
    EXPECT_NEAR(screen->getBackgroundScale(), d.background, 5e-5);
    EXPECT_EQ(screen->isFatterThanDesign(), d.fatter);
}

// The smaller of width / 614 and height / 1024 sets the scale. For 720 x 1280 that is 720 / 614,
// so the canvas height is 1280 * 614 / 720 = 1091.5555 and fitY is 1091.5555 / 1024 = 1.066. For
// 480 x 800 it is 800 / 1024, so the width is 480 * 1024 / 800 = 614.4 and fitX is 614.4 / 614 =
// 1.0007. The last column is true where the height sets the scale; a 614 x 1024 device ties and
// counts as false.
INSTANTIATE_TEST_SUITE_P(
    Devices, ScreenTable,
    ::testing::Values(DeviceCase{720, 1280, 614, 1091.5555f, 1.0f, 1.0660f, 0.9609f, false},
                      DeviceCase{1080, 1920, 614, 1091.5555f, 1.0f, 1.0660f, 0.9609f, false},
                      DeviceCase{768, 1024, 768, 1024, 1.2508f, 1.0f, 1.0f, true},
                      DeviceCase{480, 800, 614.4f, 1024, 1.0007f, 1.0f, 0.9014f, true},
                      DeviceCase{614, 1024, 614, 1024, 1.0f, 1.0f, 0.9014f, false},
                      // Square: s = sx, a 1024 x 1024 canvas either way round.
                      DeviceCase{900, 900, 1024, 1024, 1024.0f / 614.0f, 1.0f, 1024.0f / 768.0f, true}));

TEST(Screen, TheDesignSideOfTheCanvasIsExact) {
    // The side that fixes the scale comes out as the design size itself, with no rounding drift,
    // so layouts against 614 or 1024 line up to the unit.
    EXPECT_EQ(Screen::init(720, 1280, false)->getScaledDesignedWidth(), 614.0f);
    EXPECT_EQ(Screen::init(480, 800, false)->getScaledDesignedHeight(), 1024.0f);
    EXPECT_EQ(Screen::init(900, 900, false)->getScaledDesignedWidth(), 1024.0f);
    EXPECT_EQ(Screen::init(900, 900, false)->getScaledDesignedHeight(), 1024.0f);
}

TEST(Screen, LandscapeKeepsTheLongSideAcrossAndTheSameBackgroundScale) {
    // The device is passed short side first, so the landscape flag alone has to put 1280 across.
    // The canvas and the fit scales swap axes with it: fitX is now 1091.5555 / 1024 and fitY is
    // 614 / 614.
    Screen* landscape = Screen::init(720, 1280, true);
    EXPECT_FLOAT_EQ(landscape->getScreenWidth(), 1280);
    EXPECT_FLOAT_EQ(landscape->getScreenHeight(), 720);
    EXPECT_NEAR(landscape->getScaledDesignedWidth(), 1091.5555f, 1e-3);
    EXPECT_FLOAT_EQ(landscape->getScaledDesignedHeight(), 614);
    EXPECT_NEAR(landscape->getFitScreenScaleX(), 1.066f, 5e-4);
    EXPECT_FLOAT_EQ(landscape->getFitScreenScaleY(), 1.0f);
    const float background = landscape->getBackgroundScale();
    // The device given in landscape order gives the same metrics.
    EXPECT_FLOAT_EQ(Screen::init(1280, 720, true)->getScaledDesignedWidth(),
                    landscape->getScaledDesignedWidth());
    // Compared exactly, with no tolerance: turning the device must not change the background scale
    // at all.
    EXPECT_EQ(Screen::init(720, 1280, false)->getBackgroundScale(), background);
}

TEST(Screen, ASecondInitReplacesTheFirst) {
    Screen::init(720, 1280, false);
    // The second device has another shape, so stale metrics would show up as a width of 614
    // instead of 768.
    Screen* second = Screen::init(768, 1024, false);
    EXPECT_EQ(Screen::getCurrentScreen(), second);
    EXPECT_FLOAT_EQ(Screen::getCurrentScreen()->getScaledDesignedWidth(), 768);
}

TEST(Screen, SwapExchangesTwoFloats) {
    float a = 1.5f, b = -2.0f;
    // Both values are exact in binary, so plain equality is enough.
    Screen::swap(a, b);
    EXPECT_EQ(a, -2.0f);
    EXPECT_EQ(b, 1.5f);
}

}  // namespace
