// The timed events ("crön" records): their daily start roll, date window and tests, the start
// delay, the run, the hold-off, and their start and end scripts.
#pragma once

#include <cstdint>

namespace game {

struct CronEvent;
struct GameDate;
struct GameState;

// A start script that repeats runs at most this many times a day, even while its tests hold.
inline constexpr int kMaxRepeatedCronScriptRuns = 10001;

// One day of every loaded event with a duration of 0 or more. With the `cron_events` option the
// start roll, the year window, an event of duration 0 and the end of a run follow the refined
// rules; without it the data's original ones. One chance draw per inactive event, before any test.
void CronEvent_DailyStep(GameState& game);

// The event's first month and day are reached on that date; a month of 0 compares days only, a
// negative month or (with a month) a negative day always passes, a day of 0 compares months only.
bool CronEvent_StartDateReached(const CronEvent& event, const GameDate& date);

// The event's last month and day are not yet past on that date, by the same conventions.
bool CronEvent_EndDateNotPassed(const CronEvent& event, const GameDate& date);

// Run event `index`'s start or end script: once when it does not repeat, else again and again
// while its require bits and enable test hold (at most kMaxRepeatedCronScriptRuns times). Nothing
// for an index outside the event table.
void CronEvent_RunOnStart(GameState& game, int index);
void CronEvent_RunOnEnd(GameState& game, int index);

}  // namespace game
