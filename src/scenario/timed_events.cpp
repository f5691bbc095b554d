// Timed events.
#include "scenario/timed_events.hpp"

#include <algorithm>
#include <cstddef>
#include <string>

#include "missions/mission_expressions.hpp"
#include "scenario/control_script.hpp"
#include "scenario/game_random.hpp"
#include "scenario/game_state.hpp"
#include "scenario/player_outfits.hpp"
#include "scenario/table_index.hpp"

namespace game {

namespace {

// Steps each loaded timed event by one day and runs its start and end scripts. The daily step
// sends an event to one of three handlers by its CronState: inactive ones roll and test for a
// start, waiting ones count down wait_days, running ones count down days_left. wait_days serves
// both the start delay and the hold-off after a run; a negative days_left tells that the hold-off
// is meant. The scripts run in the middle of a step and can change the game state, so values are
// copied or fetched again around them.
constexpr std::int16_t kCronFlagStartRepeats = 0x0001;
constexpr std::int16_t kCronFlagEndRepeats = 0x0002;

// Orders dates by month, then day: no day reaches 32, so the last day of a month stays below the
// first of the next. 31 January gives 63, 1 February gives 65.
int DateKey(int month, int day) {
    return month * 32 + day;
}

// The require mask and the enable test that gate a start and every repeated script run.
bool EventTestsHold(const GameState& game, const CronEvent& event) {
    return Player_MeetsRequiredBits(game, static_cast<std::uint32_t>(event.bits[2]),
                                    static_cast<std::uint32_t>(event.bits[3])) &&
           Mission_TestControlExpression(game, event.enable_test);
}

// Only the repeating form checks the event's tests here; it may run zero times when they already
// fail. A single run relies on the caller having tested the start.
void RunEventScript(GameState& game, int index, bool end) {
    const CronEvent* event = Table_AtIndex(game.scenario.crons, index);
    if (event == nullptr) {
        return;
    }
    // Scripts can change anything the tests read, so each run works on its own copy of the text.
    const std::string script = end ? event->on_end : event->on_start;
    const std::int16_t repeat_flag = end ? kCronFlagEndRepeats : kCronFlagStartRepeats;
    if ((event->flags & repeat_flag) == 0) {
        ControlScript_Run(game, script, {end ? "cron OnEnd" : "cron OnStart", -1}, {});
        return;
    }
    const ScriptTraceLabel label{end ? "cron OnEnd (repeat)" : "cron OnStart (repeat)", -1};
    for (int run = 0; run < kMaxRepeatedCronScriptRuns; ++run) {
        // Fetched anew for each run, because the previous run may have altered the event or what
        // its tests read.
        const CronEvent& current = game.scenario.crons[static_cast<std::size_t>(index)];
        if (!EventTestsHold(game, current)) {
            break;
        }
        ControlScript_Run(game, script, label, {});
    }
}

// The date window of an inactive event on today's date.
bool InDateWindow(const GameState& game, const CronEvent& event) {
    // Take a window from 1 November of one year to 1 February of the next. With the option, 15
    // December of the first year passes, since the end day is not yet compared. Without it both
    // days are compared in every year, and no date is both after 1 November and before 1 February.
    const GameDate& date = game.date;
    const std::int16_t first_year = event.first_year;
    const std::int16_t last_year = event.last_year;
    if (game.cron_events) {
        // A window across years tests the month and day only in its first and last year.
        if (first_year > 0) {
            if (date.year < first_year || (date.year == first_year && !CronEvent_StartDateReached(event, date))) {
                return false;
            }
        } else if (!CronEvent_StartDateReached(event, date)) {
            return false;
        }
        if (last_year > 0) {
            return date.year < last_year || (date.year == last_year && CronEvent_EndDateNotPassed(event, date));
        }
        return CronEvent_EndDateNotPassed(event, date);
    }
    if (first_year > 0 && date.year < first_year) {
        return false;
    }
    if (!CronEvent_StartDateReached(event, date)) {
        return false;
    }
    if (last_year > 0 && date.year > last_year) {
        return false;
    }
    return CronEvent_EndDateNotPassed(event, date);
}

// What follows an end: a hold-off, or the end of the event.
void FinishRun(CronState& state, const CronEvent& event) {
    // The caller sets days_left to -1 first, so that StepWaiting takes the coming wait as a
    // hold-off and not as a start delay.
    if (event.hold_off > 0) {
        state.wait_days = event.hold_off;
    } else {
        state.active = 0;
    }
}

void StepInactive(GameState& game, int index) {
    const CronEvent& event = game.scenario.crons[static_cast<std::size_t>(index)];
    const bool refined = game.cron_events;
    const int roll = refined ? Random_UniformInRange(game, 0, 99) : Random_UniformInRange(game, 0, 100);
    // A start_chance of 0 fails every roll with the option, but without it a roll of 0 still
    // passes.
    const bool chance = refined ? roll < event.start_chance : roll <= event.start_chance;
    if (!chance || !InDateWindow(game, event) || !EventTestsHold(game, event)) {
        return;
    }
    CronState& state = game.cron_state[static_cast<std::size_t>(index)];
    // Copied before any script runs, so the rest of this step keeps to the values the event
    // started with.
    const std::int16_t duration = event.duration;
    const std::int16_t start_delay = event.start_delay;
    const std::int16_t hold_off = event.hold_off;
    state.active = 1;
    state.days_left = duration;
    // With a delay of 3, OnStart runs in StepWaiting on the third day after this one; days_left
    // keeps the full duration until then.
    if (start_delay > 0) {
        state.wait_days = start_delay;
        return;
    }
    state.wait_days = 0;
    CronEvent_RunOnStart(game, index);
    // The count starts tomorrow: a duration of 5 runs OnEnd on the fifth day after OnStart. A
    // duration of 0 goes on to run OnEnd today.
    if (duration != 0) {
        return;
    }
    CronEvent_RunOnEnd(game, index);
    state.days_left = -1;
    if (hold_off > 0) {
        state.wait_days = hold_off;
    } else if (refined) {
        state.active = 0;
    }
}

void StepWaiting(GameState& game, int index) {
    CronState& state = game.cron_state[static_cast<std::size_t>(index)];
    --state.wait_days;
    if (state.wait_days != 0) {
        return;
    }
    // A finished run left days_left negative, so this wait was the hold-off; otherwise it was the
    // start delay and the run begins now.
    if (state.days_left < 0) {
        state.active = 0;  // the hold-off is over
        return;
    }
    CronEvent_RunOnStart(game, index);
    if (state.days_left != 0) {
        return;
    }
    CronEvent_RunOnEnd(game, index);
    if (game.cron_events) {
        state.days_left = -1;
        FinishRun(state, game.scenario.crons[static_cast<std::size_t>(index)]);
    }
}

void StepRunning(GameState& game, int index) {
    CronState& state = game.cron_state[static_cast<std::size_t>(index)];
    --state.days_left;
    if (state.days_left >= 1) {
        return;
    }
    CronEvent_RunOnEnd(game, index);
    // Looked up after the end script, so the hold-off read below is the one in force once the
    // script is done.
    const CronEvent& event = game.scenario.crons[static_cast<std::size_t>(index)];
    if (game.cron_events) {
        state.days_left = -1;
        FinishRun(state, event);
    } else if (event.hold_off < 1) {
        state.active = 0;
    } else {
        // Without the option the data's original rule waits out the start delay instead.
        state.wait_days = event.start_delay;
    }
}

}  // namespace

// With month 3 and day 15 the key is 111: 14 March gives 110 and fails, 1 April gives 129 and
// passes. With month 0 and day 15 the test passes from the 15th to the end of every month.
bool CronEvent_StartDateReached(const CronEvent& event, const GameDate& date) {
    const int month = event.first_month;
    const int day = event.first_day;
    if (month == 0) {
        return day < 1 || date.day >= day;
    }
    if (month < 0 || day < 0) {
        return true;
    }
    if (day == 0) {
        return date.month >= month;
    }
    return DateKey(date.month, date.day) >= DateKey(month, day);
}

// Month 2 with day 0 passes to the end of February; 0 for both sets no limit.
bool CronEvent_EndDateNotPassed(const CronEvent& event, const GameDate& date) {
    const int month = event.last_month;
    const int day = event.last_day;
    if (month == 0) {
        return !(day > 0 && day < date.day);
    }
    if (month > 0 && day == 0) {
        return date.month <= month;
    }
    if (month > 0 && day > 0) {
        return DateKey(date.month, date.day) <= DateKey(month, day);
    }
    return true;
}

void CronEvent_RunOnStart(GameState& game, int index) {
    RunEventScript(game, index, false);
}

void CronEvent_RunOnEnd(GameState& game, int index) {
    RunEventScript(game, index, true);
}

void CronEvent_DailyStep(GameState& game) {
    // The shorter of the two tables sets the range, so one index is valid in both throughout the
    // step.
    const std::size_t count = std::min(game.scenario.crons.size(), game.cron_state.size());
    for (std::size_t i = 0; i < count; ++i) {
        const CronEvent& event = game.scenario.crons[i];
        if (!event.loaded || event.duration < 0) {
            continue;
        }
        const CronState& state = game.cron_state[i];
        const int index = static_cast<int>(i);
        // Exactly one handler runs per event and day, so an event started today is not counted
        // down until tomorrow.
        if (state.active == 0) {
            StepInactive(game, index);
        } else if (state.wait_days >= 1) {
            StepWaiting(game, index);
        } else {
            StepRunning(game, index);
        }
    }
}

}  // namespace game
