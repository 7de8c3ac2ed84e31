// glim-scenario FILE: runs one scenario script headless and exits 0 when it held (the ctest
// entry of the scenario tests; glim-desktop --headless --scenario FILE does the same).
#include <iostream>

#include "ScenarioRunner.h"
#include "engine/base/Log.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: glim-scenario FILE\n";
        return 2;
    }
    gx::setLogEnabled(false);
    return scenario::runScenarioFile(argv[1], std::cout, std::cerr);
}
