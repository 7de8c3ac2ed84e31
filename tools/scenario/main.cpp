// glim-scenario [--window] FILE: runs one scenario script on the virtual clock and exits 0 when
// it held (the ctest entry of the scenario tests). Headless by default, like glim-desktop
// --headless --scenario FILE; --window draws into a hidden OpenGL window so that `screenshot`
// commands write pictures.
#include <iostream>
#include <memory>
#include <string>

#include "ScenarioRunner.h"
#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "engine/render/gl/GLRenderer.h"
#include "engine/render/gl/GLWindow.h"
#include "engine/scene/Director.h"
#include "shell/Screen.h"

int main(int argc, char** argv) {
    bool window = argc == 3 && std::string(argv[1]) == "--window";
    if (argc != 2 && !window) {
        std::cerr << "usage: glim-scenario [--window] FILE\n";
        return 2;
    }
    gx::setLogEnabled(false);
    scenario::RunOptions options;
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
            director.setDesignResolutionSize(screen->getScaledDesignedWidth(), screen->getScaledDesignedHeight(),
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
