// The five requests the game sends, under the service's base path: p.php (the switch document),
// loaddata.php and savedata.php (the cloud document), loadscore.php and savescore.php (best scores).
// Each takes the decoded form fields and gives the answer; the HTTP layer only carries them.
#pragma once

#include <string>

#include "FormFields.h"
#include "ServiceSettings.h"
#include "storage/Store.h"

namespace svc {

// Every answer body is JSON: the document the game reads, or {"error":"..."} with a 4xx or 5xx status.
struct Answer {
    int status = 200;
    std::string body;
};

class GameRequests {
public:
    GameRequests(Store& store, const ServiceSettings& settings) : m_store(store), m_settings(settings) {}

    Answer switches(const FormFields& query);
    Answer loadData(const FormFields& form);
    Answer saveData(const FormFields& form);
    Answer loadScores(const FormFields& form);
    Answer saveScores(const FormFields& form);

private:
    Store& m_store;
    const ServiceSettings& m_settings;
};

}  // namespace svc
