// stats.php: a batch of play statistics from one install. Checked like the other saving requests
// (each field once, the verify string, then the payload), then stored once however often it is
// sent: a batch id seen before is answered as taken, so the game drops its copy.
#pragma once

#include "FormFields.h"
#include "GameRequests.h"
#include "ServiceSettings.h"
#include "storage/StatsStore.h"

namespace svc {

class StatsRequests {
public:
    StatsRequests(StatsStore& store, const ServiceSettings& settings)
        : m_store(store), m_settings(settings) {}

    Answer save(const FormFields& form, int64_t now);

private:
    StatsStore& m_store;
    const ServiceSettings& m_settings;
};

}  // namespace svc
