// The daily present's cycle and what each day gives.
#include "progress/DailyBonus.h"

#include "engine/base/Log.h"
#include "progress/GameDataSaver.h"
#include "progress/ToolCounts.h"

namespace dailybonus {

// Moves the record's present cycle by service time and pays the due present once. advance sets the
// day and the due flag; collect clears the flag and pays by that day. The stored time changes only
// when the cycle moves, so the gap runs from the last move, and GameDataSaver writes the record
// only if that time changed.
void advance(GameDataSaver& saver, int64_t now) {
    if (now < 0) return;
    const int64_t last = saver.getLastLoginTime();
    // Both sides are non-negative here, so the difference cannot overflow.
    if (last < 0 || now - last > kDaySeconds) {
        saver.setLastLoginTime(now);
        saver.setDailyCount(1);
        saver.setHasDailyReward(true);
        return;
    }
    // Whole division numbers the UTC days: 86399 is day 0 and 86400 day 1, so one second can move
    // the cycle. An earlier time changes nothing.
    if (now / kDaySeconds > last / kDaySeconds) {
        const int day = saver.getDailyCount();
        saver.setDailyCount(day >= kDays || day < 1 ? 1 : day + 1);
        saver.setLastLoginTime(now);
        saver.setHasDailyReward(true);
    }
}

int shownDay(const GameDataSaver& saver) {
    const int day = saver.getDailyCount();
    return day >= 1 && day <= kDays ? day : 1;
}

bool collect(GameDataSaver& saver) {
    if (!saver.getHasDailyReward()) return false;
    // Cleared before the switch, so a day outside the cycle also uses up the present.
    saver.setHasDailyReward(false);
    switch (saver.getDailyCount()) {
        case 1:
            saver.setCurHammer(toolcounts::added(saver.getCurHammer(), 1));
            break;
        case 2:
            saver.setCurBigMouth(toolcounts::added(saver.getCurBigMouth(), 1));
            break;
        case 3:
            saver.setCurYezi(toolcounts::added(saver.getCurYezi(), 50));
            break;
        case 4:
            saver.setCurBomb(toolcounts::added(saver.getCurBomb(), 1));
            break;
        case 5:
            saver.setCurYezi(toolcounts::added(saver.getCurYezi(), 100));
            break;
        default:
            gx::log("daily bonus: day %d is outside the cycle; nothing given", saver.getDailyCount());
    }
    return true;
}

}  // namespace dailybonus
