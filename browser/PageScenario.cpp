// The page's scenario run: as glim-scenario --window runs it, with the WebGL renderer in place of
// the hidden window's OpenGL one and silent sound as in the desktop's test runs; `screenshot`
// writes its PNGs into the page's file system beside the script, and the canvas shows the last
// frame.
#include "browser/PageScenario.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cstdlib>
#include <sstream>

#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "engine/render/gl/GLRenderer.h"
#include "engine/scene/Director.h"
#include "hosts/headless/ScenarioRunner.h"
#include "hosts/web/PageLoop.h"

namespace {

// The WebGL renderer, sending a frame to WebGL only when a picture of it is asked for (and the
// last one, for the canvas to show): a script's thousands of virtual frames would otherwise each
// be rasterised, by a phone's GPU or by the software renderer of a headless browser, for no eye.
// Textures, programs and labels are made by WebGL as ever.
class PictureRenderer : public gx::gl::GLRenderer {
public:
    void setDrawing(bool on) { m_drawing = on; }
    void beginFrame(const gx::Color4F& clear) override {
        if (m_drawing) GLRenderer::beginFrame(clear);
    }
    void endFrame() override {
        if (m_drawing) GLRenderer::endFrame();
    }
    void drawTriangles(gx::Texture2D* texture, const gx::Vertex* vertices, size_t vertexCount,
                       const uint16_t* indices, size_t indexCount, gx::ShaderProgram* program,
                       gx::BlendFunc blend) override {
        if (m_drawing)
            GLRenderer::drawTriangles(texture, vertices, vertexCount, indices, indexCount, program, blend);
    }
    void pushScissor(const gx::Rect& designRect) override {
        if (m_drawing) GLRenderer::pushScissor(designRect);
    }
    void popScissor() override {
        if (m_drawing) GLRenderer::popScissor();
    }

private:
    bool m_drawing = false;
};

// clang-format off
EM_JS(void, scenarioDone, (int code, const char* out, const char* err), {
    Module.glimScenario = {code: code, out: UTF8ToString(out), err: UTF8ToString(err)};
});
// clang-format on

}  // namespace

int runPageScenario(const std::string& path, const std::string& canvas) {
    setenv("GLIM_AUDIO", "null", 1);
    gx::setLogEnabled(false);
    std::ostringstream out, err;
    int code = 1;
    PictureRenderer renderer;
    if (!gx::web::startWebGL(canvas) || !renderer.init()) {
        err << path << ": no WebGL renderer\n";
    } else {
        scenario::RunOptions options;
        options.afterSetup = [&] {
            gx::Director& director = gx::Director::getInstance();
            const gx::Size frame = director.getFrameSize();
            emscripten_set_canvas_element_size(canvas.c_str(), static_cast<int>(frame.width),
                                               static_cast<int>(frame.height));
            director.setRenderer(&renderer);
        };
        options.screenshot = [&](const std::string& file) {
            renderer.setDrawing(true);
            gx::Director::getInstance().drawScene();
            renderer.setDrawing(false);
            return gx::writePng(renderer.readFrame(), file);
        };
        code = scenario::runScenarioFile(path, out, err, options);
        if (gx::Director::getInstance().getRunningScene()) {
            renderer.setDrawing(true);
            gx::Director::getInstance().drawScene();
        }
        gx::Director::getInstance().setRenderer(nullptr);
    }
    const std::string outText = out.str(), errText = err.str();
    scenarioDone(code, outText.c_str(), errText.c_str());
    return code;
}
