// Counting records for the save durability checks: record k holds k in every counter of the save
// record and the level progress, so files read back tell exactly which save they hold.
#pragma once

#include <iosfwd>
#include <string>

namespace scenario {

// Fills the save record and every level's progress with record k (k >= 0).
void setCountingRecord(int k);
// The record the save record in memory holds; -1 with the reason in `why` when its fields
// disagree (a mix of two saves, or defaults from a file that could not be read).
int countingRecordOfSave(std::string& why);
// The same for the level progress.
int countingRecordOfProgress(std::string& why);
// Saves `count` records from `first` on, both files each time, reporting each on `out` as
// "saving K" before and "saved K" after, flushed, so that a process killed meanwhile has said
// how far it got.
void saveCountingRecords(int first, long long count, std::ostream& out);

}  // namespace scenario
