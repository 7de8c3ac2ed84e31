// Stage file reader: a strict front-to-back walk over packed little-endian records with a cursor
// that stops, keeping what it has, wherever the data ends before its counts say it should.
#include "board/LevelConfig.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace {

// A cursor over the stage bytes. Every take checks the bytes left first, so a short file can only
// end a block early, never read beyond the data.
class StageCursor {
public:
    explicit StageCursor(const std::vector<uint8_t>& data) : m_data(data) {}

    // True when `bytes` more bytes are left; otherwise the data is marked as ending early.
    bool need(size_t bytes) {
        if (m_data.size() - m_pos >= bytes) {
            return true;
        }
        m_truncated = true;
        return false;
    }
    bool truncated() const { return m_truncated; }

    bool takeInt8(int& out) { return take(1, out); }
    bool takeInt16(int& out) { return take(2, out); }
    bool takeInt32(int& out) { return take(4, out); }

    // A count byte; zero or negative counts mean an empty block.
    bool takeCount(int& out) {
        if (!takeInt8(out)) {
            return false;
        }
        if (out < 0) {
            out = 0;
        }
        return true;
    }

private:
    bool take(size_t bytes, int& out) {
        if (!need(bytes)) {
            return false;
        }
        switch (bytes) {
            case 1:
                out = LevelConfig::readInt8_t(m_data, m_pos);
                break;
            case 2:
                out = LevelConfig::readInt16_t(m_data, m_pos);
                break;
            default:
                out = LevelConfig::readInt32_t(m_data, m_pos);
                break;
        }
        m_pos += bytes;
        return true;
    }

    const std::vector<uint8_t>& m_data;
    size_t m_pos = 0;
    bool m_truncated = false;
};

}  // namespace

int8_t LevelConfig::readInt8_t(const std::vector<uint8_t>& data, size_t pos) {
    if (pos >= data.size()) {
        return 0;
    }
    return static_cast<int8_t>(data[pos]);
}

int16_t LevelConfig::readInt16_t(const std::vector<uint8_t>& data, size_t pos) {
    if (pos >= data.size() || data.size() - pos < 2) {
        return 0;
    }
    return static_cast<int16_t>(static_cast<uint16_t>(data[pos] | (data[pos + 1] << 8)));
}

int32_t LevelConfig::readInt32_t(const std::vector<uint8_t>& data, size_t pos) {
    if (pos >= data.size() || data.size() - pos < 4) {
        return 0;
    }
    uint32_t value = static_cast<uint32_t>(data[pos]) | (static_cast<uint32_t>(data[pos + 1]) << 8) |
                     (static_cast<uint32_t>(data[pos + 2]) << 16) |
                     (static_cast<uint32_t>(data[pos + 3]) << 24);
    return static_cast<int32_t>(value);
}

std::string LevelConfig::stageFileName(int level) { return "stagedata/stage_" + std::to_string(level); }

void LevelConfig::init(int level) { initFromFile(stageFileName(level)); }

void LevelConfig::initFromFile(const std::string& path) {
    std::vector<uint8_t> data = gx::FileUtils::getInstance().getDataFromFile(path);
    if (data.empty()) {
        clear();
        gx::log("LevelConfig: no stage data in %s", path.c_str());
        return;
    }
    initFromData(data);
}

void LevelConfig::clear() {
    moves = 0;
    columns = 0;
    rows = 0;
    seeds.clear();
    targets.clear();
    jellyProbabilities.clear();
    cells.clear();
    starScores.clear();
}

void LevelConfig::initFromData(const std::vector<uint8_t>& data) {
    clear();
    StageCursor in(data);

    // Each block stops at the first record that does not fit whole; the blocks after it stay empty
    // because every later take fails on the same short data.
    [&] {
        if (!in.takeInt8(moves)) {
            return;
        }
        int count = 0;
        if (!in.takeCount(count)) {
            return;
        }
        for (int i = 0; i < count; ++i) {
            int type = 0, id = 0, value = 0;
            if (!in.need(4)) {
                return;
            }
            in.takeInt8(type);
            in.takeInt8(id);
            in.takeInt16(value);
            targets.emplace_back(type, id, value);
        }
        if (!in.takeCount(count)) {
            return;
        }
        for (int i = 0; i < count; ++i) {
            int score = 0;
            if (!in.takeInt32(score)) {
                return;
            }
            starScores.push_back(score);
        }
        if (!in.takeCount(count)) {
            return;
        }
        for (int i = 0; i < count; ++i) {
            int id = 0, weight = 0;
            if (!in.need(3)) {
                return;
            }
            in.takeInt16(id);
            in.takeInt8(weight);
            jellyProbabilities.emplace_back(id, weight);
        }
        if (!in.takeCount(count)) {
            return;
        }
        for (int i = 0; i < count; ++i) {
            int move = 0, seedCount = 0;
            if (!in.need(3)) {
                return;
            }
            in.takeInt16(move);
            in.takeInt8(seedCount);
            seeds.emplace_back(move, seedCount);
        }
        // A negative size is an empty board; C and R are single bytes, so C x R stays small.
        int size = 0;
        if (!in.takeInt8(size)) {
            return;
        }
        columns = size < 0 ? 0 : size;
        if (!in.takeInt8(size)) {
            return;
        }
        rows = size < 0 ? 0 : size;
        const int total = columns * rows;
        cells.reserve(static_cast<size_t>(total));
        for (int i = 0; i < total; ++i) {
            int code = 0;
            if (!in.takeInt16(code)) {
                return;
            }
            cells.push_back(code);
        }
    }();

    if (in.truncated()) {
        gx::log("LevelConfig: stage data ends early (%zu bytes); the rest is left empty", data.size());
    }
}

int LevelConfig::getCell(int row, int col) const {
    if (row < 0 || col < 0 || row >= rows || col >= columns) {
        return 0;
    }
    const size_t index =
        static_cast<size_t>(rows - 1 - row) * static_cast<size_t>(columns) + static_cast<size_t>(col);
    return index < cells.size() ? cells[index] : 0;
}
