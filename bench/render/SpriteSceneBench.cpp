// 2,000 sprites from 8 pictures, interleaved and all moving, redrawn each frame into an offscreen
// 450 × 800 target: draw calls per frame, CPU time to build and submit a frame (the calling
// thread's time, GPU work excluded), and whole frames per second on this machine's OpenGL.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "engine/base/Log.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Image.h"
#include "engine/render/ShaderCache.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/render/gl/GLRenderTarget.h"
#include "engine/render/gl/GLRenderer.h"
#include "engine/render/gl/GLWindow.h"
#include "engine/render/null/NullRenderer.h"
#include "engine/scene/Director.h"

namespace {

using namespace gx;

constexpr int kSprites = 2000;
constexpr int kPictures = 8;
constexpr int kWidth = 450, kHeight = 800;

// The scene and, for GL runs, the window, target and renderer it draws through.
class SpriteScene {
public:
    explicit SpriteScene(bool gl) {
        setLogEnabled(false);
        Director& director = Director::getInstance();
        director.reset();
        director.setFrameSize(kWidth, kHeight);
        if (gl) {
            if (!m_window.create("bench", 64, 64, true, false) || !m_target.create(kWidth, kHeight)) return;
            m_renderer = std::make_unique<gl::GLRenderer>();
            if (!m_renderer->init()) return;
            director.setRenderer(m_renderer.get());
            m_target.bind();
        } else {
            director.setRenderer(nullptr);
        }
        director.setDesignResolutionSize(614, 614.0f * kHeight / kWidth, ResolutionPolicy::NoBorder);
        Renderer& renderer = director.getRenderer();
        std::vector<Texture2D*> pictures;
        for (int p = 0; p < kPictures; ++p) {
            Image image;
            image.width = image.height = 48;
            image.pixels.assign(48 * 48 * 4, 0);
            for (int y = 0; y < 48; ++y)
                for (int x = 0; x < 48; ++x) {
                    uint8_t* px = image.at(x, y);
                    bool inside = std::hypot(x - 23.5f, y - 23.5f) < 23;
                    px[0] = static_cast<uint8_t>(40 + p * 25);
                    px[1] = static_cast<uint8_t>(200 - p * 20);
                    px[2] = static_cast<uint8_t>(90 + p * 10);
                    px[3] = inside ? 255 : 0;
                }
            pictures.push_back(renderer.createTexture(TextureData{48, 48, image.pixels.data(), false}));
        }
        m_root = Node::create();
        m_root->retain();
        std::mt19937 random(7);
        std::uniform_real_distribution<float> x(0, 614), y(0, 614.0f * kHeight / kWidth), unit(0, 1);
        for (int i = 0; i < kSprites; ++i) {
            Sprite* s = Sprite::createWithTexture(pictures[random() % kPictures]);
            s->setPosition(x(random), y(random));
            s->setRotation(unit(random) * 360);
            s->setScale(0.5f + unit(random));
            s->setColor(Color3B(255, static_cast<uint8_t>(155 + unit(random) * 100), 255));
            m_root->addChild(s);
            m_sprites.push_back(s);
        }
        for (Texture2D* t : pictures) t->release();
        m_ready = true;
    }

    ~SpriteScene() {
        if (m_root) m_root->release();
        Director::getInstance().reset();
        ShaderCache::getInstance().releasePrograms();
        Director::getInstance().getTextureCache()->removeAllTextures();
        Director::getInstance().setRenderer(nullptr);
        m_renderer.reset();
        gl::GLRenderTarget::bindDefault();
    }

    bool ready() const { return m_ready; }

    // Moves every sprite a little (so transforms are recomputed) and draws the frame.
    void frame() {
        ++m_tick;
        for (size_t i = 0; i < m_sprites.size(); ++i) {
            Sprite* s = m_sprites[i];
            s->setRotation(s->getRotation() + 1);
            s->setPositionX(s->getPositionX() + ((m_tick + static_cast<int>(i)) % 2 ? 0.5f : -0.5f));
        }
        Renderer& renderer = Director::getInstance().getRenderer();
        renderer.beginFrame(Color4F(0, 0, 0, 1));
        m_root->visit(renderer, Mat4::identity());
        renderer.endFrame();
    }

    int drawCalls() const {
        return m_renderer ? m_renderer->getLastFrameDrawCalls()
                          : static_cast<int>(
                                Director::getInstance().getNullRenderer().getLastFrameStats().drawCalls);
    }

private:
    gl::GLWindow m_window;
    gl::GLRenderTarget m_target;
    std::unique_ptr<gl::GLRenderer> m_renderer;
    Node* m_root = nullptr;
    std::vector<Sprite*> m_sprites;
    int m_tick = 0;
    bool m_ready = false;
};

// CPU of building and submitting one frame through OpenGL: the GPU's share is kept out by
// finishing the previous frame's work outside the timed region.
void BM_SpriteScene_BuildAndSubmit_GL(benchmark::State& state) {
    SpriteScene scene(true);
    if (!scene.ready()) {
        state.SkipWithError("no OpenGL context (run under a display or xvfb-run)");
        return;
    }
    scene.frame();
    glFinish();
    for (auto _ : state) {
        scene.frame();
        state.PauseTiming();
        glFinish();
        state.ResumeTiming();
    }
    state.counters["draw_calls"] = scene.drawCalls();
    state.counters["sprites"] = kSprites;
}
BENCHMARK(BM_SpriteScene_BuildAndSubmit_GL)->Unit(benchmark::kMillisecond);

// Whole frames, the GPU's rasterising included (wall time): frames per second.
void BM_SpriteScene_WholeFrame_GL(benchmark::State& state) {
    SpriteScene scene(true);
    if (!scene.ready()) {
        state.SkipWithError("no OpenGL context (run under a display or xvfb-run)");
        return;
    }
    scene.frame();
    glFinish();
    for (auto _ : state) {
        scene.frame();
        glFinish();
    }
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["draw_calls"] = scene.drawCalls();
}
BENCHMARK(BM_SpriteScene_WholeFrame_GL)->Unit(benchmark::kMillisecond)->UseRealTime();

// The engine's own share: the same frame through the null renderer.
void BM_SpriteScene_Build_Null(benchmark::State& state) {
    SpriteScene scene(false);
    for (auto _ : state) scene.frame();
    state.counters["submits"] = scene.drawCalls();
}
BENCHMARK(BM_SpriteScene_Build_Null)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
