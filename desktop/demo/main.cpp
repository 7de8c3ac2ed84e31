// glim-demo: the engine on its own, without the game: one scene with tinted and rotating sprites,
// a grey sprite, a nine-slice panel, a progress bar, labels of both kinds, shapes, a clipped
// scroller and an image button. Its pictures are made in memory, so it needs no assets (the
// cover and the number font are used when the build has made them). Escape or Backspace quits.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListener.h"
#include "engine/nodes/Application.h"
#include "engine/nodes/ClippingRectangleNode.h"
#include "engine/nodes/DrawNode.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/LabelAtlas.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/NineSliceSprite.h"
#include "engine/nodes/ProgressTimer.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextRasterizer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "hosts/window/HostLoop.h"
#include "hosts/window/WindowOptions.h"

namespace {

using namespace gx;

const char* kFont = "fonts/HAMRFAT.TTF";  // falls back to the system font when not generated yet

// A filled disc with a soft edge and a light spot, white so that tints colour it.
Image ballPicture(int size) {
    Image image;
    image.width = image.height = size;
    // Four bytes a pixel: red, green, blue, alpha. The cast comes first so that the product is
    // computed as size_t.
    image.pixels.resize(static_cast<size_t>(size) * size * 4);
    // One pixel short of half the picture, which leaves room for the soft edge. For size 64 the
    // radius is 31.
    const float r = size / 2.0f - 1;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Measured from pixel centres, hence the 0.5: in a 64-pixel picture x = 0 gives dx =
            // -31.5.
            float dx = x + 0.5f - size / 2.0f, dy = y + 0.5f - size / 2.0f;
            float d = std::sqrt(dx * dx + dy * dy);
            // The edge fades over one pixel. With r = 31, a distance of 30.5 gives 1, 31 gives 0.5
            // and 31.5 gives 0.
            float coverage = std::clamp(r - d + 0.5f, 0.0f, 1.0f);
            // The light spot is centred a third of the radius towards low x and y. Brightness
            // falls from 255 there to 200 at distance r and beyond, so the cast to a byte cannot
            // overflow.
            float shine = std::clamp(1.0f - std::hypot(dx + r / 3, dy + r / 3) / r, 0.0f, 1.0f);
            auto v = static_cast<uint8_t>(200 + 55 * shine);
            uint8_t* p = image.at(x, y);
            p[0] = p[1] = p[2] = v;
            p[3] = static_cast<uint8_t>(coverage * 255);
        }
    return image;
}

// A rounded panel: a dark border, a lighter inside, 12-pixel corners.
Image panelPicture(int size, uint8_t r, uint8_t g, uint8_t b) {
    Image image;
    image.width = image.height = size;
    image.pixels.resize(static_cast<size_t>(size) * size * 4);
    const float radius = 12;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // The nearest point of the inner square that holds the corner centres, 12 to 36 for
            // size 48. The distance to it rounds the corners and leaves the sides straight: pixel
            // (0, 0) is 16.3 away and transparent, pixel (0, 24) is 11.5 away and opaque. The size
            // must be at least 24, or the clamp's bounds would cross.
            float cx = std::clamp(x + 0.5f, radius, size - radius),
                  cy = std::clamp(y + 0.5f, radius, size - radius);
            float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
            float coverage = std::clamp(radius - d + 0.5f, 0.0f, 1.0f);
            // The distance test (over 8) bends the 4-pixel border around the corners, where the
            // straight tests alone would leave it thin.
            bool border = d > radius - 4 || x < 4 || y < 4 || x >= size - 4 || y >= size - 4;
            uint8_t* p = image.at(x, y);
            p[0] = border ? r / 2 : r;
            p[1] = border ? g / 2 : g;
            p[2] = border ? b / 2 : b;
            p[3] = static_cast<uint8_t>(coverage * 255);
        }
    return image;
}

