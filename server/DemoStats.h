// Made-up play statistics for a demonstration of the operator page (glim-server --demo-stats N):
// N installs playing up the first levels over the last two weeks, a third of them not seen for ten
// days. Each install sends one batch of a fixed id, so seeding again changes nothing.
#pragma once

#include <cstdint>
#include <string>

#include "storage/StatsStore.h"

namespace svc {

// The number of batches stored afresh (0 when all were there), or -1 when the store failed.
int seedDemoStats(StatsStore& store, const std::string& game, int installs, int64_t now);

}  // namespace svc
