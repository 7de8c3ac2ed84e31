// The operator page's statistics section for one game: where players get stuck and what they buy,
// drawn as inline SVG from the folded figures, filtered by a date range and a channel (the GET
// parameters from, to and channel, each checked; a bad one is named and the default used instead).
#pragma once

#include <cstdint>
#include <string>

#include "BotReport.h"
#include "FormFields.h"
#include "storage/StatsStore.h"

namespace svc {

class StatsPage {
public:
    StatsPage(StatsStore& store, BotReport bot) : m_store(store), m_bot(std::move(bot)) {}

    // The <section> for `game`; `now` in Unix seconds.
    std::string section(const std::string& game, const FormFields& query, int64_t now);

private:
    StatsStore& m_store;
    const BotReport m_bot;
};

}  // namespace svc
