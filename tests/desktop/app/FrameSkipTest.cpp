// Skipping unchanged frames changes nothing the window shows: the recording sample played back
// in a window twice, drawing every frame and drawing only the frames that changed, shows the same
// picture after every frame, while the second run draws fewer of them.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <sstream>
#include <vector>

#include "desktop/app/WindowReplay.h"
#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "engine/render/gl/GLRenderer.h"
#include "hosts/window/WindowOptions.h"

namespace {

uint64_t fingerprint(const gx::Image& image) {
    uint64_t h = 1469598103934665603ull;  // FNV-1a over the size and every byte
    auto mix = [&h](uint8_t b) { h = (h ^ b) * 1099511628211ull; };
    for (int v : {image.width, image.height})
        for (int k = 0; k < 4; ++k) mix(static_cast<uint8_t>(v >> (8 * k)));
    for (uint8_t b : image.pixels) mix(b);
    return h;
}

struct Shown {
    std::vector<uint64_t> frames;  // what the window shows after each frame
    int drawn = 0;
};

Shown replay(bool skipUnchanged) {
    const std::string sample = std::string(GLIM_SOURCE_DIR) + "/protocol/samples/recording.scn";
    const char* argv[] = {"glim-desktop", "--size", "225x400", "--replay", sample.c_str()};
    const gx::desktop::WindowOptions options = gx::desktop::parseWindowOptions(5, argv);
    Shown shown;
    uint64_t showing = 0;
    desktop::ReplayHooks hooks;
    hooks.hidden = true;
    hooks.paced = false;
    hooks.skipUnchangedFrames = skipUnchanged;
    std::ostringstream dumps;
    hooks.dumps = &dumps;
    hooks.afterFrame = [&](bool drawn, gx::gl::GLRenderer& renderer) {
        if (drawn) {
            showing = fingerprint(renderer.readFrame());
            ++shown.drawn;
        }
        shown.frames.push_back(showing);
    };
    EXPECT_EQ(desktop::replayInWindow(options, hooks), 0);
    return shown;
}

TEST(FrameSkip, SkippingUnchangedFramesShowsTheSamePictureAfterEveryFrame) {
    gx::setLogEnabled(false);
    const Shown every = replay(false);
    const Shown changed = replay(true);
    ASSERT_GT(every.frames.size(), 100u);
    ASSERT_EQ(changed.frames.size(), every.frames.size());
    EXPECT_EQ(every.drawn, static_cast<int>(every.frames.size()));
    for (size_t i = 0; i < every.frames.size(); ++i)
        ASSERT_EQ(changed.frames[i], every.frames[i]) << "frame " << i;
    // The board at rest (before the drop, in the moments between gestures) is drawn once.
    EXPECT_LT(changed.drawn, every.drawn);
    gx::setLogEnabled(true);
}

}  // namespace
