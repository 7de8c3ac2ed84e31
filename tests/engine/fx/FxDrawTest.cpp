// Effects and widgets drawn by the OpenGL renderer into an offscreen target: the scroll view's
// clip, snowflakes and an armature's bones land where they should. Writes the frame to
// $GLIM_FX_SCREENSHOT when set, for looking at.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>

#include "FxFixture.h"
#include "engine/fx/Armature.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/ShaderCache.h"
#include "engine/render/TextureCache.h"
#include "engine/render/gl/GLRenderTarget.h"
#include "engine/render/gl/GLRenderer.h"
#include "engine/render/gl/GLWindow.h"
#include "engine/scene/Layer.h"
#include "engine/ui/ScrollView.h"

namespace gx::test {
namespace {

// Draws small scenes with the OpenGL renderer and judges them by the pixels read back. The fixture
// opens a window for the context, binds an offscreen target and hands its renderer to the
// Director; a test then builds a scene, lets virtual time pass, draws one more frame into m_frame
// and samples that copy. Frame and design size are both kSize, so one design unit is one pixel.
// Teardown empties the caches that hold GPU objects before the renderer is destroyed.
constexpr int kSize = 320;

class FxDrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        setLogEnabled(false);
        std::string pattern = (std::filesystem::temp_directory_path() / "glim-fxgl-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so it needs a writable string and not a
        // literal.
        m_folder = std::string(mkdtemp(pattern.data())) + "/";
        // OpenGL calls need a current context, so the window comes before the target and the
        // renderer.
        ASSERT_TRUE(m_window.create("glim fx test", kSize, kSize, true, false));
        ASSERT_TRUE(m_target.create(kSize, kSize));
        m_renderer = std::make_unique<gl::GLRenderer>();
        ASSERT_TRUE(m_renderer->init());
        Director& d = Director::getInstance();
        d.reset();
        d.setFrameSize(kSize, kSize);
        d.setDesignResolutionSize(kSize, kSize, ResolutionPolicy::ExactFit);
        // The Director gets a raw pointer while the fixture keeps ownership, so TearDown has to
        // set it to null before the renderer is reset.
        d.setRenderer(m_renderer.get());
        m_target.bind();
        m_clock.install();
    }
    void TearDown() override {
        ArmatureDataManager::getInstance().clear();
        Director::getInstance().reset();
        SpriteFrameCache::getInstance().removeAllSpriteFrames();
        // Programs and textures are GL objects and can only be deleted while the context lives, so
        // both caches are emptied here and not left to static destruction.
        ShaderCache::getInstance().releasePrograms();
        Director::getInstance().getTextureCache()->removeAllTextures();
        Director::getInstance().setRenderer(nullptr);
        m_renderer.reset();
        gl::GLRenderTarget::bindDefault();
        m_clock.uninstall();
        std::filesystem::remove_all(m_folder);
        setLogEnabled(true);
    }
    // Writes a PNG of one colour and returns its full path. With disc set, only the ellipse that
    // touches the picture's edges is filled and the rest stays transparent.
    std::string picture(const std::string& name, int w, int h, bool disc, Color4B c) {
        Image image;
        image.width = w;
        image.height = h;
        image.pixels.assign(static_cast<size_t>(w) * h * 4, 0);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                // Pixel centres are scaled to the range -0.5 to 0.5, which makes the squared
                // radius 0.25. In a 16 x 16 disc the corner pixel has dx = dy = -0.46875, a sum of
                // about 0.44, and is left out.
                float dx = (x + 0.5f) / w - 0.5f, dy = (y + 0.5f) / h - 0.5f;
                if (disc && dx * dx + dy * dy > 0.25f) continue;
                uint8_t* p = image.at(x, y);
                p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
            }
        }
        writePng(image, m_folder + name);
        return m_folder + name;
    }
    void write(const std::string& name, const std::string& text) { std::ofstream(m_folder + name) << text; }
    // Pixel at design coordinates (y up) of the frame just drawn.
    Color4B pixel(int x, int y) const {
        // Image rows run from the top down, so design y = 0 is row 319 of a 320 high frame.
        // Callers keep x and y within 0 to 319.
        const uint8_t* p = m_frame.at(x, m_frame.height - 1 - y);
        return {p[0], p[1], p[2], p[3]};
    }
    // Steps the clock by one frame to get the scene drawn, then copies the result. The pixel
    // method reads that copy, so it shows nothing newer than the last call of this one.
    void drawFrame() {
        m_clock.runFrames(1);
        m_frame = m_renderer->readFrame();
        if (const char* out = std::getenv("GLIM_FX_SCREENSHOT")) writePng(m_frame, out);
    }

    // Members are destroyed in reverse order, so the window, declared first, outlives the target
    // and the renderer that need its context.
    gl::GLWindow m_window;
    gl::GLRenderTarget m_target;
    std::unique_ptr<gl::GLRenderer> m_renderer;
    VirtualClock m_clock;
    std::string m_folder;
    Image m_frame;
};

