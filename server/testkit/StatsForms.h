// The statistics request as the game builds it, and one report of its data array, for the
// service's tests and benchmark.
#pragma once

#include <cstdint>
#include <string>

#include "Digest.h"
#include "FormFields.h"

namespace svc::testkit {

inline std::string statsForm(const std::string& game, const std::string& install, const std::string& batch,
                             const std::string& data, const std::string& key) {
    return "game=" + formEncode(game) + "&install=" + formEncode(install) + "&batch=" + formEncode(batch) +
           "&data=" + formEncode(data) + "&verify=" + verifyString(data, game, install, key);
}

// [millis,"event","subject",amount,value]; the subject is written as given (tests keep it plain).
inline std::string statsReport(int64_t millis, const std::string& event, const std::string& subject,
                               int64_t amount = 0, const std::string& value = "0") {
    return "[" + std::to_string(millis) + ",\"" + event + "\",\"" + subject + "\"," + std::to_string(amount) +
           "," + value + "]";
}

}  // namespace svc::testkit
