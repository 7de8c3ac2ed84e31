// What keeps the save record and the level progress file in step when one of them was restored
// from its last good copy, or started afresh, and the other was not.
#pragma once

class GameDataSaver;

namespace saveconsistency {

// The progress file is the record of which levels are won; the save record's lifetime totals are
// derived from it and from the plays. After a load the record never shows fewer stars
// (`totalStars`) than the levels hold: a record restored from an older copy or started from the
// defaults takes the progress file's sum. A progress file older than the record (restored from
// its copy) cannot be rebuilt from the record's totals: the levels it lost are played again, and
// the record's totals, already above it, stay as they are.
void keepTotalsWithProgress(GameDataSaver& record);

}  // namespace saveconsistency
