// Timed events: the date tests, the start roll and window, and the days on which an event's start
// and end scripts run under either setting of the option.
#include "scenario/timed_events.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "scenario/game_random.hpp"
#include "scenario/player_outfits.hpp"
#include "scenario/game_state.hpp"
#include "support/scenario/tables_builder.hpp"
#include "script_runs.hpp"

namespace {

using game::CronEvent;
using game::GameDate;
using game::GameState;

// A game with one timed event (index 0) that starts on every roll (chance 100) whatever the date.
std::unique_ptr<GameState> MakeGame(const CronEvent& event) {
    // The built tables hold one ship class, which takes index 0 and is the class the player flies
    // here; RequireBitsGateTheStart changes that same entry. The event is put straight into the
    // table, so its loaded mark has to be set by hand.
    testkit::TablesBuilder tables;
    tables.Ship(128, "Shuttle");
    auto game = std::make_unique<GameState>();
    game->scenario = tables.Take();
    game->scenario.crons.assign(1, event);
    game->scenario.crons[0].loaded = true;
    game->player->ship_class_id = 0;
    return game;
}

// A chance of 100 passes under either setting: the roll is 0 to 99 compared with < when the option
// is on, and 0 to 100 compared with <= when it is off. Duration 0 is only a base value, which most
// tests here overwrite.
CronEvent AlwaysStarting() {
    CronEvent event;
    event.start_chance = 100;
    event.duration = 0;
    event.on_start = "B1";
    event.on_end = "B2";
    return event;
}

// The years keep their defaults, so only the months and days decide the outcome.
CronEvent DateWindow(std::int16_t first_month, std::int16_t first_day, std::int16_t last_month, std::int16_t last_day) {
    CronEvent event;
    event.first_month = first_month;
    event.first_day = first_day;
    event.last_month = last_month;
    event.last_day = last_day;
    return event;
}

// Each row asks both questions of one date, so a window of a single day shows the start and end
// tests failing on opposite sides of it.
TEST(CronDateTest, StartAndEndDatesCompareMonthsAndDays) {
    struct Case {
        CronEvent event;
        GameDate date;
        bool start_reached;
        bool end_not_passed;
    };
    // With 32 per month no day can outweigh a month: 3/10 gives 3 x 32 + 10 = 106, while 2/31
    // gives 95 and has not reached the start. 3/11 gives 107 and is past the end.
    const std::vector<Case> cases = {
        // Month and day: compared as month x 32 + day.
        {DateWindow(3, 10, 3, 10), {1900, 3, 10}, true, true},
        {DateWindow(3, 10, 3, 10), {1900, 3, 9}, false, true},
        {DateWindow(3, 10, 3, 10), {1900, 3, 11}, true, false},
        {DateWindow(3, 10, 3, 10), {1900, 2, 31}, false, true},
        // A day of 0 compares months only.
        {DateWindow(3, 0, 3, 0), {1900, 3, 31}, true, true},
        {DateWindow(3, 0, 3, 0), {1900, 2, 28}, false, true},
        {DateWindow(3, 0, 3, 0), {1900, 4, 1}, true, false},
        // A month of 0 compares days only, in any month.
        {DateWindow(0, 15, 0, 20), {1900, 7, 15}, true, true},
        {DateWindow(0, 15, 0, 20), {1900, 7, 14}, false, true},
        {DateWindow(0, 15, 0, 20), {1900, 1, 21}, true, false},
        {DateWindow(0, 0, 0, 0), {1900, 5, 5}, true, true},
        // Negative months, and negative days with a month, always pass.
        {DateWindow(-1, 40, -1, 1), {1900, 12, 31}, true, true},
        {DateWindow(5, -1, 5, -1), {1900, 1, 1}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.date.month << "/" << c.date.day);
        EXPECT_EQ(game::CronEvent_StartDateReached(c.event, c.date), c.start_reached);
        EXPECT_EQ(game::CronEvent_EndDateNotPassed(c.event, c.date), c.end_not_passed);
    }
}

// The window runs from 15 December 1999 to 10 January 2000. By month and day alone its start (12 x
// 32 + 15 = 399) lies after its end (42), so no date can satisfy both tests; the rows expect a
// start only when the option is on and both years are given.
TEST(CronStartTest, AWindowAcrossTheYearsOpensOnlyWithTheOption) {
    struct Case {
        bool option;
        bool years;
        GameDate date;
        bool starts;
    };
    // The second and third rows of dates lie just outside the window, by one day and by one year,
    // so a test that ignored the years or loosened a bound would start the event there.
    const std::vector<Case> cases = {
        {true, true, {1999, 12, 20}, true},    {true, true, {2000, 1, 5}, true},
        {true, true, {1999, 12, 14}, false},   {true, true, {2000, 1, 11}, false},
        {true, true, {1998, 12, 20}, false},   {true, true, {2001, 1, 5}, false},
        {false, true, {1999, 12, 20}, false},  {false, true, {2000, 1, 5}, false},
        {true, false, {1999, 12, 20}, false},  {true, false, {2000, 1, 5}, false},
        {false, false, {1999, 12, 20}, false}, {false, false, {2000, 1, 5}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "option " << c.option << ", years " << c.years << ", " << c.date.year << "-"
                                        << c.date.month << "-" << c.date.day);
        CronEvent event = AlwaysStarting();
        // The event must still be active after the step for the check below to see it; with
        // duration 0 and the option on it would end on its start day.
        event.duration = 5;
        event.first_day = 15;
        event.first_month = 12;
        event.last_day = 10;
        event.last_month = 1;
        event.first_year = c.years ? 1999 : 0;
        event.last_year = c.years ? 2000 : 0;
        const auto game = MakeGame(event);
        game->cron_events = c.option;
        game->date = c.date;
        game::CronEvent_DailyStep(*game);
        EXPECT_EQ(game->cron_state[0].active != 0, c.starts);
    }
}

// A separate engine repeats the draw that the step should make. Comparing the two engines
// afterwards checks how many draws were taken, which the event's state alone cannot show.
TEST(CronStartTest, OneChanceDrawComesBeforeAnyTestAndTheOptionSetsItsRange) {
    for (const bool option : {true, false}) {
        SCOPED_TRACE(option ? "option on" : "option off");
        // This seed must match the one given to the game below, because the chance is set from the
        // roll drawn here. If the roll were 40, the chance would be 40: 40 < 40 fails with the
        // option on, and 40 <= 40 passes with it off.
        std::mt19937 engine(99);
        const int roll =
            option ? game::Random_UniformInRange(engine, 0, 99) : game::Random_UniformInRange(engine, 0, 100);
        // A chance equal to the roll passes only with <= (the option off).
        CronEvent event = AlwaysStarting();
        event.duration = 3;
        event.start_chance = static_cast<std::int16_t>(roll);
        const auto game = MakeGame(event);
        game->cron_events = option;
        game->random.seed(99);
        game::CronEvent_DailyStep(*game);
        EXPECT_EQ(game->cron_state[0].active != 0, !option);
        // Equality of std::mt19937 compares the whole state, so a missing or an extra draw fails
        // here.
        EXPECT_EQ(game->random, engine);

        // Failing tests still cost the draw; active events and disabled ones draw nothing.
        CronEvent gated = AlwaysStarting();
        // Bit 9 is not set in a new game, so this test fails although the chance of 100 passes.
        gated.enable_test = "B9";
        const auto second = MakeGame(gated);
        second->cron_events = option;
        // The copy has to be taken before the step, while the game's engine has not yet drawn.
        std::mt19937 expected = second->random;
        // The value is dropped; the call only moves the copy on by one draw from the range that
        // the option selects.
        option ? game::Random_UniformInRange(expected, 0, 99) : game::Random_UniformInRange(expected, 0, 100);
        game::CronEvent_DailyStep(*second);
        EXPECT_EQ(second->cron_state[0].active, 0);
        EXPECT_EQ(second->random, expected);
        // Duration -1 disables the event. The expected engine is not moved on again, so the second
        // step must leave the game's engine as it was.
        second->scenario.crons[0].duration = -1;
        game::CronEvent_DailyStep(*second);
        EXPECT_EQ(second->random, expected);
    }
}

TEST(CronStartTest, RequireBitsGateTheStart) {
    CronEvent event = AlwaysStarting();
    event.duration = 3;
    // The last two words of bits are the required ones and the first two are contributed, as
    // ARunningEventContributesItsBits shows. Here bit 0x10 of the second required word is needed.
    event.bits = {0, 0, 0, 0x10};
    const auto game = MakeGame(event);
    game::CronEvent_DailyStep(*game);
    EXPECT_EQ(game->cron_state[0].active, 0);
    // The player's ship class now supplies the missing bit in its own second word, so the next
    // step starts the same event.
    game->scenario.ship_classes[0].contribute_bits = {0, 0x10};
    game::CronEvent_DailyStep(*game);
    EXPECT_EQ(game->cron_state[0].active, 1);
}

// Every case runs the daily step from day 0 and lists the days on which each script ran, so an
// event that starts again shows up as a later day in the same list.
TEST(CronRunTest, StartAndEndScriptsRunOnTheirDays) {
    struct Case {
        const char* name;
        bool option;
        std::int16_t duration;
        std::int16_t start_delay;
        std::int16_t hold_off;
        int days;
        std::vector<int> starts;
        std::vector<int> ends;
    };
    // Duration 3 starts on day 0, ends on day 0 + 3 = 3 and can start again only on the next day,
    // 4. A start delay moves both scripts: delay 2 with duration 2 gives 2 and 4. A hold-off of 2
    // after the end on day 1 skips days 2 and 3, so the next start is on day 4.
    const std::vector<Case> cases = {
        {"three days, then again from day 4", true, 3, 0, 0, 9, {0, 4, 8}, {3, 7}},
        {"three days, option off", false, 3, 0, 0, 9, {0, 4, 8}, {3, 7}},
        {"duration 0 ends on its start day", true, 0, 0, 0, 3, {0, 1, 2}, {0, 1, 2}},
        {"duration 0 off ends again the next day", false, 0, 0, 0, 4, {0, 2}, {0, 1, 2, 3}},
        {"start delay", true, 2, 2, 0, 7, {2}, {4}},
        {"delay and duration 0", true, 0, 1, 0, 4, {1, 3}, {1, 3}},
        {"delay and duration 0, off", false, 0, 1, 0, 5, {1, 4}, {1, 2, 4}},
        {"hold-off", true, 1, 0, 2, 5, {0, 4}, {1}},
        // Without the option the hold-off waits out the start delay instead; with none the event
        // ends again every day.
        {"hold-off, off", false, 1, 0, 2, 5, {0}, {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CronEvent event = AlwaysStarting();
        event.duration = c.duration;
        event.start_delay = c.start_delay;
        event.hold_off = c.hold_off;
        const auto game = MakeGame(event);
        game->cron_events = c.option;
        scenario_test::ScriptRuns runs;
        std::vector<int> starts;
        std::vector<int> ends;
        for (int day = 0; day < c.days; ++day) {
            // Clearing before the step makes the counts belong to this day alone; otherwise a
            // single run would be listed again on every later day.
            runs.Clear();
            game::CronEvent_DailyStep(*game);
            if (runs.Count("cron OnStart") > 0) {
                starts.push_back(day);
            }
            if (runs.Count("cron OnEnd") > 0) {
                ends.push_back(day);
            }
        }
        EXPECT_EQ(starts, c.starts);
        EXPECT_EQ(ends, c.ends);
    }
}

// The bits count only between the start and the end script, not while the start delay runs. With
// delay 1 and duration 2 the event starts on day 1 and ends on day 1 + 2 = 3, which is the fourth
// step.
TEST(CronRunTest, ARunningEventContributesItsBits) {
    CronEvent event = AlwaysStarting();
    event.duration = 2;
    event.start_delay = 1;
    event.bits = {0, 0x4, 0, 0};
    const auto game = MakeGame(event);
    // The required pair (0, 0x4) lines up with the event's two contributed words, so only the
    // event can meet it here.
    const auto contributes = [&] { return game::Player_MeetsRequiredBits(*game, 0, 0x4); };
    game::CronEvent_DailyStep(*game);  // waiting
    EXPECT_FALSE(contributes());
    game::CronEvent_DailyStep(*game);  // started
    EXPECT_TRUE(contributes());
    game::CronEvent_DailyStep(*game);
    game::CronEvent_DailyStep(*game);  // ended
    EXPECT_FALSE(contributes());
}

// The enable test is read before each repeat. It holds while bit 5 is clear, and the start script
// sets that bit, so exactly one run follows.
TEST(CronRunTest, RepeatingScriptsRunWhileTheirTestsHold) {
    CronEvent event = AlwaysStarting();
    event.flags = 0x0003;
    event.enable_test = "!B5";
    event.on_start = "B5";  // the first run makes its test fail
    event.on_end = "!B5";
    const auto game = MakeGame(event);
    scenario_test::ScriptRuns runs;
    game::CronEvent_RunOnStart(*game, 0);
    EXPECT_EQ(runs.Count("cron OnStart (repeat)"), 1);
    // This call depends on the one before it, which left bit 5 set. The end script would clear the
    // bit, but it never gets to run.
    game::CronEvent_RunOnEnd(*game, 0);  // "!B5" fails before the first run
    EXPECT_EQ(runs.Count("cron OnEnd (repeat)"), 0);
    // Repeated runs are recorded under their own label, so the plain one stays at zero.
    EXPECT_EQ(runs.Count("cron OnStart"), 0);
}

// This event sets no enable test, so only the limit ends the repetition. Each run grants one more
// of outfit 128, which makes the outfit count equal to the number of runs.
TEST(CronRunTest, ARepeatingScriptStopsAfterItsLimit) {
    testkit::TablesBuilder tables;
    game::ShipClass& shuttle = tables.Ship(128, "Shuttle");
    // The free mass and the large maximum count below leave room for the grants, so that the
    // outfit's own limits do not end the count before the script limit does.
    shuttle.free_mass = 100;
    tables.Outfit(128, "Token").max_count = 30000;
    CronEvent event = AlwaysStarting();
    event.flags = 0x0001;
    event.on_start = "G128";
    // MakeGame builds tables without an outfit, so the same setup is repeated here with the Token
    // in place.
    auto game = std::make_unique<GameState>();
    game->scenario = tables.Take();
    game->scenario.crons.assign(1, event);
    game->scenario.crons[0].loaded = true;
    game->player->ship_class_id = 0;
    game::CronEvent_RunOnStart(*game, 0);
    EXPECT_EQ(game->outfit_counts[0], game::kMaxRepeatedCronScriptRuns);
    game::CronEvent_RunOnStart(*game, 7);  // outside the table: nothing
    EXPECT_EQ(game->outfit_counts[0], game::kMaxRepeatedCronScriptRuns);
}

}  // namespace
