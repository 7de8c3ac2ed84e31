// The lives countdown: one step per second while the map or a play screen runs, on the save
// record's lives and seconds to the next life, and the catch-up for the time the game was away,
// which the service's clock bounds whenever this run knows it.
#pragma once

#include <cstdint>

class GameDataSaver;

// What the lives rules remember within one run of the game; never saved.
struct LivesRunState {
    // The life the level being played took on entry, until its win gives it back.
    bool entryLifeOwed = false;
    // Time away the device's clock was trusted with before the service's clock arrived, and the
    // lives it made up: checked against the service's clock when that arrives.
    int64_t unverifiedSeconds = 0;
    int unverifiedLives = 0;
    // The newest catch-up's share of those, while the file it counted from is still the newest
    // save (a return to the foreground reads that file again and counts from the same start).
    bool lastCreditOpen = false;
    uint64_t lastCreditSaveCount = 0;
    int64_t lastCreditSeconds = 0;
    int lastCreditLives = 0;
    // The wall-clock second the service's time arrived (0: not in this run).
    int64_t serviceTimeAt = 0;
};

class LivesTimer {
public:
    enum class Tick {
        Full,        // a full stock of lives: nothing counts
        Counted,     // one second less to the next life
        LifeGained,  // the countdown ran out: one life more, the countdown starts again, saved
    };

    // One second of the countdown on `saver`'s record.
    static Tick tick(GameDataSaver& saver);

    // Makes up the lives of the time since the record was last saved (at load and on return to
    // the foreground). The device's clock says how long that was; when this run knows the
    // service's clock, no more is counted than the service's clock has moved since the record's
    // last save that knew it. Offline the device's clock is all there is.
    static void makeUpTimeAway(GameDataSaver& saver);
    // The service's clock has just arrived (GameDataSaver::getServiceTime): what the device's clock
    // made up before it beyond what the service's clock allows is taken back, and saved.
    static void serviceClockArrived(GameDataSaver& saver);
    // The service's clock now as this run can tell (its time plus the time since it arrived), or
    // 0 when it is not known.
    static int64_t serviceNow(const GameDataSaver& saver);

    // `elapsed` seconds of countdown at once: a life each time the countdown passes 0, the next
    // 1800 s away, up to 5 lives. Returns the seconds that counted (none past the fifth life).
    static int64_t catchUp(GameDataSaver& saver, int64_t elapsed);
    // The reverse: `seconds` of countdown given back, taking at most `maxLives` lives.
    static void takeBack(GameDataSaver& saver, int64_t seconds, int maxLives);
};
