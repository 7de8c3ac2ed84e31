// The five-day present: the day count moved on by the web service's clock (never the device's),
// and collecting the present of the day once.
#pragma once

#include <cstdint>

class GameDataSaver;

namespace dailybonus {

constexpr int kDays = 5;
constexpr int64_t kDaySeconds = 86400;

// Moves the cycle on for the service time `now` (Unix seconds, UTC): the next day of the cycle on
// the next UTC day, day 1 after a gap of more than a day, nothing on the same day. The caller saves.
void advance(GameDataSaver& saver, int64_t now);
// The record's day kept inside 1-5 (a bad file's value shows day 1).
int shownDay(const GameDataSaver& saver);
// Gives the present of the day when one is due and clears the due flag; false when none was due.
// The caller saves.
bool collect(GameDataSaver& saver);

}  // namespace dailybonus
