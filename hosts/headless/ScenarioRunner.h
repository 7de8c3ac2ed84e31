// Runs a scenario script against the real game headless: every command in order, dumps to the
// output stream, and the first failing command (or expect) ends the run with its line.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>

namespace scenario {

struct RunOptions {
    // The application has already launched the game (glim-desktop); otherwise the runner sets
    // up its own headless canvas.
    bool ownEnvironment = true;
    // The writable folder for an own environment; "" gives a fresh temporary one. A folder given
    // here is used as it is (files already in it are what the launch reads) and kept afterwards.
    std::string dataFolder;
    // Writes the current frame to a PNG file; unset in builds without a window.
    std::function<bool(const std::string& file)> screenshot;
    // Called once the runner's canvas is set up (a window build matches it to its window here).
    std::function<void()> afterSetup;
    // A launch or resize is about to set the canvas to width x height pixels (a window replay
    // sizes its window to it).
    std::function<void(int width, int height)> onCanvas;
    // Called after every frame with its step (a window replay shows it and keeps real time).
    std::function<void(float step)> afterFrame;
    // Asked between commands; true ends the run there with 0 (the viewer closed the window).
    std::function<bool()> stopRequested;
};

// 0 when every command ran and every expect held, 1 otherwise (the reason is on `err`).
int runScenarioText(const std::string& text, const std::string& name, std::ostream& out, std::ostream& err,
                    const RunOptions& options = {});
int runScenarioFile(const std::string& path, std::ostream& out, std::ostream& err,
                    const RunOptions& options = {});

}  // namespace scenario