// Digits 0-9 in cells of 18 × 24, like the game's number font.
Image digitsPicture() {
    Image atlas;
    atlas.width = 180;
    atlas.height = 24;
    // Starts fully transparent, so whatever a glyph does not cover stays see-through.
    atlas.pixels.assign(static_cast<size_t>(atlas.width) * atlas.height * 4, 0);
    for (int digit = 0; digit < 10; ++digit) {
        Image glyph = rasterizeText(std::string(1, static_cast<char>('0' + digit)), TextStyle{kFont, 22});
        // Centres the glyph in its cell: a 12-wide glyph for digit 3 starts at 54 + 3 = 57. A
        // glyph larger than its cell gets a negative offset, and the check below cuts it.
        int ox = digit * 18 + (18 - glyph.width) / 2, oy = (24 - glyph.height) / 2;
        for (int y = 0; y < glyph.height; ++y)
            for (int x = 0; x < glyph.width; ++x) {
                int ax = ox + x, ay = oy + y;
                // Keeps a large glyph from spilling into the next digit's cell or writing outside
                // the atlas.
                if (ax < digit * 18 || ax >= digit * 18 + 18 || ay < 0 || ay >= 24) continue;
                uint8_t* p = atlas.at(ax, ay);
                p[0] = 255;
                p[1] = 220;
                p[2] = 90;
                // Only the glyph's alpha is used; the colour is fixed above.
                p[3] = glyph.at(x, y)[3];
            }
    }
    return atlas;
}

// Registers a picture made in memory under a file-like key for the loaders to find.
void addPicture(const std::string& key, const Image& image) {
    // The data only points at the image's pixels, so the image must stay alive until createTexture
    // returns.
    TextureData data{image.width, image.height, image.pixels.data(), false};
    Director& director = Director::getInstance();
    if (Texture2D* texture = director.getRenderer().createTexture(data)) {
        director.getTextureCache()->addTexture(texture, key);
        // Gives up this function's own reference once the cache has the texture.
        texture->release();
    }
}

