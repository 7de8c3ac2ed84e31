// glim-scenario [--window] [--data DIR] [--log] FILE: runs one scenario script on the virtual clock
// and exits 0 when it held (the ctest entry of the scenario tests). Headless by default, like
// glim-desktop --headless --scenario FILE; --window draws into a hidden OpenGL window so that
// `screenshot` commands write pictures; --data DIR keeps the save files in DIR; --log keeps the
// game's debug lines on standard error (a test that kills the run at a given step watches them).
#include <iostream>
#include <memory>
#include <string>

#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "engine/render/gl/GLRenderer.h"
#include "engine/render/gl/GLWindow.h"
#include "engine/scene/Director.h"
#include "hosts/headless/ScenarioRunner.h"
#include "shell/Screen.h"

int main(int argc, char** argv) {
    bool window = false;
    bool log = false;
    scenario::RunOptions options;
    int i = 1;
    for (; i < argc - 1; ++i) {
        std::string flag = argv[i];
        if (flag == "--window") window = true;
        else if (flag == "--log") log = true;
        else if (flag == "--data" && i + 1 < argc - 1 && *argv[i + 1]) options.dataFolder = argv[++i];
        else break;
    }
    if (i != argc - 1) {
        std::cerr << "usage: glim-scenario [--window] [--data DIR] [--log] FILE\n";
        return 2;
    }
    gx::setLogEnabled(log);
    gx::gl::GLWindow glWindow;
    std::unique_ptr<gx::gl::GLRenderer> renderer;
    if (window) {
        if (!glWindow.create("Glim scenario", 540, 960, true, false)) return 1;
        renderer = std::make_unique<gx::gl::GLRenderer>();
        if (!renderer->init()) return 1;
        options.afterSetup = [&] {
            int w = 0, h = 0;
            glWindow.drawableSize(w, h);
            Screen* screen = Screen::init(static_cast<float>(w), static_cast<float>(h), false);
            auto& director = gx::Director::getInstance();
            director.setFrameSize(static_cast<float>(w), static_cast<float>(h));
            director.setDesignResolutionSize(screen->getScaledDesignedWidth(),
                                             screen->getScaledDesignedHeight(),
                                             gx::ResolutionPolicy::NoBorder);
            director.setRenderer(renderer.get());
        };
        options.screenshot = [&](const std::string& file) {
            gx::Director::getInstance().drawScene();
            return gx::writePng(renderer->readFrame(), file);
        };
    }
    int code = scenario::runScenarioFile(argv[argc - 1], std::cout, std::cerr, options);
    gx::Director::getInstance().setRenderer(nullptr);
    return code;
}
