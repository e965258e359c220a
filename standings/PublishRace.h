#pragma once
// "&Generate Files": publishing one race of a division: its result page,
// the division's schedule, the standings and the statistics.

#include "HTMLClass.h"

#include <QString>

#include <functional>

// The race as the race result window shows it, its result page cut from
// the window's grids.
struct ShownRacePage {
    bool found = false;   // false: the race is no longer in the league
    QString raceNo, raceName, venue, date, miles, weather;
    RaceResultGrids grids;
};

// Publishes every page of the race in one command, from one state of the
// league: another copy of the program changes nothing meanwhile, and its
// lock is waited for once. gather runs inside the command, after the
// division's settings are loaded, and gives the race as the league holds
// it now. Says at the end what was generated, or what was not; when the
// command could not begin, or the race is gone, no file is written.
void PublishRace(const QString& division, const std::function<ShownRacePage()>& gather);