class DemoApplication : public Application {
public:
    bool applicationDidFinishLaunching() override {
        Director& director = Director::getInstance();
        Size frame = director.getFrameSize();
        // The design width is fixed at 614 and the height follows the frame's shape: a 307 × 600
        // frame gives 614 × 1200. As both have the same proportions, NoBorder has nothing to crop.
        // This must come before buildScene, which lays everything out from the resulting size.
        director.setDesignResolutionSize(614, 614 * frame.height / frame.width, ResolutionPolicy::NoBorder);
        director.setAnimationInterval(1.0 / 60);
        // The pictures are registered before buildScene, whose sprites ask for them by these keys.
        addPicture("demo/ball.png", ballPicture(64));
        addPicture("demo/panel.png", panelPicture(48, 90, 150, 230));
        addPicture("demo/button.png", panelPicture(48, 240, 170, 60));
        addPicture("demo/button-pressed.png", panelPicture(48, 160, 100, 30));
        addPicture("demo/number.png", digitsPicture());
        Scene* scene = Scene::create();
        buildScene(scene);
        director.runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override { Director::getInstance().stopAnimation(); }
    void applicationWillEnterForeground() override { Director::getInstance().startAnimation(); }

private:
    void buildScene(Scene* scene) {
        const Size win = Director::getInstance().getWinSize();
        const float W = win.width, H = win.height;
        scene->addChild(LayerColor::create(Color4B(24, 30, 48, 255)));
        // The game's cover picture, dimmed, when the asset generator has made it.
        if (FileUtils::getInstance().isFileExist("Images/gamebg/cover.jpg")) {
            Sprite* cover = Sprite::create("Images/gamebg/cover.jpg");
            Size size = cover->getContentSize();
            // The larger ratio makes the picture fill the window, with the excess running over two
            // sides. An 800 × 800 picture on 614 × 1200 is scaled by 1.5, not by 0.77.
            cover->setScale(std::max(W / size.width, H / size.height));
            cover->setPosition(W / 2, H / 2);
            cover->setOpacity(70);
            scene->addChild(cover);
        }

        Label* title = Label::createWithTTF("Glim engine demo", kFont, 44);
        title->setPosition(W / 2, H - 60);
        scene->addChild(title);

        // A nine-slice panel behind a row of tinted pieces joined by a link.
        NineSliceSprite* panel =
            NineSliceSprite::create("demo/panel.png", Rect(0, 0, 48, 48), Rect(16, 16, 16, 16));
        // The cut leaves 16-pixel corners, enough to hold the 12-pixel rounding whole, so
        // stretching the panel does not distort it.
        panel->setPreferredSize(Size(W - 30, 200));
        panel->setPosition(W / 2, H - 220);
        scene->addChild(panel);
        const Color3B colours[] = {{255, 120, 170}, {90, 200, 90}, {250, 210, 60},
                                   {250, 140, 40},  {220, 60, 60}, {70, 130, 240}};
        DrawNode* link = DrawNode::create();
        // The z orders put the link above the panel and below the balls, although the balls are
        // added later, in the same loop that draws the link.
        scene->addChild(link, 1);
        for (int i = 0; i < 6; ++i) {
            Sprite* ball = Sprite::create("demo/ball.png");
            ball->setColor(colours[i]);
            // Six balls leave five gaps. At W = 614 they are 98.8 apart, from 60 to 554.
            float x = 60 + i * (W - 120) / 5;
            ball->setPosition(x, H - 220);
            scene->addChild(ball, 2);
            if (i > 0)
                link->drawSegment(Vec2(x - (W - 120) / 5, H - 220), Vec2(x, H - 220), 14,
                                  Color4F(1, 1, 1, 0.8f));
        }

        // A spinning, pulsing, flipped sprite and its grey twin.
        Sprite* spinner = Sprite::create("demo/button.png");
        spinner->setPosition(W / 2 - 120, H / 2 + 60);
        spinner->setScale(1.5f, 0.8f);
        // Each repeat adds one full turn in four seconds, so the spin goes on without a jump.
        spinner->runAction(RepeatForever::create(RotateBy::create(4, 360)));
        scene->addChild(spinner);
        Sprite* grey = Sprite::create("demo/ball.png");
        grey->setColor(Color3B(220, 60, 60));
        grey->setShaderProgram("gray");
        grey->setPosition(W / 2 + 120, H / 2 + 60);
        grey->setScale(1.5f);
        // The second step returns to the starting scale of 1.5, so the loop has no visible seam.
        grey->runAction(RepeatForever::create(
            Sequence::create(ScaleTo::create(0.6f, 1.8f), ScaleTo::create(0.6f, 1.5f))));
        scene->addChild(grey);
        Label* greyCaption = Label::createWithTTF("grey program", kFont, 22);
        greyCaption->setPosition(W / 2 + 120, H / 2 - 10);
        scene->addChild(greyCaption);

        // A progress bar that fills, and a number label counting with it.
        Sprite* barBack = Sprite::create("demo/panel.png");
        // The picture is 48 wide, so this scale makes the bar W - 120 wide. The progress bar below
        // uses the same scale and position and covers it exactly when full.
        barBack->setScale((W - 120) / 48, 0.6f);
        barBack->setOpacity(90);
        barBack->setPosition(W / 2, H / 2 - 90);
        scene->addChild(barBack);
        ProgressTimer* bar = ProgressTimer::create(Sprite::create("demo/button.png"));
        bar->setType(ProgressTimer::Type::Bar);
        // The midpoint at x = 0 and a change rate in x only make the bar grow from its left edge
        // at full height.
        bar->setMidpoint(Vec2(0, 0.5f));
        bar->setBarChangeRate(Vec2(1, 0));
        bar->setScale((W - 120) / 48, 0.6f);
        bar->setPosition(W / 2, H / 2 - 90);
        // Fills in three seconds, stays full for half a second, then starts again from 0.
        bar->runAction(RepeatForever::create(
            Sequence::create(ProgressFromTo::create(3, 0, 100), DelayTime::create(0.5f))));
        scene->addChild(bar);
        const char* digits =
            FileUtils::getInstance().isFileExist("fonts/number.png") ? "fonts/number.png" : "demo/number.png";
        // Cells are 18 × 24 and the first one is '0', so either picture must hold its digits in
        // that layout. Whole percentages need no other characters.
        LabelAtlas* percent = LabelAtlas::create("0", digits, 18, 24, '0');
        percent->setPosition(W / 2 - 20, H / 2 - 140);
        // The callback holds plain pointers. It is scheduled on the label itself, and the bar is a
        // child of the same scene, so both must stay there while it runs.
        percent->schedule(
            [bar, percent](float) {
                // The cast drops the fraction: 99.9 shows as 99, and 100 appears only when the bar
                // is full.
                percent->setString(std::to_string(static_cast<int>(bar->getPercentage())));
            },
            "percent");
        scene->addChild(percent);

        // A clipped strip that scrolls pieces past its edges.
        ClippingRectangleNode* clip = ClippingRectangleNode::create(Rect(0, 0, W - 120, 90));
        clip->setPosition(60, H / 2 - 280);
        scene->addChild(clip);
        DrawNode* frame = DrawNode::create();
        // The outline lies 2 units outside the clip on each side. The temporary vector lives until
        // the end of this statement, long enough for the call that reads its points.
        frame->drawPolygon(
            std::vector<Vec2>{
                {58, H / 2 - 282}, {W - 58, H / 2 - 282}, {W - 58, H / 2 - 188}, {58, H / 2 - 188}}
                .data(),
            4, Color4F(0, 0, 0, 0.3f), 3, Color4F(1, 1, 1, 0.6f));
        scene->addChild(frame);
        Node* strip = Node::create();
        for (int i = 0; i < 12; ++i) {
            Sprite* piece = Sprite::create("demo/ball.png");
            piece->setColor(colours[i % 6]);
            piece->setPosition(i * 80.0f, 45);
            strip->addChild(piece);
        }
        // 480 is six gaps of 80, one full round of the colours. The way back undoes the shift, so
        // the strip does not drift over many repeats.
        strip->runAction(RepeatForever::create(
            Sequence::create(MoveBy::create(3, Vec2(-480, 0)), MoveBy::create(3, Vec2(480, 0)))));
        clip->addChild(strip);

        // An image button that counts its presses.
        Label* pressed = Label::createWithTTF("Tap the button\n(Esc quits)", kFont, 26, Size::zero(),
                                              TextHAlignment::Center);
        pressed->setPosition(W / 2, 90);
        scene->addChild(pressed);
        // The callback captures the label and this application, so both must outlive any press of
        // the button.
        auto* button =
            MenuItemImage::create("demo/button.png", "demo/button-pressed.png", [pressed, this](Ref*) {
                ++m_presses;
                pressed->setString("Pressed " + std::to_string(m_presses) +
                                   (m_presses == 1 ? " time" : " times"));
            });
        button->setScale(3.0f, 1.2f);
        Label* buttonText = Label::createWithTTF("PLAY", kFont, 24);
        // A child inherits its parent's scale, so the inverse factors cancel the button's 3 and
        // 1.2 and the text keeps its proportions.
        buttonText->setScale(1 / 3.0f, 1 / 1.2f);
        // The middle of the 48 × 48 picture, in the button's coordinates before scaling.
        buttonText->setPosition(24, 24);
        button->addChild(buttonText, 1);
        Menu* menu = Menu::create(button);
        menu->setPosition(W / 2, 190);
        scene->addChild(menu);

        auto* keys = EventListenerKeyboard::create();
        // Acts on release, so holding the key down does not quit.
        keys->onKeyReleased = [](KeyCode key, Event*) {
            if (key == KeyCode::Back) Director::getInstance().end();
        };
        // Tied to the scene, so the listener is active only while that scene is running.
        Director::getInstance().getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, scene);
    }

    int m_presses = 0;
};

Application* createDemo(int, char**) { return new DemoApplication(); }

}  // namespace

// glim-demo [--size WxH] [--headless] [--screenshot FILE --frames N]: the same window flags as
// glim-desktop; the resource path is the build's, for the optional pictures.
int main(int argc, char** argv) {
    gx::desktop::WindowOptions options = gx::desktop::parseWindowOptions(argc, argv);
    if (!options.error.empty()) {
        std::fprintf(stderr, "glim-demo: %s\n", options.error.c_str());
        return 2;
    }
    // A variable that is set but empty counts as unset, and the folder built into the program is
    // used. The path is added before the run starts, because the application looks for its
    // optional files while launching.
    const char* env = std::getenv("GLIM_RESOURCE_DIR");
    std::string folder = env && *env ? env : GLIM_RESOURCE_DIR;
    if (!folder.empty() && folder.back() != '/') folder += '/';
    gx::FileUtils::getInstance().addSearchPath(folder);
    return options.headless ? gx::desktop::runHeadless(options, createDemo)
                            : gx::desktop::runWindowed(options, createDemo);
}
