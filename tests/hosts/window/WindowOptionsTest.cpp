// The desktop application's flags: its own are consumed, everything else reaches the game in
// order, and unusable values are refused with a message instead of a guess.
#include <gtest/gtest.h>

#include <vector>

#include "hosts/window/WindowOptions.h"

namespace gx::desktop {
namespace {

WindowOptions parse(std::vector<const char*> args) {
    args.insert(args.begin(), "glim-desktop");
    return parseWindowOptions(static_cast<int>(args.size()), args.data());
}

TEST(WindowOptionsTest, OwnFlagsAreConsumedAndTheRestPassedOn) {
    WindowOptions o =
        parse({"--level", "3", "--size", "600x1000", "--scenario", "a.txt", "--headless", "--frames", "5"});
    EXPECT_TRUE(o.error.empty());
    EXPECT_EQ(o.width, 600);
    EXPECT_EQ(o.height, 1000);
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frames, 5);
    EXPECT_EQ(o.passThrough,
              (std::vector<std::string>{"glim-desktop", "--level", "3", "--scenario", "a.txt"}));

    WindowOptions defaults = parse({});
    EXPECT_EQ(defaults.width, 450);
    EXPECT_EQ(defaults.height, 800);
    EXPECT_FALSE(defaults.headless);
    EXPECT_EQ(parse({"--screenshot", "shot.png"}).frames, 1);

    WindowOptions recorded = parse({"--record", "play.scn", "--level", "2"});
    EXPECT_TRUE(recorded.error.empty());
    EXPECT_EQ(recorded.record, "play.scn");
    EXPECT_EQ(recorded.passThrough, (std::vector<std::string>{"glim-desktop", "--level", "2"}));
    EXPECT_EQ(parse({"--replay", "play.scn"}).replay, "play.scn");
    // Help and verbose logging are the application's own: the game never sees them.
    const WindowOptions asked = parse({"--verbose", "--level", "2", "--help"});
    EXPECT_TRUE(asked.help);
    EXPECT_TRUE(asked.verbose);
    EXPECT_EQ(asked.passThrough, (std::vector<std::string>{"glim-desktop", "--level", "2"}));
    EXPECT_TRUE(parse({"-h"}).help);
    EXPECT_FALSE(parse({"--level", "2"}).verbose);
}

TEST(WindowOptionsTest, UnusableValuesAreRefused) {
    const std::vector<std::vector<const char*>> bad = {
        {"--size"},
        {"--size", "450"},
        {"--size", "x800"},
        {"--size", "-5x800"},
        {"--size", "450x800x2"},
        {"--size", "4x4"},
        {"--size", "99999x800"},
        {"--frames"},
        {"--frames", "0"},
        {"--frames", "many"},
        {"--frames", "12abc"},
        {"--screenshot"},
        {"--screenshot", "a.png", "--headless"},
        {"--record"},
        {"--replay", ""},
        {"--record", "a.scn", "--headless"},
        {"--replay", "a.scn", "--headless"},
        {"--record", "a.scn", "--replay", "b.scn"},
    };
    for (const auto& args : bad) {
        EXPECT_FALSE(parse(args).error.empty()) << args[0] << (args.size() > 1 ? args[1] : "");
    }
}

}  // namespace
}  // namespace gx::desktop
