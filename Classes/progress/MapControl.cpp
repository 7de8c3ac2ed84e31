// Reading and writing the level progress file, one "levelId,completed,stars,score" line per level,
// passed through the host's string encoder like the save record.
#include "progress/MapControl.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>
#include <memory>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "progress/SaveFiles.h"

namespace {

std::unique_ptr<MapControl>& instanceSlot() {
    static std::unique_ptr<MapControl> instance;
    return instance;
}

// A forward-only reader over the decoded text: it never steps back, so it always ends.
struct Cursor {
    const char* p;
    const char* end;

    void skipSpace() {
        while (p < end && std::isspace(static_cast<unsigned char>(*p))) ++p;
    }
    bool atEnd() {
        skipSpace();
        return p == end;
    }
    // A decimal integer after optional white space; values beyond int are clamped.
    bool readInt(int& out) {
        skipSpace();
        const char* q = p;
        bool negative = false;
        if (q < end && (*q == '-' || *q == '+')) negative = *q++ == '-';
        if (q == end || !std::isdigit(static_cast<unsigned char>(*q))) return false;
        int64_t value = 0;
        for (; q < end && std::isdigit(static_cast<unsigned char>(*q)); ++q) {
            value = std::min<int64_t>(value * 10 + (*q - '0'), int64_t{INT_MAX} + 1);
        }
        value = negative ? -value : value;
        out = static_cast<int>(std::clamp<int64_t>(value, INT_MIN, INT_MAX));
        p = q;
        return true;
    }
    bool skipSeparator() {
        if (p == end) return false;
        ++p;
        return true;
    }
};

// One line of the progress file: a level's entry in the four lists.
struct Row {
    int levelId = 0;
    int completed = 0;  // written as 1 or 0; any value but 0 reads as completed
    int stars = 0;
    int bestScore = 0;
};

// The file's columns in the order they stand on a line, separated by single commas. Reading and
// writing both walk this table: every column is a decimal integer.
struct Column {
    const char* name;
    int Row::*value;
};
constexpr Column kColumns[] = {
    {"levelId", &Row::levelId},
    {"completed", &Row::completed},
    {"stars", &Row::stars},
    {"bestScore", &Row::bestScore},
};

// One line: each column after the first follows one separator character.
bool readRow(Cursor& in, Row& row) {
    bool first = true;
    for (const auto& column : kColumns) {
        if (!first && !in.skipSeparator()) return false;
        if (!in.readInt(row.*column.value)) return false;
        first = false;
    }
    return true;
}

void writeRow(std::string& text, const Row& row) {
    bool first = true;
    for (const auto& column : kColumns) {
        if (!first) text += ',';
        text += std::to_string(row.*column.value);
        first = false;
    }
}

savefiles::SaveFile& progressFile() {
    static savefiles::SaveFile file(MapControl::kFileName, MapControl::isWholeText);
    return file;
}

}  // namespace

MapControl* MapControl::getInstance() {
    auto& slot = instanceSlot();
    if (!slot) slot.reset(new MapControl());
    return slot.get();
}

void MapControl::resetInstance() {
    instanceSlot().reset();
    progressFile().forget();
}

std::string MapControl::filePath() { return gx::FileUtils::getInstance().getWritablePath() + kFileName; }

void MapControl::init() {
    // The score, picture and login listeners of the online services are registered here, in
    // that order, once those services exist.
    getLevelData();
}

void MapControl::appendFreshLevels(int fromIndex) {
    for (int i = fromIndex; i < kLevelCount; ++i) {
        star.push_back(0);
        complete.push_back(false);
        levelIds.push_back(i + 1);
        highScores.push_back(0);
    }
}

void MapControl::getLevelData() {
    const savefiles::Loaded loaded = progressFile().load();
    if (loaded.origin == savefiles::Origin::File || loaded.origin == savefiles::Origin::LastGood) {
        applyText(loaded.text);
        return;
    }
    // No file, or none that can be read (and no good copy): a fresh progress of 100 levels with
    // only level 1 open, which the first win writes.
    star.clear(), complete.clear(), levelIds.clear(), highScores.clear();
    curStageID = 1;
    appendFreshLevels(0);
}

bool MapControl::isWholeText(const std::string& text) {
    Cursor in{text.data(), text.data() + text.size()};
    int records = 0;
    while (!in.atEnd()) {
        Row row;
        if (records == kLevelCount || !readRow(in, row) || row.levelId != records + 1) return false;
        ++records;
    }
    return records > 0;
}

int MapControl::applyText(const std::string& text) {
    star.clear(), complete.clear(), levelIds.clear(), highScores.clear();
    Cursor in{text.data(), text.data() + text.size()};
    int records = 0;
    while (records < kLevelCount && !in.atEnd()) {
        Row row;
        if (!readRow(in, row)) {
            gx::log("getLevelData: line %d of %s is damaged; the rest is ignored", records + 1, kFileName);
            break;
        }
        const int id = row.levelId, done = row.completed;
        if (row.stars < 0 || row.stars > 3) {
            gx::log("getLevelData: level %d has %d stars; kept within 0-3", id, row.stars);
            row.stars = std::clamp(row.stars, 0, 3);
        }
        star.push_back(row.stars);
        complete.push_back(done != 0);
        levelIds.push_back(id);
        highScores.push_back(row.bestScore);
        ++records;
        if (id == 1 && done == 0) {
            curStageID = 1;
        } else if (id == kLevelCount && done == 1) {
            curStageID = kLevelCount;
        } else if (done == 1) {
            curStageID = static_cast<int>(std::min<int64_t>(int64_t{id} + 1, kLevelCount));
        }
    }
    if (records == kLevelCount && !in.atEnd())
        gx::log("getLevelData: lines after level %d ignored", kLevelCount);
    // The map and the play screen index every level: an empty, damaged or short file is completed
    // with fresh levels rather than leaving levels without an entry.
    if (records < kLevelCount) {
        gx::log("getLevelData: %s holds %d of %d levels; the rest start fresh", kFileName, records,
                kLevelCount);
        appendFreshLevels(records);
    }
    curStageID = std::clamp(curStageID, 1, kLevelCount);
    return records;
}

std::string MapControl::toText() const {
    std::string text;
    for (size_t i = 0; i < levelIds.size(); ++i) {
        if (i > 0) text += '\n';
        Row row;
        row.levelId = levelIds[i];
        row.completed = i < complete.size() && complete[i] ? 1 : 0;
        row.stars = i < star.size() ? star[i] : 0;
        row.bestScore = i < highScores.size() ? highScores[i] : 0;
        writeRow(text, row);
    }
    return text;
}

void MapControl::saveLevelData() { progressFile().save(getInstance()->toText()); }

int MapControl::getStarsAtIndex(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= star.size()) {
        gx::log("getStarsAtIndex: no level at index %d", index);
        return 0;
    }
    return star[index];
}