TEST_F(FxDrawTest, ScrollClipSnowAndArmatureLandWhereTheyShould) {
    Scene* scene = Scene::create();
    Director::getInstance().runWithScene(scene);

    // A scroll view 120 x 120 at (10, 10) over a 120 x 600 red column: nothing red above y = 130.
    ScrollView* view = ScrollView::create({120, 120});
    LayerColor* column = LayerColor::create(Color4B(220, 30, 30, 255), 120, 600);
    view->setContainer(column);
    view->setPosition(10, 10);
    scene->addChild(view);

    // An armature: a green 40 x 40 star centred at (240, 60), a blue spark 40 to its right, turned.
    picture("parts.png", 64, 32, false, Color4B(255, 255, 255, 255));
    // The frame is cut from an all-white sheet, so the colour set on the node decides what is
    // seen.
    write("parts.plist", R"(<plist><dict><key>texture</key><string>parts.png</string><key>frames</key><dict>
      <key>star.png</key><dict><key>x</key><integer>0</integer><key>y</key><integer>0</integer>
        <key>w</key><integer>32</integer><key>h</key><integer>32</integer></dict></dict></dict></plist>)");
    write("parts.xml", R"(<animations><armature name="star">
      <bone name="body" frame="star.png" x="0" y="0" z="1"/>
      <movement name="play" frames="10" fps="10" loop="1"><track bone="body">
        <key frame="0" rotation="0"/><key frame="10" rotation="90"/></track></movement>
      </armature></animations>)");
    ASSERT_TRUE(ArmatureDataManager::getInstance().addArmatureFileInfo(m_folder + "parts"));
    Armature* star = Armature::create("star");
    star->setColor(Color3B(40, 220, 40));
    // The only bone sits at the armature's origin, so the picture turns about (240, 60) and covers
    // that point at every angle.
    star->setPosition(240, 60);
    scene->addChild(star);
    star->getAnimation()->play("play");

    // Snow from the top centre, scaled 3, falling for a few seconds.
    ParticleSnow* snow = ParticleSnow::create();
    snow->setTexture(picture("halo.png", 16, 16, true, Color4B(255, 255, 255, 255)));
    snow->setSpeed(20);
    snow->setScale(3);
    snow->setPositionType(ParticleSystem::PositionType::Relative);
    snow->setPosition(160, 320);
    // A fixed seed keeps the scatter of flakes the same from run to run, so the count at the end
    // does not depend on luck.
    snow->setSeed(7);
    scene->addChild(snow, 10);

    m_clock.advance(3);
    // The column now spans y = 10 - 200 = -190 to 410. It would cover both sample points, so only
    // the clip can keep it from showing at (70, 200).
    view->setContentOffset({0, -200});
    drawFrame();

    Color4B inside = pixel(70, 70), above = pixel(70, 200);
    EXPECT_GT(inside.r, 200);
    EXPECT_LT(inside.g, 60);
    // Green is tested along with red because a white flake may cross this point: it is high in
    // both, the column in red alone.
    EXPECT_FALSE(above.r > 150 && above.g < 80) << "the column shows outside the view";
    Color4B body = pixel(240, 60);
    EXPECT_GT(body.g, 180);
    EXPECT_LT(body.r, 90);
    // Some snow has come down into the upper half by now.
    int flakes = 0;
    // Sampling every second pixel gives 75 rows x 160 columns = 12000 points. Asking for all three
    // channels above 80 keeps the red column and the green star out of the count.
    for (int y = 170; y < 320; y += 2) {
        for (int x = 0; x < kSize; x += 2) {
            Color4B p = pixel(x, y);
            if (p.r > 80 && p.g > 80 && p.b > 80) ++flakes;
        }
    }
    EXPECT_GT(flakes, 20);
}

TEST_F(FxDrawTest, GeneratedEffectsShowUp) {
    // GTEST_SKIP returns from the test body, so without assets the search path is never touched.
    if (!std::filesystem::exists(std::string(GLIM_RESOURCE_DIR) + "/Effects")) GTEST_SKIP() << "no assets";
    FileUtils::getInstance().addSearchPath(GLIM_RESOURCE_DIR);
    Scene* scene = Scene::create();
    Director::getInstance().runWithScene(scene);
    auto& manager = ArmatureDataManager::getInstance();
    ASSERT_TRUE(manager.addArmatureFileInfo("Effects/loading_output/loading_20141023"));
    ASSERT_TRUE(manager.addArmatureFileInfo("Effects/xingxing2"));

    Armature* loading = Armature::create("loading");
    loading->setPosition(110, 200);
    // The 1 asks for looping whatever the export says, while the star below follows its own file.
    loading->getAnimation()->play("play", 1);
    scene->addChild(loading, 2);
    Armature* star = Armature::create("xingxing");
    star->setPosition(240, 200);
    star->getAnimation()->play("play");
    scene->addChild(star, 2);
    ParticleSystem* burst = ParticleSystem::create("Effects/particle.plist");
    burst->setPosition(160, 80);
    scene->addChild(burst, 3);
    ParticleSnow* snow = ParticleSnow::create();
    snow->setTexture("Effects/halo.png");
    snow->setSpeed(20);
    snow->setScale(3);
    snow->setPositionType(ParticleSystem::PositionType::Relative);
    snow->setPosition(160, 320);
    scene->addChild(snow, 10);
    m_clock.advance(0.3);
    drawFrame();
    // Search paths are shared by the whole process and would carry over into other tests. The
    // checks below need only the copied frame.
    FileUtils::getInstance().clearSearchPaths();

    // Counts pixels whose channel sum passes 120 in a square of 2r + 1 a side; r = 30 gives 61 x
    // 61 = 3721 pixels. The channels are added as int, so the sum does not wrap at 255.
    auto lit = [&](int cx, int cy, int r) {
        int n = 0;
        for (int y = cy - r; y <= cy + r; ++y)
            for (int x = cx - r; x <= cx + r; ++x) {
                Color4B p = pixel(x, y);
                if (p.r + p.g + p.b > 120) ++n;
            }
        return n;
    };
    EXPECT_GT(lit(110, 200, 30), 50);  // the loading ring
    EXPECT_GT(lit(240, 200, 30), 50);  // the star
}

}  // namespace
}  // namespace gx::test
