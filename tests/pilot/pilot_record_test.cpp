// The pilot record: the new-game defaults, a capture followed by an apply that changes only the
// values the apply gates, the fleet's entries in slot order, the apply's gates on the installed
// scenario, and the tables cut to what the file holds.
#include "pilot/pilot_record.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "scenario/game_state.hpp"
#include "support/scenario/tables_builder.hpp"

namespace {

using game::GameState;
using game::PilotRecord;

// Moves pilot state between a game and a record and checks both directions. The expectations rest
// on a few conventions: table index 0 is scenario id 128, ship slot 0 is the player, and -1 mostly
// stands for empty or inactive. GameInMidCareer supplies the state for the round trip, while the
// other tests set just the entries they look at. AllAre checks a whole table in one expectation,
// and tells only that some entry is off, not which one.
template <std::size_t N>
bool AllAre(const std::array<std::int16_t, N>& values, std::int16_t expected) {
    return std::all_of(values.begin(), values.end(), [&](std::int16_t v) { return v == expected; });
}

TEST(PilotRecordTest, NewGameDefaultsStartAtTheYear2250WithNothingPending) {
    // The record holds tables of 2048 entries and the mission blocks, so the copy that the test
    // keeps lives on the heap.
    const auto defaults = std::make_unique<PilotRecord>(game::PilotRecord_NewGameDefaults());
    const PilotRecord& r = *defaults;
    EXPECT_EQ(r.credits, 10000);
    EXPECT_EQ(r.combat_rating, 0);
    // The extra parentheses are needed: the preprocessor does not see braces as grouping and would
    // split the macro's arguments at the commas.
    EXPECT_EQ(r.date, (game::GameDate{2250, 1, 1}));
    EXPECT_TRUE(AllAre(r.stellar_regeneration, -1));
    EXPECT_TRUE(AllAre(r.disaster_days_left, -1));
    EXPECT_TRUE(AllAre(r.disaster_stellar, -1));
    EXPECT_TRUE(AllAre(r.cron_state_a, -1));
    EXPECT_TRUE(AllAre(r.cron_state_b, -1));
    EXPECT_TRUE(AllAre(r.escort_classes, -1));
    EXPECT_TRUE(AllAre(r.fighter_classes, -1));
    EXPECT_TRUE(AllAre(r.fighter_variants, -1));
    EXPECT_TRUE(AllAre(r.escort_upgrade_marks, 0));
    EXPECT_TRUE(AllAre(r.escort_sell_marks, 0));
    // The plain defaults stay under them.
    EXPECT_EQ(r.start_stellar, -1);
    EXPECT_EQ(r.escape_pod_countdown, -1);
    EXPECT_EQ(r.death_countdown, -1.0f);
    EXPECT_EQ(r.intro_frames, (std::array<std::int16_t, 4>{-1, -1, -1, -1}));
    EXPECT_EQ(r.intro_text_desc, -1);
    EXPECT_TRUE(r.gender_flag);
    EXPECT_FALSE(r.option_flag);
    EXPECT_TRUE(AllAre(r.escort_group_commands, -1));
    EXPECT_TRUE(AllAre(r.economy_indexes, 100));
    EXPECT_TRUE(AllAre(r.legal_records, 0));
    EXPECT_EQ(r.missions[0], game::MissionSlot{});
}

constexpr std::size_t kDominated = 3;  // a dominated stellar in play
constexpr std::size_t kDestroyed = 4;  // counting down its regeneration
// The builder defines only rank 128, which is index 0, so index 9 has no definition behind it.
constexpr std::size_t kUndefinedRank = 9;

// A game in mid-career whose every counterpart holds a value of its own, in states the apply keeps
// as they are, except the gated ones.
std::unique_ptr<GameState> GameInMidCareer() {
    auto game = std::make_unique<GameState>();
    testkit::TablesBuilder tables;
    // Id 130 is class index 2, the class that both the player and the escort in slot 6 use below.
    tables.Ship(130, "Courier").escort_group = 2;
    // The value is not zero because a zero here makes the apply clear the personality's first
    // flag, and the round trip would then change it.
    tables.Personality(128).value_4 = 5;
    tables.Personality(129).value_4 = 5;
    tables.Disaster(128);
    tables.Cron(128);
    tables.Cron(129);
    tables.Rank(128);
    for (std::int16_t id = 128; id < 136; ++id) {
        // Gives stellars 0 to 7 the distinct flags 192 to 199, so flags restored from the wrong
        // stellar would show.
        tables.Stellar(id).flags = 0x40 + id;
    }
    game->scenario = tables.Take();
    // Taken after the assignment above, and used from here on to change the game's own tables, not
    // a copy.
    game::ScenarioTables& t = game->scenario;
    // This is the state the apply gives a stellar that is not regenerating: a countdown of -1 and
    // the live flags equal to the defined ones. Starting from it, the apply has nothing to change.
    for (game::Stellar& stellar : t.stellars) {
        stellar.regen_countdown = -1;
        stellar.live_flags = stellar.flags;
    }
    // Not dominated, so its strength of 900 must come back, unlike that of the next stellar.
    t.stellars[2].current_strength = 900;
    t.stellars[2].tribute_days = 0;
    // The one stellar whose numbers do not survive: the apply sets the strength of 500 and the 7
    // days to 0 because it is dominated.
    t.stellars[kDominated].dominated = true;
    t.stellars[kDominated].current_strength = 500;
    t.stellars[kDominated].tribute_days = 7;
    // A running countdown goes with live flags of -1, the pair that the apply itself writes for a
    // regenerating stellar.
    t.stellars[kDestroyed].regen_countdown = 12;
    t.stellars[kDestroyed].live_flags = -1;
    t.systems[7].explored_level = 2;
    // Flags of 0 or 1 only, since the capture reduces other values to 1 and the comparison after
    // the round trip would fail.
    t.personalities[0].value_fixed_1 = 1;
    t.personalities[0].grudge_mark = 1;
    t.personalities[1].value_fixed_1 = 1;
    t.disasters[0].days_left = 4;
    t.disasters[0].target_stellar = 3;
    t.ranks[0].held = true;
    t.ranks[kUndefinedRank].held = true;  // a rank the scenario no longer defines

    game::Ship& player = *game->player;
    player.ship_name = "Meridian";
    player.credits = 77777;
    player.ship_class_id = 2;
    player.current_system_id = 7;
    player.escape_pods_left = 3;
    player.death_countdown = -1.0f;
    player.shield = 10.5f;
    player.armor = 20.25f;
    player.fuel_points = 300.0f;
    player.pos_x = -12.0f;
    player.pos_y = 44.0f;
    player.vel_x = 1.5f;
    player.vel_y = -2.5f;
    player.heading = 0.75f;
    player.speed = 3.0f;
    player.weapon_banks[5] = {2, 40, 0.0f, 0};
    game->pilot = "Ann";
    game->nickname = "Ace";
    game->combat_rating = 1234;
    game->date = {2251, 6, 30};
    game->date_prefix = "GC";
    game->date_suffix = "NE";
    // 65535 does not fit a signed 16-bit value. The record's tint is signed, so this component has
    // to pass through as -1 and come back unchanged.
    game->player_tint = {1000, 2000, 65535};
    game->intro_pict_ids = {8200, 8201, -1, -1};
    game->intro_pict_ticks = {10, 20, 0, 0};
    game->intro_text_desc_id = 32765;
    game->intro_shown = true;
    game->pilot_speed_bonus_off = true;
    game->gender_operand = 0;
    game->pilot_gender = 0;
    game->bins = {1, 2, 3, 4, 5, 6};
    game->outfit_counts[300] = 4;
    game->junk[100] = 8;
    game->economy_indexes = {85, 115, 90, 110};
    // Values of -1 and above pass the apply as they are; -5, for instance, would turn into -1.
    game->escort_group_commands = {-1, 0, 3, 1};
    // The apply sizes this vector to the number of systems, so it has that size from the start;
    // otherwise the comparison would fail on length alone.
    game->legal_status.assign(t.systems.size(), 0);
    game->legal_status[7] = -300;
    game::ControlBit_Write(*game, 42, true);
    // The byte and the bit are set together because the capture keeps a byte such as 2 only where
    // the bit agrees.
    game->control_bit_bytes[43] = 2;  // a set bit whose byte says more than 1
    game->control_bits.set(43);
    // Each of the two events has one value that is not negative, which is what makes the apply
    // mark it active again. Both are defined in the scenario; an undefined event would come back
    // inactive.
    game->cron_state[0] = {1, 5, -1};
    game->cron_state[1] = {1, -1, 3};
    game->mission_status[2].active = true;
    game->mission_status[2].working_values = {1, 2, 3, 4};
    game->mission_slots[2].reward = 9000;
    // A byte deep inside the raw block, which shows that the block itself is carried along with
    // the members.
    game->mission_slots[2].raw_definition[2000] = 0x5A;
    // In use, led by slot 0 and with behavior 6, the ship meets the conditions under which the
    // capture records an escort.
    game::Ship& escort = game->ships[6];
    escort.in_use = true;
    escort.squad_leader_ship_slot = 0;
    escort.ai_behavior_code = 6;
    escort.ship_class_id = 2;
    // The apply looks this up again: class 2 has group 2, and command 2 in the list above is 3.
    // The ship therefore ends with the value it had.
    escort.escort_command_code = 3;  // its group's command
    return game;
}

TEST(PilotRecordTest, CaptureThenApplyChangesOnlyTheGatedValues) {
    auto game = GameInMidCareer();
    // The snapshots are copies taken before the capture, so a change made by the capture itself
    // would be noticed as well as one made by the apply.
    const game::ScenarioTables before = game->scenario;
    const game::Ship player_before = *game->player;
    const game::Ship escort_before = game->ships[6];
    const auto missions_before = std::make_unique<decltype(game->mission_slots)>(game->mission_slots);
    const auto status_before = game->mission_status;
    const auto control_bits_before = game->control_bits;
    const auto control_bytes_before = game->control_bit_bytes;
    const auto cron_before = game->cron_state;
    const auto legal_before = game->legal_status;

    const auto record = std::make_unique<PilotRecord>(game::PilotRecord_CaptureFromGame(*game));
    EXPECT_EQ(record->control_bits[43], 2);
    game::PilotRecord_ApplyToGame(*record, *game);

    // Whole ships are compared, so a change to a member that the record does not hold fails the
    // test too.
    EXPECT_EQ(*game->player, player_before);
    EXPECT_EQ(game->ships[6], escort_before);
    EXPECT_EQ(game->mission_slots, *missions_before);
    EXPECT_EQ(game->mission_status, status_before);
    EXPECT_EQ(game->control_bits, control_bits_before);
    EXPECT_EQ(game->control_bit_bytes, control_bytes_before);
    EXPECT_EQ(game->cron_state, cron_before);
    EXPECT_EQ(game->legal_status, legal_before);
    EXPECT_EQ(game->pilot, "Ann");
    EXPECT_EQ(game->nickname, "Ace");
    EXPECT_EQ(game->combat_rating, 1234);
    EXPECT_EQ(game->date, (game::GameDate{2251, 6, 30}));
    EXPECT_EQ(game->date_prefix, "GC");
    EXPECT_EQ(game->date_suffix, "NE");
    EXPECT_EQ(game->player_tint, (std::array<std::uint16_t, 3>{1000, 2000, 65535}));
    EXPECT_EQ(game->intro_pict_ids, (std::array<std::int16_t, 4>{8200, 8201, -1, -1}));
    EXPECT_EQ(game->intro_pict_ticks, (std::array<std::int16_t, 4>{10, 20, 0, 0}));
    EXPECT_EQ(game->intro_text_desc_id, 32765);
    EXPECT_TRUE(game->intro_shown);
    EXPECT_TRUE(game->pilot_speed_bonus_off);
    EXPECT_EQ(game->gender_operand, 0);
    EXPECT_EQ(game->pilot_gender, 0);
    EXPECT_EQ(game->bins, (std::array<std::int16_t, 6>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(game->outfit_counts[300], 4);
    EXPECT_EQ(game->junk[100], 8);
    EXPECT_EQ(game->economy_indexes, (std::array<std::int16_t, 4>{85, 115, 90, 110}));
    EXPECT_EQ(game->escort_group_commands, (std::array<std::int16_t, 4>{-1, 0, 3, 1}));

    // Starts from the tables as they were and repeats the apply's gates by hand. What is not
    // adjusted here has to be untouched.
    game::ScenarioTables expected = before;
    expected.stellars[kDominated].current_strength = 0;  // gated: a dominated stellar starts over
    expected.stellars[kDominated].tribute_days = 0;
    expected.ranks[kUndefinedRank].held = false;  // gated: the scenario does not define it
    // Only disaster 128 is defined. The loop resets the others because the value they hold
    // beforehand need not be 0.
    for (game::Disaster& disaster : expected.disasters) {
        if (!disaster.loaded) {
            disaster.days_left = 0;  // gated: an undefined disaster is reset
        }
    }
    EXPECT_EQ(game->scenario.stellars, expected.stellars);
    EXPECT_EQ(game->scenario.systems, expected.systems);
    EXPECT_EQ(game->scenario.personalities, expected.personalities);
    EXPECT_EQ(game->scenario.disasters, expected.disasters);
    EXPECT_EQ(game->scenario.ranks, expected.ranks);
}

TEST(PilotRecordTest, FleetIsRecordedInSlotOrderEscortsApartFromFighters) {
    auto game = std::make_unique<GameState>();
    // Sets up a ship that counts as the player's and returns it, so each call below can change the
    // one member that matters to its case. Behavior 6 goes to the escort entries and behavior 5 to
    // the fighter entries.
    const auto fleet = [&](std::size_t slot, std::int16_t behavior, std::int16_t ship_class) -> game::Ship& {
        game::Ship& ship = game->ships[slot];
        ship.in_use = true;
        ship.squad_leader_ship_slot = 0;
        ship.ai_behavior_code = behavior;
        ship.ship_class_id = ship_class;
        return ship;
    };
    // The ships are created out of order on purpose of the check: slots 2, 5 and 9 must come out
    // as classes 12, 15 and 19 whatever the order of these calls.
    fleet(9, 6, 19).escort_sell_requested = true;
    fleet(2, 6, 12).hired_escort = true;
    fleet(5, 6, 15).escort_upgrade_requested = true;
    fleet(4, 5, 14).government_variant = 1;
    // This ship and the three after it each miss one condition, and none of them may take an entry
    // in the record.
    fleet(7, 6, 17).mission_fleet_slot = 3;      // a mission's ship
    fleet(8, 6, 18).squad_leader_ship_slot = 2;  // led by another escort
    fleet(10, 6, 20).in_use = false;
    fleet(11, 3, 21);  // led by the player, yet not an escort

    const auto record = std::make_unique<PilotRecord>(game::PilotRecord_CaptureFromGame(*game));
    // A hired escort is stored as its class plus 1000, so class 12 becomes 1012. The skipped ships
    // leave no gaps, and -1 follows the third escort.
    EXPECT_EQ(std::vector<std::int16_t>(record->escort_classes.begin(), record->escort_classes.begin() + 4),
              (std::vector<std::int16_t>{1012, 15, 19, -1}));
    // The marks share the index of the class entries: slot 5 is the second escort, so its upgrade
    // request is at index 1, and the sale of slot 9 is at index 2.
    EXPECT_EQ(std::vector<std::int16_t>(record->escort_upgrade_marks.begin(), record->escort_upgrade_marks.begin() + 3),
              (std::vector<std::int16_t>{0, 1, 0}));
    EXPECT_EQ(std::vector<std::int16_t>(record->escort_sell_marks.begin(), record->escort_sell_marks.begin() + 3),
              (std::vector<std::int16_t>{0, 0, 1}));
    EXPECT_EQ(record->fighter_classes[0], 14);
    EXPECT_EQ(record->fighter_variants[0], 1);
    EXPECT_EQ(record->fighter_classes[1], -1) << "entries no ship fills are empty";
    EXPECT_EQ(record->escort_classes.back(), -1);

    // From the new-game defaults the unfilled entries stay empty.
    auto from_defaults = std::make_unique<PilotRecord>(game::PilotRecord_NewGameDefaults());
    EXPECT_EQ(from_defaults->escort_classes[3], -1);
}

TEST(PilotRecordTest, ApplyGatesOnTheInstalledScenario) {
    auto game = std::make_unique<GameState>();
    testkit::TablesBuilder tables;
    // Class index 0 in group 1. The next class names group 7, which is outside the four commands 0
    // to 3.
    tables.Ship(128).escort_group = 1;
    tables.Ship(129).escort_group = 7;    // no group
    tables.Personality(128).value_4 = 0;  // its first flag is always cleared
    tables.Personality(129).value_4 = 3;
    tables.Personality(130).value_4 = 3;
    tables.Personality(131).value_4 = 3;
    tables.Disaster(128);
    tables.Cron(128);
    tables.Cron(129);
    tables.Cron(130);
    tables.Rank(128);
    tables.Stellar(128).flags = 0x1234;
    tables.Stellar(129).flags = 0x0100;
    game->scenario = tables.Take();
    game::ScenarioTables& t = game->scenario;
    // Set beforehand to show that clearing the first flag leaves this mark standing.
    t.personalities[0].grudge_mark = 1;
    t.personalities[3].loaded = false;
    t.personalities[3].value_fixed_1 = 1;
    // The nines are leftovers that the apply has to wipe, since this disaster is not defined.
    t.disasters[1].value_4 = 9;
    t.disasters[1].days_left = 9;
    t.crons.resize(300);  // timed events past the table are inactive
    // A command of 9 appears nowhere in the record, so a ship that still has it afterwards was
    // left alone.
    for (std::size_t slot : {1u, 2u, 3u}) {
        game::Ship& ship = game->ships[slot];
        ship.in_use = true;
        ship.squad_leader_ship_slot = 0;
        ship.escort_command_code = 9;
    }
    game->ships[1].ship_class_id = 0;
    game->ships[2].ship_class_id = 1;
    game->ships[3].ship_class_id = 900;  // past the class table

    auto record = std::make_unique<PilotRecord>(game::PilotRecord_NewGameDefaults());
    record->escort_group_commands = {-5, 2, -1, 0};
    // Clears the table first, so only the entries set below carry a flag.
    record->personality_flag_a = {};
    record->personality_flag_a[0] = 1;
    record->personality_flag_a[1] = 1;
    record->personality_flag_b[1] = 7;
    // The second flag alone: with the first at 0, both end at 0.
    record->personality_flag_a[2] = 0;
    record->personality_flag_b[2] = 1;
    record->personality_flag_a[3] = 1;
    // Stellar 0 is dominated and loses its strength of 50 and its 5 days. Stellar 1 is not, and
    // keeps 60 and 6.
    record->stellar_dominated[0] = 1;
    record->stellar_strength[0] = 50;
    record->stellar_dominated_days[0] = 5;
    record->stellar_strength[1] = 60;
    record->stellar_dominated_days[1] = 6;
    // A countdown of 8 is applied as it stands and turns the live flags to -1.
    record->stellar_regeneration[1] = 8;
    record->stellar_dominated[2] = 1;  // not in play
    record->stellar_strength[2] = 70;
    record->stellar_regeneration[2] = 0;
    record->disaster_days_left[0] = 3;
    record->disaster_stellar[0] = 12;
    record->disaster_days_left[1] = 3;
    record->disaster_stellar[1] = 12;
    record->cron_state_a = {};
    record->cron_state_b = {};
    // The events try the sign combinations: 4 with -1 is active, -1 with -1 is inactive, and -1
    // with 0 is active, so zero counts as a value.
    record->cron_state_a[0] = 4;
    record->cron_state_b[0] = -1;
    record->cron_state_a[1] = -1;
    record->cron_state_b[1] = -1;
    record->cron_state_a[2] = -1;
    record->cron_state_b[2] = 0;
    record->cron_state_a[3] = 6;  // not defined
    // Any nonzero value would do for a held rank; 5 shows that the test is not for exactly 1.
    record->rank_active[0] = 5;
    record->rank_active[1] = 1;  // not defined
    record->control_bits[10] = 7;

    game::PilotRecord_ApplyToGame(*record, *game);

    EXPECT_EQ(game->escort_group_commands, (std::array<std::int16_t, 4>{-1, 2, -1, 0})) << "-5 applies as -1";
    // Slot 1 has class 0, whose group 1 selects the second command, 2.
    EXPECT_EQ(game->ships[1].escort_command_code, 2) << "its class's group 1";
    EXPECT_EQ(game->ships[2].escort_command_code, 9) << "a class without a group is left alone";
    EXPECT_EQ(game->ships[3].escort_command_code, 9) << "and so is one without a class";

    const auto flags = [&](std::size_t i) {
        return std::pair(t.personalities[i].value_fixed_1, t.personalities[i].grudge_mark);
    };
    EXPECT_EQ(flags(0), (std::pair<std::int16_t, std::int16_t>(0, 1)))
        << "value 0 at offset 4 clears the first flag only";
    // The recorded 7 is applied as 1.
    EXPECT_EQ(flags(1), (std::pair<std::int16_t, std::int16_t>(1, 1)));
    EXPECT_EQ(flags(2), (std::pair<std::int16_t, std::int16_t>(0, 0)));
    EXPECT_EQ(flags(3), (std::pair<std::int16_t, std::int16_t>(0, 0))) << "not defined";

    const game::Stellar& dominated = t.stellars[0];
    EXPECT_TRUE(dominated.dominated);
    EXPECT_EQ(dominated.current_strength, 0);
    EXPECT_EQ(dominated.tribute_days, 0);
    EXPECT_EQ(dominated.regen_countdown, -1);
    EXPECT_EQ(dominated.live_flags, 0x1234);
    const game::Stellar& ruin = t.stellars[1];
    EXPECT_FALSE(ruin.dominated);
    EXPECT_EQ(ruin.current_strength, 60);
    EXPECT_EQ(ruin.tribute_days, 6);
    EXPECT_EQ(ruin.regen_countdown, 8);
    EXPECT_EQ(ruin.live_flags, -1);
    const game::Stellar& absent = t.stellars[2];
    EXPECT_FALSE(absent.dominated);
    EXPECT_EQ(absent.current_strength, 0);
    // The recorded countdown of 0 also ends as -1, so zero does not start a regeneration.
    EXPECT_EQ(absent.regen_countdown, -1) << "the regeneration applies to every stellar";

    EXPECT_EQ(t.disasters[0].days_left, 3);
    EXPECT_EQ(t.disasters[0].target_stellar, 12);
    EXPECT_EQ(t.disasters[1].days_left, 0) << "not defined";
    EXPECT_EQ(t.disasters[1].value_4, 0);
    EXPECT_EQ(t.disasters[1].target_stellar, -1);

    EXPECT_EQ(game->cron_state[0], (game::CronState{1, 4, -1}));
    EXPECT_EQ(game->cron_state[1], (game::CronState{0, -1, -1})) << "both negative: inactive";
    EXPECT_EQ(game->cron_state[2], (game::CronState{1, -1, 0}));
    EXPECT_EQ(game->cron_state[3], (game::CronState{0, -1, -1})) << "not defined";
    // The table was resized to 300, so event 400 has no entry to be defined by.
    EXPECT_EQ(game->cron_state[400], (game::CronState{0, -1, -1})) << "past the table";

    EXPECT_TRUE(t.ranks[0].held);
    EXPECT_FALSE(t.ranks[1].held);

    // A recorded byte of 7 sets the bit and is kept in full beside it.
    EXPECT_TRUE(game->control_bits.test(10));
    EXPECT_EQ(game->control_bit_bytes[10], 7);
    EXPECT_FALSE(game->control_bits.test(11));
    // The vector was empty before the apply, which gave it one entry for each system.
    EXPECT_EQ(game->legal_status.size(), t.systems.size());
}

TEST(PilotRecordTest, ControlBitCaptureSettlesADisagreementByTheBit) {
    auto game = std::make_unique<GameState>();
    game->control_bit_bytes[1] = 5;  // byte set, bit clear
    game->control_bits.set(2);       // bit set, byte clear
    game->control_bit_bytes[3] = 9;  // both set: the byte is kept
    game->control_bits.set(3);
    const auto record = std::make_unique<PilotRecord>(game::PilotRecord_CaptureFromGame(*game));
    EXPECT_EQ(record->control_bits[1], 0);
    EXPECT_EQ(record->control_bits[2], 1);
    EXPECT_EQ(record->control_bits[3], 9);
}

TEST(PilotRecordTest, OnlyTheFirst2048SystemsAreKept) {
    auto game = std::make_unique<GameState>();
    // 2100 systems are 52 more than the record holds; index 2047 is the last that fits.
    game->scenario.systems.resize(2100);
    game->scenario.systems[2047].explored_level = 3;
    game->scenario.systems[2050].explored_level = 4;
    game->legal_status.assign(2100, 0);
    game->legal_status[2047] = -50;
    game->legal_status[2099] = -60;

    auto record = std::make_unique<PilotRecord>(game::PilotRecord_CaptureFromGame(*game));
    EXPECT_EQ(record->system_explored[2047], 3);
    EXPECT_EQ(record->legal_records[2047], -50);
    // Changing the record after the capture proves that the apply writes index 2047, and the new
    // live value at 2050 proves that it stops before that.
    record->system_explored[2047] = 1;
    game->scenario.systems[2050].explored_level = 5;
    game::PilotRecord_ApplyToGame(*record, *game);
    // The vector is cut to the record's length as well, so the -60 at index 2099 is gone.
    EXPECT_EQ(game->legal_status.size(), 2048u);
    EXPECT_EQ(game->legal_status[2047], -50);
    EXPECT_EQ(game->scenario.systems[2047].explored_level, 1);
    EXPECT_EQ(game->scenario.systems[2050].explored_level, 5) << "past what the file holds: untouched";

    // An empty legal record is not captured: the record keeps its zeros, and the apply sizes the
    // vector to the systems.
    game->legal_status.clear();
    // With fewer systems than the record holds, the size follows the systems: 30 entries, not
    // 2048.
    game->scenario.systems.resize(30);
    record = std::make_unique<PilotRecord>(game::PilotRecord_CaptureFromGame(*game));
    EXPECT_TRUE(AllAre(record->legal_records, 0));
    game::PilotRecord_ApplyToGame(*record, *game);
    EXPECT_EQ(game->legal_status, std::vector<std::int16_t>(30, 0));
}

TEST(PilotRecordTest, CaptureCutsStrengthTo16BitsAndMarksStellarsPastTheTableAsNotRegenerating) {
    auto game = std::make_unique<GameState>();
    // Indexes 0 to 9 exist. Index 9 is therefore captured from the table, with its 0, and index 10
    // is the first to get the -1.
    game->scenario.stellars.resize(10);
    game->scenario.stellars[1].current_strength = 70000;  // 70000 - 65536
    game->scenario.stellars[2].regen_countdown = 6;
    game->scenario.personalities.resize(2);
    // Both values are neither 0 nor 1, and one is negative; each is captured as 1 because it is
    // not zero.
    game->scenario.personalities[1].value_fixed_1 = 5;
    game->scenario.personalities[1].grudge_mark = -2;
    const auto record = std::make_unique<PilotRecord>(game::PilotRecord_CaptureFromGame(*game));
    EXPECT_EQ(record->stellar_strength[1], 4464);
    EXPECT_EQ(record->stellar_regeneration[2], 6);
    EXPECT_EQ(record->stellar_regeneration[9], 0);
    EXPECT_EQ(record->stellar_regeneration[10], -1);
    EXPECT_EQ(record->stellar_regeneration[2047], -1);
    EXPECT_EQ(record->personality_flag_a[1], 1) << "as 0 or 1";
    EXPECT_EQ(record->personality_flag_b[1], 1);
}

}  // namespace
