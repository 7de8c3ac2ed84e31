// The record's star total checked against the level progress after every load of the record.
#include "progress/SaveConsistency.h"

#include <climits>
#include <cstdint>

#include "engine/base/Log.h"
#include "progress/GameDataSaver.h"
#include "progress/MapControl.h"

namespace saveconsistency {

void keepTotalsWithProgress(GameDataSaver& record) {
    int64_t stars = 0;
    for (int s : MapControl::getInstance()->getStar()) stars += s;
    const int held = static_cast<int>(stars > INT_MAX ? INT_MAX : stars);
    if (record.getTotalStars() >= held) return;
    gx::log("loadData: the record counted %d stars where the levels hold %d; it now counts %d",
            record.getTotalStars(), held, held);
    record.setTotalStars(held);
}

}  // namespace saveconsistency
