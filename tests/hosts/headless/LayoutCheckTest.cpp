// The layout check: first on small node trees made to show each kind of fault, then over every
// screen, dialog and panel of the game at three window shapes, with and without colour-blind mode.
#include <gtest/gtest.h>

#include <sstream>

#include "engine/base/Log.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/MenuItem.h"
#include "engine/nodes/NineSliceSprite.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ScrollView.h"
#include "hosts/headless/LayoutCheck.h"
#include "hosts/headless/ScenarioRunner.h"

namespace {

// Each test hangs its nodes under one opaque dark blue layer and then calls kinds(), which checks
// the tree as it stands at that moment. Nodes added afterwards are not judged, so the check comes
// last. The scene is passed to the checker directly and never run by the Director.
class LayoutCheckTree : public ::testing::Test {
protected:
    void SetUp() override {
        gx::setLogEnabled(false);
        gx::FileUtils::getInstance().addSearchPath(GLIM_RESOURCE_DIR);
        auto& director = gx::Director::getInstance();
        director.reset();
        director.setFrameSize(450, 800);
        // The design size has the window's own shape: 450 / 614 and 800 / 1091.5555 both give
        // about 0.733. So no policy crops anything here, and y = 0 in the layer is the window's
        // bottom edge.
        director.setDesignResolutionSize(614, 1091.5555f, gx::ResolutionPolicy::NoBorder);
        scene = gx::Scene::create();
        layer = gx::LayerColor::create({40, 40, 90, 255});
        scene->addChild(layer);
    }
    void TearDown() override {
        gx::Director::getInstance().reset();
        gx::setLogEnabled(true);
    }

    // The position is in the parent's coordinates, the layer's when no parent is given. The
    // default z of 5 draws text above the shared menu (3) and the panels (2); pass a lower one to
    // put it underneath.
    gx::Label* text(const std::string& s, float size, gx::Vec2 at, gx::Node* parent = nullptr, int z = 5) {
        gx::Label* label = gx::Label::createWithTTF(s, "fonts/HAMRFAT.TTF", size);
        label->setPosition(at);
        (parent ? parent : layer)->addChild(label, z);
        return label;
    }
    gx::MenuItem* button(gx::Vec2 at, gx::Size size) {
        auto* item = gx::MenuItem::create();
        item->setContentSize(size);
        // Centres the button on `at`: {307, 400} with size {200, 80} covers x 207 to 407 and y 360
        // to 440.
        item->setAnchorPoint({0.5f, 0.5f});
        item->setPosition(at);
        if (!menu) {
            menu = gx::Menu::create();
            // With the one shared menu at the layer's origin, button positions read as layer
            // coordinates, like those of the texts.
            menu->setPosition({0, 0});
            layer->addChild(menu, 3);
        }
        menu->addChild(item);
        return item;
    }
    std::vector<std::string> kinds() {
        std::vector<std::string> out;
        for (const auto& f : scenario::checkLayout(scene, scene)) out.push_back(f.kind + " " + f.node);
        return out;
    }
    // The kind must open the string, while `what` may stand anywhere in it. A node whose own text
    // contains a kind's word therefore cannot pass for a fault of that kind.
    static bool has(const std::vector<std::string>& faults, const std::string& kind,
                    const std::string& what) {
        for (const std::string& f : faults)
            if (f.rfind(kind, 0) == 0 && f.find(what) != std::string::npos) return true;
        return false;
    }

