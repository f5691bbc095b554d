// The calendar and the daily tick: dates, hyperjump days, and every step of one day.
#include "scenario/calendar.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <random>
#include <vector>

#include "scenario/game_random.hpp"
#include "scenario/game_state.hpp"
#include "scenario/outfit_effects.hpp"
#include "support/scenario/tables_builder.hpp"
#include "script_runs.hpp"

namespace {

using game::GameDate;
using game::GameState;

// The top of the credits type. Income that would pass it must stop here and not wrap to a negative
// balance.
constexpr std::int32_t kMaxCredits = std::numeric_limits<std::int32_t>::max();

// A game on small tables, so that a day makes few draws: 3 ship classes, 2 outfits, 8 stellars,
// 4 systems, 4 ranks, 4 disasters and no timed events.
std::unique_ptr<GameState> MakeGame(testkit::TablesBuilder& tables) {
    auto game = std::make_unique<GameState>();
    // Records have to be in the builder before this call. Tests that need changes afterwards make
    // them through game->scenario.
    game->scenario = tables.Take();
    game::ScenarioTables& t = game->scenario;
    // Resizing keeps the records at the front and cuts or pads the rest, so a test's own records
    // must fit: with 8 stellars, ids 128 to 135.
    t.ship_classes.resize(3);
    t.outfits.resize(2);
    t.stellars.resize(8);
    t.systems.resize(4);
    t.ranks.resize(4);
    t.disasters.resize(4);
    t.crons.clear();
    // The player flies no class, so no ship record plays a part in the day.
    game->player->ship_class_id = -1;
    return game;
}

std::unique_ptr<GameState> MakeGame() {
    testkit::TablesBuilder tables;
    return MakeGame(tables);
}

TEST(GameDateTest, AddOneDayFollowsTheMonthsAndEveryFourthYear) {
    struct Case {
        GameDate from;
        GameDate to;
    };
    const std::vector<Case> cases = {
        {{1900, 2, 28}, {1900, 2, 29}},  // the low two bits decide: 1900 is a leap year here
        {{1900, 2, 29}, {1900, 3, 1}},  {{1901, 2, 28}, {1901, 3, 1}},   {{2000, 2, 28}, {2000, 2, 29}},
        {{1903, 12, 31}, {1904, 1, 1}}, {{1905, 1, 31}, {1905, 2, 1}},   {{1905, 4, 29}, {1905, 4, 30}},
        {{1905, 4, 30}, {1905, 5, 1}},  {{1905, 11, 30}, {1905, 12, 1}}, {{1905, 8, 31}, {1905, 9, 1}},
    };
    for (const Case& c : cases) {
        // A copy, because the function advances the date in place and the message below still
        // needs the starting date.
        GameDate date = c.from;
        game::GameDate_AddOneDay(date);
        EXPECT_EQ(date, c.to) << c.from.year << "-" << c.from.month << "-" << c.from.day;
    }
}

TEST(GameDateTest, DaysFromTodayCountsForwardOnly) {
    const auto game = MakeGame();
    game->date = {1900, 1, 1};
    EXPECT_EQ(game::GameDate_DaysFromToday(*game, 0), (GameDate{1900, 1, 1}));
    // A negative count is treated like 0 and gives today.
    EXPECT_EQ(game::GameDate_DaysFromToday(*game, -5), (GameDate{1900, 1, 1}));
    EXPECT_EQ(game::GameDate_DaysFromToday(*game, 31), (GameDate{1900, 2, 1}));
    // 1900 has 366 days by this calendar's rule, so the count lands exactly on the next 1 January.
    EXPECT_EQ(game::GameDate_DaysFromToday(*game, 366), (GameDate{1901, 1, 1}));
    // The game's own date must not move; the function works out a date and advances nothing.
    EXPECT_EQ(game->date, (GameDate{1900, 1, 1}));
}

TEST(HyperjumpDaysTest, MassAndTheOutfitsOfThePlayerDecide) {
    struct Case {
        const char* name;
        std::int16_t mass;
        std::int16_t instance;     // 0: the player's ship
        std::int16_t slow_drives;  // extra days -2 each
        std::int16_t long_jumps;   // extra days +3 each
        std::int32_t days;
    };
    // Mass sets the base: 1 day below 100, 2 from 100 and 3 from 200. For the player, each outfit
    // then adds its days times the number owned, and the result does not go below 1.
    const std::vector<Case> cases = {
        {"light", 50, 5, 0, 0, 1},
        {"just below 100", 99, 5, 0, 0, 1},
        {"100", 100, 5, 0, 0, 2},
        {"150", 150, 5, 0, 0, 2},
        {"200", 200, 5, 0, 0, 3},
        {"250", 250, 5, 0, 0, 3},
        {"player, two -2 drives", 50, 0, 2, 0, 1},  // 1 - 4 stops at 1
        {"player, long jumps", 150, 0, 0, 2, 8},    // 2 + 2 x 3
        {"player, both", 250, 0, 1, 2, 7},          // 3 - 2 + 6
        {"another ship's outfits do not count", 150, 5, 0, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testkit::TablesBuilder tables;
        tables.Ship(129, "Hull").mass = c.mass;
        // The two outfits use different effect places, the second and the fourth, so a calculation
        // that read only the first place would fail.
        tables.Outfit(128, "Slow drive").effect_kind_2 = game::EffectCode(game::OutfitEffectKind::ExtraJumpDays);
        tables.Outfit(128).effect_value_2 = -2;
        tables.Outfit(129, "Long jump").effect_kind_4 = game::EffectCode(game::OutfitEffectKind::ExtraJumpDays);
        tables.Outfit(129).effect_value_4 = 3;
        const auto game = MakeGame(tables);
        // Counts go by index: 0 is outfit 128 and 1 is outfit 129.
        game->outfit_counts[0] = c.slow_drives;
        game->outfit_counts[1] = c.long_jumps;
        game::Ship ship;
        ship.ship_class_id = 1;
        // Instance 0 marks the player's ship. The counts above belong to the player, so with
        // instance 5 they are ignored and a mass of 150 stays at 2 days.
        ship.ship_instance_id = c.instance;
        EXPECT_EQ(game::Ship_HyperjumpDays(*game, ship), c.days);
    }
    const auto game = MakeGame();
    game::Ship no_class;
    // Index 7 is past the 3 classes of the small table, so there is no mass to read and the result
    // is the minimum of 1 day.
    no_class.ship_class_id = 7;
    EXPECT_EQ(game::Ship_HyperjumpDays(*game, no_class), 1);
}

TEST(DailyTickTest, DeadlinesAndReinforcementInhibitionCountDown) {
    const auto game = MakeGame();
    game->mission_slots[0].time_limit_days_remaining = 3;
    // This marker means no deadline and must come through the day unchanged; a plain decrement
    // would turn it into a limit.
    game->mission_slots[1].time_limit_days_remaining = game::kNoTimeLimit;
    // A deadline already at 0 stays there and does not go negative.
    game->mission_slots[2].time_limit_days_remaining = 0;
    game->scenario.systems[0].visible = true;
    // The counter of a system that is not visible stands still, so this one keeps its 2 while
    // system 0 goes from 2 to 1.
    game->scenario.systems[1].visible = false;
    game->system_reinforcement_counts[0] = 2;
    game->system_reinforcement_counts[1] = 2;
    game->system_reinforcement_counts[2] = 0;
    game->scenario.systems[2].visible = true;
    game::Calendar_AdvanceDay(*game);
    EXPECT_EQ(game->date, (GameDate{1900, 1, 2}));
    EXPECT_EQ(game->mission_slots[0].time_limit_days_remaining, 2);
    EXPECT_EQ(game->mission_slots[1].time_limit_days_remaining, game::kNoTimeLimit);
    EXPECT_EQ(game->mission_slots[2].time_limit_days_remaining, 0);
    EXPECT_EQ(game->system_reinforcement_counts[0], 1);
    EXPECT_EQ(game->system_reinforcement_counts[1], 2);
    EXPECT_EQ(game->system_reinforcement_counts[2], 0);
}

TEST(DailyTickTest, DominatedStellarsPayTributeAndCountTheirDays) {
    struct Case {
        const char* name;
        std::int32_t credits;
        std::uint16_t landed_flags2;
        std::int32_t credits_after;
        std::int16_t days_after;
    };
    // The two dominated stellars pay 100 + 250 = 350, so 1000 becomes 1350. The free world's 999
    // is not paid. In the last row only 50 of the 350 fit below the maximum.
    const std::vector<Case> cases = {
        {"in space", 1000, 0, 1350, 1},
        {"landed where tribute days stand still", 1000, 0x0020, 1350, 0},
        {"saturates", kMaxCredits - 50, 0, kMaxCredits, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testkit::TablesBuilder tables;
        tables.Stellar(128, "Mine").tribute = 100;
        tables.Stellar(129, "Colony").tribute = 250;
        tables.Stellar(130, "Free world").tribute = 999;
        tables.Stellar(131, "Port").flags2 = c.landed_flags2;
        const auto game = MakeGame(tables);
        for (int i = 0; i < 4; ++i) {
            game->scenario.stellars[static_cast<std::size_t>(i)].present = true;
        }
        game->scenario.stellars[0].dominated = true;
        game->scenario.stellars[1].dominated = true;
        // A resource id, here that of "Port". All three cases point at it and only its flags2
        // differ, so it is the flag 0x0020 that stops the count of days, while the tribute is
        // still paid.
        game->player->ai_secondary_target_slot = 131;
        game->player->credits = c.credits;
        // The flag and the cache below are made to look freshly computed. The new day has to drop
        // both: the flag goes false and the cache goes to -1.
        game->player_stats_valid = true;
        game->ion_capacity_cache = 3.0f;
        game::Calendar_AdvanceDay(*game);
        EXPECT_EQ(game->player->credits, c.credits_after);
        EXPECT_EQ(game->scenario.stellars[0].tribute_days, c.days_after);
        EXPECT_EQ(game->scenario.stellars[1].tribute_days, c.days_after);
        EXPECT_EQ(game->scenario.stellars[2].tribute_days, 0);
        EXPECT_FALSE(game->player_stats_valid);
        EXPECT_EQ(game->ion_capacity_cache, -1.0f);
    }
}

TEST(DailyTickTest, HeldRanksPaySalariesBelowTheirCeiling) {
    struct Case {
        const char* name;
        std::int32_t salary;
        std::int32_t ceiling;
        bool held;
        std::int32_t credits;
        std::int32_t credits_after;
    };
    // The ceiling is compared with the credits before payment: 9800 is below 10000, so the full
    // 500 is paid and the result passes the ceiling. A ceiling of 0 means there is none. A
    // negative salary is a fee: 300 - 1000 stops at 0.
    const std::vector<Case> cases = {
        {"below the ceiling", 500, 10000, true, 9800, 10300},
        {"at the ceiling", 500, 10000, true, 10000, 10000},
        {"no ceiling", 500, 0, true, 50000, 50500},
        {"a fee never goes below 0", -1000, 0, true, 300, 0},
        {"not held", 500, 0, false, 100, 100},
        {"saturates", 500, 0, true, kMaxCredits - 10, kMaxCredits},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testkit::TablesBuilder tables;
        game::Rank& rank = tables.Rank(129, "Officer");
        rank.loaded = true;
        rank.held = c.held;
        rank.salary = c.salary;
        rank.salary_ceiling = c.ceiling;
        const auto game = MakeGame(tables);
        game->player->credits = c.credits;
        game::Calendar_AdvanceDay(*game);
        EXPECT_EQ(game->player->credits, c.credits_after);
    }
}

TEST(DailyTickTest, DominatedDefencesRegrowUpToTheirCap) {
    testkit::TablesBuilder tables;
    tables.Stellar(128, "Fortress").defence_count_listed = 1050;  // cap 50
    tables.Stellar(129, "Outpost").defence_count_listed = 50;
    tables.Stellar(130, "Free fortress").defence_count_listed = 60;
    const auto game = MakeGame(tables);
    // These references stay valid through the loop only because the stellar table is not resized
    // after this point.
    game::Stellar& fortress = game->scenario.stellars[0];
    game::Stellar& outpost = game->scenario.stellars[1];
    game::Stellar& free = game->scenario.stellars[2];
    for (game::Stellar* stellar : {&fortress, &outpost, &free}) {
        stellar->present = true;
        // Two short of the cap of 50, so growth can be seen and still end at the cap. The free
        // stellar starts equal and must stay at 48.
        stellar->defence_count = 48;
    }
    fortress.dominated = true;
    outpost.dominated = true;
    // Two ships in 450 per day on average: 20,000 days fill both caps for any seed but a freak.
    for (int day = 0; day < 20000; ++day) {
        game::Calendar_AdvanceDay(*game);
        // Checked after each day, so that passing the cap for a while is caught too. ASSERT ends
        // the test at the first failure and does not repeat it for thousands of days.
        ASSERT_LE(fortress.defence_count, 50);
        ASSERT_LE(outpost.defence_count, 50);
    }
    EXPECT_EQ(fortress.defence_count, 50);
    EXPECT_EQ(outpost.defence_count, 50);
    EXPECT_EQ(free.defence_count, 48);
}

TEST(DailyTickTest, DestroyedStellarsReturnAfterTheirDaysAndRunTheirScheduleOnce) {
    testkit::TablesBuilder tables;
    game::Stellar& station = tables.Stellar(128, "Station");
    station.strength = 300;
    station.regen_days = 3;
    // The scripts set control bits 40 and 41, which serve as marks: a bit that is set afterwards
    // proves that its stellar's script ran.
    station.schedule_script = "B40";
    game::Stellar& ruin = tables.Stellar(129, "Ruin");
    ruin.strength = 300;
    // A delay of -1 means that the stellar does not come back: after six days its strength is
    // still -1 and bit 41 is clear.
    ruin.regen_days = -1;
    ruin.schedule_script = "B41";
    game::Stellar& intact = tables.Stellar(130, "Intact");
    intact.strength = 300;
    intact.current_strength = 300;
    intact.regen_countdown = 0;
    const auto game = MakeGame(tables);
    for (int i = 0; i < 3; ++i) {
        game::Stellar& stellar = game->scenario.stellars[static_cast<std::size_t>(i)];
        stellar.present = true;
    }
    // Destruction: strength -1 and the countdown at the restore delay.
    for (int i = 0; i < 2; ++i) {
        game::Stellar& stellar = game->scenario.stellars[static_cast<std::size_t>(i)];
        stellar.current_strength = -1;
        stellar.regen_countdown = stellar.regen_days;
    }
    // Has to exist before the first day, so that it can count the script runs the days cause.
    scenario_test::ScriptRuns runs;
    std::vector<int> returned;
    // Six days are twice the station's delay of 3, which leaves time for a wrong second run of the
    // schedule to show.
    for (int day = 1; day <= 6; ++day) {
        game::Calendar_AdvanceDay(*game);
        // The strength stays at 300 after the return, so the empty check keeps only the first day.
        if (game->scenario.stellars[0].current_strength == 300 && returned.empty()) {
            returned.push_back(day);
        }
    }
    EXPECT_EQ(returned, std::vector<int>{3});
    EXPECT_EQ(game->scenario.stellars[0].regen_countdown, -1);
    // One run in total: neither the later days nor the other two stellars add another.
    EXPECT_EQ(runs.Count("stellar schedule"), 1);
    EXPECT_TRUE(game::ControlBit_Test(*game, 40));
    EXPECT_EQ(game->scenario.stellars[1].current_strength, -1);
    EXPECT_EQ(game->scenario.stellars[1].regen_countdown, 1);
    EXPECT_FALSE(game::ControlBit_Test(*game, 41));
    EXPECT_EQ(game->scenario.stellars[2].regen_countdown, -1);
}

TEST(DailyTickTest, DisastersStrikeTheirStellarOrARandomInhabitedOne) {
    testkit::TablesBuilder tables;
    game::Disaster& plague = tables.Disaster(128, "Plague");
    plague.stellar = 131;
    plague.duration_days = 4;
    // The roll is from 0 to 99, so a chance of 100 strikes on any roll. That leaves the random
    // pick as the only uncertain outcome.
    plague.daily_chance = 100;
    game::Disaster& blight = tables.Disaster(129, "Blight");
    // -1 names no stellar; one is drawn from those that are present and inhabited.
    blight.stellar = -1;
    blight.duration_days = 2;
    blight.daily_chance = 100;
    game::Disaster& quake = tables.Disaster(130, "Quake");  // its stellar lies past the table
    quake.stellar = 5000;
    quake.duration_days = 9;
    quake.daily_chance = 100;
    game::Disaster& flood = tables.Disaster(131, "Flood");
    flood.stellar = 128;
    flood.duration_days = 9;
    flood.daily_chance = 100;
    // False until control bit 77 is set near the end of the test. The chance is drawn all the
    // same, so a failed condition does not shift the random sequence.
    flood.activation_test = "B77";
    for (std::int16_t id = 128; id < 136; ++id) {
        tables.Stellar(id);
    }
    const auto game = MakeGame(tables);
    game->scenario.disasters.resize(5);
    game->scenario.disasters[4].target_stellar = 6;  // the stale values of an unloaded record are cleared
    game->scenario.disasters[4].days_left = 6;
    // Inhabited stellars present: 1, 4 and 6; 5 is present but uninhabited, the others absent.
    for (const int i : {1, 4, 5, 6}) {
        game->scenario.stellars[static_cast<std::size_t>(i)].present = true;
    }
    // This flag makes stellar 5 uninhabited. It stays present, so the pick has to check both
    // properties.
    game->scenario.stellars[5].flags = 0x20;

    // The draws: the plague's chance, the blight's chance and pick, the quake's and the flood's chance.
    std::mt19937 engine = game->random;
    game::Random_UniformInRange(engine, 0, 99);
    game::Random_UniformInRange(engine, 0, 99);
    // The pick is a position in the list of candidates 1, 4 and 6, not a stellar index: a draw of
    // 1 means stellar 4.
    const int pick = game::Random_UniformInRange(engine, 0, 2);
    game::Disaster_DailyStep(*game);
    // A reference and not a copy, so the checks after the later steps see the new values.
    const std::vector<game::Disaster>& d = game->scenario.disasters;
    // Stellar id 131 is index 3, which is not among those marked present. A disaster with a fixed
    // stellar strikes it all the same.
    EXPECT_EQ(d[0].target_stellar, 3);
    EXPECT_EQ(d[0].days_left, 4);
    EXPECT_EQ(d[1].target_stellar, (std::vector<int>{1, 4, 6}[static_cast<std::size_t>(pick)]));
    EXPECT_EQ(d[1].days_left, 2);
    EXPECT_EQ(d[2].target_stellar, -1);
    EXPECT_EQ(d[3].target_stellar, -1);
    EXPECT_EQ(d[4].target_stellar, -1);
    EXPECT_EQ(d[4].days_left, -1);
    game::Random_UniformInRange(engine, 0, 99);
    game::Random_UniformInRange(engine, 0, 99);
    // Equal engines mean that the step made the same draws: four chances and one pick. The two
    // calls above stand for the quake and the flood, which drew and did not strike.
    EXPECT_EQ(game->random, engine);

    // Running disasters count down without drawing.
    game::Disaster_DailyStep(*game);
    EXPECT_EQ(d[0].days_left, 3);
    EXPECT_EQ(d[1].days_left, 1);
    game::ControlBit_Write(*game, 77, true);
    game::Disaster_DailyStep(*game);
    EXPECT_EQ(d[3].target_stellar, 0);
    EXPECT_EQ(d[3].days_left, 9);
}

TEST(DailyTickTest, DailyRollsDrawForEveryClassThenEveryOutfit) {
    const auto game = MakeGame();
    // Copied before the day, so the test can repeat the draws and work out each expected roll.
    std::mt19937 engine = game->random;
    game::Calendar_AdvanceDay(*game);
    for (std::size_t i = 0; i < 3; ++i) {
        // The 1 is added to the stored value, so rolls run from 1 to 100. Each class takes its
        // availability roll and then its hire roll before the next class; swapping them would
        // break the comparison.
        EXPECT_EQ(game->class_availability_rolls[i], game::Random_UniformInRange(engine, 0, 99) + 1);
        EXPECT_EQ(game->class_hire_rolls[i], game::Random_UniformInRange(engine, 0, 99) + 1);
    }
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(game->outfit_availability_rolls[i], game::Random_UniformInRange(engine, 0, 99) + 1);
    }
    // The first entries past the 3 classes and 2 outfits keep their 0.
    EXPECT_EQ(game->class_availability_rolls[3], 0);
    EXPECT_EQ(game->outfit_availability_rolls[2], 0);
    // The day used exactly these 3 x 2 + 2 = 8 draws; anything else that drew would leave the
    // engines apart.
    EXPECT_EQ(game->random, engine);
}

TEST(DailyTickTest, ClassesAndOutfitsBeyondTheRolledRangeAreSkipped) {
    testkit::TablesBuilder tables;
    const auto game = MakeGame(tables);
    // Both tables are larger than the rolled range of 768 classes and 512 outfits, so 32 classes
    // and 88 outfits are left over.
    game->scenario.ship_classes.resize(800);
    game->scenario.outfits.resize(600);
    // -7 is a value that no roll can give, so an entry that was passed over can be told from a
    // rolled one.
    game->class_availability_rolls.fill(-7);
    game->outfit_availability_rolls.fill(-7);
    std::mt19937 engine = game->random;
    game::Calendar_AdvanceDay(*game);
    // Two draws for each of 768 classes and one for each of 512 outfits make 2048. The engines
    // match below only if the records past the limits drew nothing.
    for (int i = 0; i < 768 * 2 + 512; ++i) {
        game::Random_UniformInRange(engine, 0, 99);
    }
    EXPECT_EQ(game->random, engine);
    // The last entry of each range must be rolled too, which rules out a limit that is one too
    // low.
    EXPECT_GE(game->class_availability_rolls[767], 1);
    EXPECT_GE(game->outfit_availability_rolls[511], 1);
}

}  // namespace
