// Rows come back from a database in its own order; the game gets its players in the order it asked.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "storage/Store.h"

namespace svc {

inline void inRequestOrder(const std::vector<std::string>& players,
                           std::unordered_map<std::string, std::string>& found,
                           std::vector<PlayerScores>& scores) {
    scores.clear();
    for (const auto& player : players) {
        auto it = found.find(player);
        if (it != found.end() && it->second != "{}") scores.push_back({player, std::move(it->second)});
    }
}

}  // namespace svc