    gx::Scene* scene = nullptr;
    gx::LayerColor* layer = nullptr;
    gx::Menu* menu = nullptr;
};

TEST_F(LayoutCheckTree, AScreenLaidOutWellHasNoFault) {
    text("LEVEL 3", 44, {307, 900});
    text("Score:", 30, {307, 700});
    button({307, 400}, {200, 80});
    EXPECT_TRUE(kinds().empty()) << ::testing::PrintToString(kinds());
}

TEST_F(LayoutCheckTree, TextOffTheWindowOrOverItsPanelIsCut) {
    text("Robin 12000", 24, {307, 4});  // half below the bottom edge
    auto* panel = gx::NineSliceSprite::create("Images/dialog/startkuang.png", gx::Rect(0, 0, 56, 252),
                                              gx::Rect(20, 0, 16, 252));
    panel->setPreferredSize({200, 120});
    panel->setPosition({307, 600});
    layer->addChild(panel, 2);
    // {100, 60} is the middle of the 200 by 120 panel, so the text is cut for its width and not
    // for a bad position.
    text("An achievement text far wider than its panel", 24, {100, 60}, panel);
    const auto faults = kinds();
    EXPECT_TRUE(has(faults, "cut", "Robin 12000")) << ::testing::PrintToString(faults);
    EXPECT_TRUE(has(faults, "cut", "far wider")) << ::testing::PrintToString(faults);
}

TEST_F(LayoutCheckTree, TextInASeeThroughDialogLayerIsJudgedToo) {
    // The win and lose dialogs are colour layers that start fully transparent; what they hold
    // still draws.
    auto* dialog = gx::LayerColor::create({0, 0, 0, 0});
    layer->addChild(dialog, 10);
    // Placed across the window's bottom edge on purpose: the fault shows that the check went into
    // the transparent layer.
    text("Cut score", 24, {307, 2}, dialog);
    EXPECT_TRUE(has(kinds(), "cut", "Cut score")) << ::testing::PrintToString(kinds());
}

TEST_F(LayoutCheckTree, TextUnderAButtonOrAnotherTextOverlaps) {
    text("Player", 20, {307, 500}, nullptr, 1);  // under the button drawn after it
    // Covers y 485 to 525 and is drawn at z 3, so it hides the text at y 500 with z 1.
    button({307, 505}, {180, 40});
    text("First", 30, {100, 300});
    text("Second", 30, {120, 305});
    const auto faults = kinds();
    EXPECT_TRUE(has(faults, "overlap", "Player")) << ::testing::PrintToString(faults);
    EXPECT_TRUE(has(faults, "overlap", "First")) << ::testing::PrintToString(faults);
}

TEST_F(LayoutCheckTree, ACaptionOnItsButtonIsNoOverlap) {
    auto* item = button({307, 300}, {200, 80});
    // The caption is a child here, so {100, 40} is the middle of the button in its own
    // coordinates. The second pair has the text as a layer child instead; both arrangements must
    // pass.
    text("Rate", 32, {100, 40}, item);
    button({307, 500}, {200, 80});
    text("Next", 32, {307, 500});  // a sibling drawn above the button, inside it
    EXPECT_TRUE(kinds().empty()) << ::testing::PrintToString(kinds());
}

TEST_F(LayoutCheckTree, ButtonsOnEachOtherAndTheirBadgesOverlap) {
    auto* bomb = button({300, 100}, {80, 80});
    auto* badge = gx::Sprite::create("Images/uibg/postcard/tip.png");
    badge->setPosition({80, 80});  // the count badge at the top-right corner, past the button
    bomb->addChild(badge);
    // The badge's middle lies at {340, 140} in the layer. Half its width is added to x, so this
    // button's left edge reaches 20 units inside the badge's right edge, whatever the image's
    // width.
    button(gx::Vec2(340 + badge->getContentSize().width / 2, 140), gx::Size(40, 40));  // "?" on the badge
    EXPECT_TRUE(has(kinds(), "buttons", "MenuItem")) << ::testing::PrintToString(kinds());
}

TEST_F(LayoutCheckTree, TinyTextIsTooSmall) {
    gx::Label* label = text("Postcard 7", 24, {307, 500});
    // 24 * 0.25 leaves 6 design units, about 4.4 window pixels, although the font size itself
    // stays 24. The fault has to come from the scaled size.
    label->setScale(0.25f);
    EXPECT_TRUE(has(kinds(), "small", "Postcard 7")) << ::testing::PrintToString(kinds());
}

TEST_F(LayoutCheckTree, WhiteTextOnLightGreyHasTooLittleContrast) {
    // White on this grey has a relative-luminance contrast of about 1.25 to 1, against about 13.6
    // to 1 on the layer's blue, so neither text is a borderline case.
    auto* grey = gx::LayerColor::create({228, 230, 233, 255}, 300, 100);
    grey->setPosition({100, 450});
    layer->addChild(grey, 1);
    text("Postcard 7", 24, {250, 500});
    text("Fine", 24, {307, 800});  // white on the dark blue layer
    const auto faults = kinds();
    EXPECT_TRUE(has(faults, "contrast", "Postcard 7")) << ::testing::PrintToString(faults);
    EXPECT_FALSE(has(faults, "contrast", "Fine")) << ::testing::PrintToString(faults);
}

TEST_F(LayoutCheckTree, ScrolledTextIsJudgedAcrossItsScrollingOnly) {
    auto* view = gx::ScrollView::create({400, 100});
    view->setDirection(gx::ScrollView::Direction::Horizontal);
    // The strip starts 40 units above the window's bottom, so text crossing its lower edge is cut
    // by the strip and not by the window.
    view->setPosition({100, 40});
    layer->addChild(view, 2);
    auto* content = gx::Layer::create();
    // Content 1200 wide in a view 400 wide scrolls by up to 800, enough to bring the text at x 900
    // into sight. Sideways scrolling cannot help the text at y 0.
    content->setContentSize({1200, 100});
    view->setContainer(content);
    text("Far right", 24, {900, 50}, content);  // scrolled out of sight: fine
    text("Jo 340", 24, {200, 0}, content);      // cut by the strip's bottom edge
    const auto faults = kinds();
    EXPECT_FALSE(has(faults, "cut", "Far right")) << ::testing::PrintToString(faults);
    EXPECT_TRUE(has(faults, "cut", "Jo 340")) << ::testing::PrintToString(faults);
}

// Every screen, dialog and panel, each opened from the game's start by its script lines. A new
// screen is one more row here.
struct ScreenCase {
    const char* name;
    // Follows the screen's name on the `layout` line that ends the script.
    const char* front;
    const char* script;
};

// The included rows are pasted into this initialiser, so each must be a braced ScreenCase followed
// by a comma.
const ScreenCase kScreens[] = {
#include "hosts/headless/LayoutScreens.inc"
};

struct Shape {
    const char* name;
    // Width x height, handed as it is to the script's `launch` command.
    const char* canvas;
};

class LayoutOfEveryScreen : public ::testing::TestWithParam<std::tuple<Shape, bool>> {};

TEST_P(LayoutOfEveryScreen, HasNoFault) {
    gx::setLogEnabled(false);
    const auto& [shape, colourBlind] = GetParam();
    // Every screen gets a script and a launch of its own. EXPECT lets the loop go on after a
    // failure, so one run reports all faulty screens.
    for (const ScreenCase& screen : kScreens) {
        std::string script = std::string("seed 1\nlessons done\nlaunch ") + shape.canvas + "\n";
        // Written out in both cases, so the mode is set by the script and not left to whatever
        // held before.
        script += colourBlind ? "colourblind on\n" : "colourblind off\n";
        script += screen.script;
        // The leading newline closes the row's last script line, which may come without one.
        script += std::string("\nlayout ") + screen.name + " " + screen.front + "\n";
        std::ostringstream out, err;
        EXPECT_EQ(scenario::runScenarioText(script, screen.name, out, err), 0)
            << shape.name << (colourBlind ? ", colour-blind" : "") << ": " << err.str();
    }
    gx::setLogEnabled(true);
}

// Three shapes times two modes make six tests, each walking through all the screens.
INSTANTIATE_TEST_SUITE_P(Shapes, LayoutOfEveryScreen,
                         ::testing::Combine(::testing::Values(Shape{"phone", "450x800"},
                                                              Shape{"tallPhone", "360x800"},
                                                              Shape{"tablet", "600x800"}),
                                            ::testing::Bool()),
                         [](const auto& info) {
                             // Test name suffixes must be unique and hold only letters, digits and
                             // underscores, hence "phone" and "phoneColourBlind" without a hyphen.
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "ColourBlind" : "");
                         });

}  // namespace
