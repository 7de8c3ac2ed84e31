// Fuzz target: the stage reader over arbitrary bytes must never read out of bounds, allocate
// without bound or crash, and what it keeps must stay consistent with the sizes it read.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "board/LevelConfig.h"
#include "board/levelfile/StageWriter.h"
#include "engine/base/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    gx::setLogEnabled(false);
    std::vector<uint8_t> bytes(data, data + size);
    LevelConfig config;
    config.initFromData(bytes);

    if (config.columns < 0 || config.rows < 0 ||
        config.cells.size() > static_cast<size_t>(config.columns) * static_cast<size_t>(config.rows)) {
        std::abort();
    }
    long long sum = 0;
    for (int r = -1; r <= config.rows; ++r) {
        for (int c = -1; c <= config.columns; ++c) {
            sum += config.getCell(r, c);
        }
    }
    // The decompiler must cope with whatever the reader kept.
    std::string text = levelc::writeLevelText(levelc::levelFromConfig(config));
    volatile long long sink = sum + static_cast<long long>(text.size());
    (void)sink;
    return 0;
}
