// A scenario script run in the page: the same runner as glim-scenario, on the virtual clock,
// drawing through the page's WebGL renderer, its dumps and its reasons left where the page (and a
// test driving it) reads them.
#pragma once

#include <string>

// Runs the script at `path` (the page's loader wrote it, and the stage files it names, beside it)
// and returns the runner's exit code. The page finds Module.glimScenario = {code, out, err} after.
int runPageScenario(const std::string& path, const std::string& canvas);
