// Shared fixture of the effect-node tests: a clean Director with a running scene, virtual time,
// a temporary folder for particle and export files, and a renderer that keeps what it was sent.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/fx/ArmatureDataManager.h"
#include "engine/nodes/SpriteFrameCache.h"
#include "engine/render/Image.h"
#include "engine/render/null/NullRenderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/VirtualClock.h"

namespace gx::test {

// Remembers the vertices of every draw of the latest frame.
class VertexRecorder : public NullRenderer {
public:
    void beginFrame(const Color4F& c) override {
        // The old vertices go at the start of a frame, not at its end, so a test can still read
        // them after the clock has stopped.
        frame.clear();
        NullRenderer::beginFrame(c);
    }
    void drawTriangles(Texture2D* t, const Vertex* v, size_t n, const uint16_t* i, size_t ni,
                       ShaderProgram* p, BlendFunc b) override {
        // Vertices are joined in draw order without their indices, and blend ends up as the mode
        // of the last draw.
        frame.insert(frame.end(), v, v + n);
        blend = b;
        NullRenderer::drawTriangles(t, v, n, i, ni, p, b);
    }
    // Centre of each quad drawn (four vertices each).
    std::vector<Vec2> quadCentres() const {
        std::vector<Vec2> out;
        // Vertices q and q + 3 are taken as opposite corners, so (0, 0) and (10, 20) give (5, 10).
        // The bound covers an empty frame and drops an incomplete last group. Each draw must bring
        // a multiple of four vertices, or the quads after it are read out of step.
        for (size_t q = 0; q + 3 < frame.size(); q += 4) {
            out.push_back({(frame[q].x + frame[q + 3].x) / 2, (frame[q].y + frame[q + 3].y) / 2});
        }
        return out;
    }
    std::vector<Vertex> frame;
    BlendFunc blend;
};

class FxTest : public ::testing::Test {
protected:
    void SetUp() override {
        setLogEnabled(false);
        Director::getInstance().reset();
        // The Director is given the address of a fixture member, so TearDown must clear it before
        // the fixture is destroyed.
        Director::getInstance().setRenderer(&renderer);
        clock.install();
        scene = Scene::create();
        Director::getInstance().runWithScene(scene);
        std::string pattern = (std::filesystem::temp_directory_path() / "glim-fx-XXXXXX").string();
        folder = std::string(mkdtemp(pattern.data())) + "/";
    }
    void TearDown() override {
        ArmatureDataManager::getInstance().clear();
        SpriteFrameCache::getInstance().removeAllSpriteFrames();
        Director::getInstance().reset();
        Director::getInstance().setRenderer(nullptr);
        clock.uninstall();
        std::filesystem::remove_all(folder);
        setLogEnabled(true);
    }
    std::string write(const std::string& name, const std::string& text) {
        // The temporary stream closes at the end of this statement, so the text is written out
        // before the path is returned. Binary mode keeps line ends as given.
        std::ofstream(folder + name, std::ios::binary) << text;
        return folder + name;
    }
    std::string writePicture(const std::string& name, int w, int h) {
        Image image;
        image.width = w;
        image.height = h;
        // Four bytes of 255 for each pixel make the picture opaque white.
        image.pixels.assign(static_cast<size_t>(w) * h * 4, 255);
        writePng(image, folder + name);
        return folder + name;
    }

    VertexRecorder renderer;
    VirtualClock clock;
    Scene* scene = nullptr;
    std::string folder;
};

}  // namespace gx::test
