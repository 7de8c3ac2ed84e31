// The lives countdown: one step per second while the map or a play screen runs, on the save
// record's lives and seconds to the next life. Time away is made up by GameDataSaver::updateData.
#pragma once

class GameDataSaver;

class LivesTimer {
public:
    enum class Tick {
        Full,        // a full stock of lives: nothing counts
        Counted,     // one second less to the next life
        LifeGained,  // the countdown ran out: one life more, the countdown starts again, saved
    };

    // One second of the countdown on `saver`'s record.
    static Tick tick(GameDataSaver& saver);
};
