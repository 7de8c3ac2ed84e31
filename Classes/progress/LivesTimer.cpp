// The per-second step of the lives countdown and the catch-up for the time away. A life earned
// here is saved at once, like every other change of the lives.
#include "progress/LivesTimer.h"

#include <algorithm>

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "progress/GameDataSaver.h"

namespace {

// The record's times come from the save file as they were written: differences saturate.
int64_t saturatingSub(int64_t a, int64_t b) {
    int64_t r;
    if (__builtin_sub_overflow(a, b, &r)) return b < 0 ? INT64_MAX : INT64_MIN;
    return r;
}

int64_t saturatingAdd(int64_t a, int64_t b) {
    int64_t r;
    if (__builtin_add_overflow(a, b, &r)) return b > 0 ? INT64_MAX : INT64_MIN;
    return r;
}

}  // namespace

LivesTimer::Tick LivesTimer::tick(GameDataSaver& saver) {
    const int lives = saver.getCurLives();
    if (lives >= GameDataSaver::kMaxLives) return Tick::Full;
    const int64_t left = saver.getDisplayTime();
    // Compared without subtracting: a damaged save may hold the smallest int64 here.
    if (left <= 0) {
        saver.setCurLives(lives + 1);
        saver.setDisplayTime(GameDataSaver::kLifeSeconds);
        saver.saveData();
        return Tick::LifeGained;
    }
    saver.setDisplayTime(left - 1);
    return Tick::Counted;
}

int64_t LivesTimer::catchUp(GameDataSaver& saver, int64_t elapsed) {
    constexpr int64_t kPeriod = GameDataSaver::kLifeSeconds;
    int lives = saver.getCurLives();
    const int64_t left = saver.getDisplayTime();
    if (lives >= GameDataSaver::kMaxLives || elapsed < 0) return 0;
    if (elapsed <= left) {
        saver.setDisplayTime(left - elapsed);
        return elapsed;
    }
    const int64_t missingBefore = int64_t{GameDataSaver::kMaxLives} - lives;
    lives += 1;
    const int64_t rest = saturatingSub(elapsed, left);
    // One more life for every further full period: the remainder r leaves 1800 - r on the timer
    // once the loop "if r <= 1800 stop, else add a life and take 1800 off r" ends.
    const int64_t missing = int64_t{GameDataSaver::kMaxLives} - lives;
    const int64_t moreLives = rest <= kPeriod ? 0 : (rest - 1) / kPeriod;
    if (missing > 0 && moreLives < missing) {
        saver.setCurLives(lives + static_cast<int>(moreLives));
        saver.setDisplayTime(kPeriod - (rest - moreLives * kPeriod));
        saver.saveData();
        return elapsed;
    }
    saver.setCurLives(GameDataSaver::kMaxLives);
    saver.setDisplayTime(kPeriod);
    // The fifth life came one second after the countdown passed its last period.
    const int64_t toFull = saturatingAdd(left, saturatingAdd((missingBefore - 1) * kPeriod, 1));
    return std::clamp<int64_t>(toFull, 0, elapsed);
}

void LivesTimer::takeBack(GameDataSaver& saver, int64_t seconds, int maxLives) {
    constexpr int64_t kPeriod = GameDataSaver::kLifeSeconds;
    int lives = saver.getCurLives();
    if (seconds <= 0 || lives > GameDataSaver::kMaxLives) return;
    // Full lives read as the moment just after the last one came.
    const int64_t left = lives == GameDataSaver::kMaxLives ? kPeriod - 1 : saver.getDisplayTime();
    int64_t wait = saturatingAdd(std::clamp<int64_t>(left, 0, kPeriod), seconds);
    int taken = 0;
    while (wait >= kPeriod && taken < maxLives && lives > 0) {
        --lives;
        ++taken;
        wait -= kPeriod;
    }
    if (lives == GameDataSaver::kMaxLives) return;
    saver.setCurLives(lives);
    saver.setDisplayTime(std::min(wait, kPeriod));
}

int64_t LivesTimer::serviceNow(const GameDataSaver& saver) {
    const int64_t service = saver.getServiceTime();
    const int64_t at = saver.livesRun().serviceTimeAt;
    if (service <= 0 || at <= 0) return 0;
    return saturatingAdd(service, std::max<int64_t>(0, saturatingSub(gx::WallClock::get().nowSeconds(), at)));
}

void LivesTimer::makeUpTimeAway(GameDataSaver& saver) {
    if (saver.getCurLives() >= GameDataSaver::kMaxLives) return;
    // The whole 64-bit second: cutting recordTime to 32 bits would misread every save after 2038.
    int64_t elapsed = saturatingSub(gx::WallClock::get().nowSeconds(), saver.getRecordTime());
    if (elapsed < 0) return;  // the clock was set back: change nothing
    const int64_t stamp = saver.getLivesServiceTime();
    const int64_t service = serviceNow(saver);
    if (service > 0 && stamp > 0) {
        const int64_t allowed = std::max<int64_t>(0, saturatingSub(service, stamp));
        if (elapsed > allowed) {
            gx::log(
                "lives: the device's clock counts %lld s away, the service's %lld s; the service's counts",
                static_cast<long long>(elapsed), static_cast<long long>(allowed));
            elapsed = allowed;
        }
    }
    const int before = saver.getCurLives();
    const uint64_t savesBefore = saver.getSaveCount();
    const int64_t counted = catchUp(saver, elapsed);
    if (service == 0 && stamp > 0) {
        LivesRunState& run = saver.livesRun();
        // Read again from the file the last catch-up counted from (nothing saved since): this one
        // counts the same time away again, from the same lives, and replaces that one's credit.
        // Added to it, the service's clock would later take back lives that were earned.
        if (run.lastCreditOpen && run.lastCreditSaveCount == savesBefore) {
            run.unverifiedSeconds = saturatingSub(run.unverifiedSeconds, run.lastCreditSeconds);
            run.unverifiedLives -= run.lastCreditLives;
        }
        const int gained = saver.getCurLives() - before;
        run.unverifiedSeconds = saturatingAdd(run.unverifiedSeconds, counted);
        run.unverifiedLives += gained;
        // A catch-up that saved moved the file's start to now: the next one counts on from there.
        run.lastCreditOpen = saver.getSaveCount() == savesBefore;
        run.lastCreditSaveCount = savesBefore;
        run.lastCreditSeconds = counted;
        run.lastCreditLives = gained;
    }
}

void LivesTimer::serviceClockArrived(GameDataSaver& saver) {
    LivesRunState& run = saver.livesRun();
    run.serviceTimeAt = gx::WallClock::get().nowSeconds();
    const int64_t stamp = saver.getLivesServiceTime();
    const int64_t credited = run.unverifiedSeconds;
    const int lives = run.unverifiedLives;
    run.unverifiedSeconds = 0;
    run.unverifiedLives = 0;
    run.lastCreditOpen = false;
    if (credited <= 0 || stamp <= 0) return;
    const int64_t allowed = std::max<int64_t>(0, saturatingSub(saver.getServiceTime(), stamp));
    const int64_t excess = saturatingSub(credited, allowed);
    if (excess <= 0) return;
    gx::log(
        "lives: the device's clock made up %lld s away, the service's clock allows %lld s; the rest is taken "
        "back",
        static_cast<long long>(credited), static_cast<long long>(allowed));
    takeBack(saver, excess, lives);
    saver.saveData();
}
