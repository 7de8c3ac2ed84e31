// Fuzzes the level progress reader: any text must give exactly one entry per level, a highest open
// level within 1-100, stars within 0-3, and must survive a save and a reload unchanged; the
// whole-file check must accept what the game writes after reading a whole file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/base/Log.h"
#include "progress/MapControl.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    gx::setLogEnabled(false);
    std::string text(reinterpret_cast<const char*>(data), size);
    MapControl::resetInstance();
    auto* map = MapControl::getInstance();
    map->applyText(text);
    const size_t levels = MapControl::kLevelCount;
    if (map->getLevelIds().size() != levels || map->getStar().size() != levels ||
        map->getComplete().size() != levels || map->getHighScores().size() != levels) {
        std::abort();
    }
    if (map->getCurStageID() < 1 || map->getCurStageID() > MapControl::kLevelCount) std::abort();
    for (int stars : map->getStar()) {
        if (stars < 0 || stars > 3) std::abort();
    }
    std::string saved = map->toText();
    // A file taken whole (the only kind the game reads from disk) is written back whole.
    if (MapControl::isWholeText(text) && !MapControl::isWholeText(saved)) std::abort();
    MapControl::resetInstance();
    map = MapControl::getInstance();
    if (map->applyText(saved) != MapControl::kLevelCount || map->toText() != saved) std::abort();
    return 0;
}
