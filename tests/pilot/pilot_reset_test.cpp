// Clearing the previous pilot: the player's ship and belongings, the travel and flight state, the
// galaxy's view of the player, and the stellars of a new game.
#include "pilot/pilot_reset.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "scenario/game_state.hpp"
#include "support/scenario/tables_builder.hpp"

namespace {

using game::GameState;

// Builds the galaxy the reset tests share. Ids map to table indexes by subtracting 128, so
// stellars 140 and 141 are read back as indexes 12 and 13, and a system's government field holds
// an index (0 for Union), not an id. References handed out by the builder are filled in before
// Take moves the tables into the game.
std::unique_ptr<GameState> GameWithGalaxy() {
    auto game = std::make_unique<GameState>();
    testkit::TablesBuilder tables;
    tables.Government(128, "Union").initial_record = 50;
    tables.Government(129, "Outcasts").initial_record = -20;
    tables.System(128).government = 0;
    tables.System(129).government = 1;
    tables.System(130);                 // no government
    tables.Stellar(140).flags2 = 0x20;  // always dominated
    tables.Stellar(141).dominated = true;
    game::ShipClass& shuttle = tables.Ship(128, "Shuttle");
    // These maxima are the figures the player reset must refill the ship to. The three differ so
    // that a mix-up between shield, armour and fuel would show.
    shuttle.max_shield = 200;
    shuttle.max_armor = 300;
    shuttle.max_fuel = 400;
    game->scenario = tables.Take();
    return game;
}

// Gives only two records, so the entry for the third system has to be added by the call. Each
// record ends as the larger of its old value and its government's initial record: 80 against 50
// stays 80, and -100 against -20 becomes -20.
TEST(PilotResetWorldStateTest, RecordsGrowToTheSystemsAndRiseToTheirGovernmentsStart) {
    auto game = GameWithGalaxy();
    game->combat_rating = 900;
    game->rank_index = 4;
    game->legal_status = {80, -100};  // above Union's start; below the Outcasts'
    game::Pilot_ResetWorldState(*game, true);
    // Asserted rather than expected, because the indexed reads below would run past the end if the
    // records had not grown.
    ASSERT_EQ(game->legal_status.size(), game->scenario.systems.size());
    EXPECT_EQ(game->legal_status[0], 80) << "a better record is kept";
    EXPECT_EQ(game->legal_status[1], -20) << "a worse one rises to the start";
    EXPECT_EQ(game->legal_status[2], 0) << "a system without a government counts as 0";
    EXPECT_EQ(game->combat_rating, 0);
    EXPECT_EQ(game->rank_index, -1);
    // Domination is derived from the stellar's flags, not kept from before: index 12 gains it
    // through bit 0x20, while index 13 had it set by hand and loses it.
    EXPECT_TRUE(game->scenario.stellars[12].dominated);
    EXPECT_FALSE(game->scenario.stellars[13].dominated);

    // Records past the system count, from a larger scenario, are left alone.
    game->legal_status.resize(game->scenario.systems.size() + 3, -7);
    // Set again because the first call zeroed it. With false as the second argument the rating
    // must survive, so that argument decides whether the combat rating is cleared.
    game->combat_rating = 900;
    game::Pilot_ResetWorldState(*game, false);
    EXPECT_EQ(game->legal_status.back(), -7);
    EXPECT_EQ(game->combat_rating, 900);
}

// Fills the ship, its belongings and two mission slots with leftovers, then checks that one reset
// clears them. The ship's name is the one thing carried over. Order matters inside the reset: the
// abort finds a mission's ships through its slot, so wiping the slots first would leave those
// ships tied to missions that no longer exist.
TEST(PilotResetPlayerTest, FreshShipKeepsItsNameAndActiveMissionsAreAbortedFirst) {
    auto game = GameWithGalaxy();
    game::Ship& player = *game->player;
    player.ship_name = "Kestrel";
    player.armor = 5.0f;
    player.credits = 12345;
    player.weapon_banks[3].mounted = 2;
    game->outfit_counts[10] = 4;
    game->bins[2] = 7;
    game->junk[1] = 3;
    game->route[0] = 5;
    game->selected_stellar_id = 12;
    game->economy_indexes[1] = 130;
    // Two separate slots, so that stopping after the first active mission would be caught. The
    // reward is a marker for the later check that the slot's data was wiped too.
    for (const std::size_t slot : {2u, 9u}) {
        game->mission_status[slot].active = true;
        game->mission_slots[slot].reward = 500;
        // Their abort scripts are not run.
        std::copy_n("b100", 4, game->mission_slots[slot].event_scripts[4].data());
    }
    // A ship of each mission, which its abort releases before the slots are wiped.
    game::Ship& escort = game->ships[5];
    // The ships are tied to the slots in the opposite order to their own indexes, so a release has
    // to go by mission_fleet_slot and not by position.
    escort.in_use = true;
    escort.mission_fleet_slot = 9;
    game::Ship& raider = game->ships[6];
    raider.in_use = true;
    raider.mission_fleet_slot = 2;

    game::Pilot_ResetPlayer(*game);
    EXPECT_EQ(player.ship_name, "Kestrel");
    EXPECT_TRUE(player.in_use);
    EXPECT_FLOAT_EQ(player.pos_x, 50.0f);
    EXPECT_FLOAT_EQ(player.pos_y, 50.0f);
    EXPECT_FLOAT_EQ(player.death_countdown, -999.0f);
    EXPECT_EQ(player.ai_behavior_code, -1);
    EXPECT_EQ(player.active_weapon_bank_slot, -1);
    EXPECT_EQ(player.credits, 0);
    EXPECT_EQ(player.weapon_banks[3].mounted, 0);
    EXPECT_EQ(game->outfit_counts[10], 0);
    EXPECT_EQ(game->bins[2], 0);
    EXPECT_EQ(game->junk[1], 0);
    EXPECT_EQ(game->route[0], -1);
    EXPECT_EQ(game->selected_stellar_id, -1);
    EXPECT_EQ(game->economy_indexes[1], 100);
    EXPECT_EQ(escort.mission_fleet_slot, -1) << "the mission's ship was released by the abort";
    EXPECT_EQ(raider.mission_fleet_slot, -1);
    // Bit 100 is the one the planted script "b100" names, so finding it clear shows the abort
    // skipped the script.
    EXPECT_FALSE(game::ControlBit_Test(*game, 100)) << "no abort script ran";
    // Checks the whole table against a default status, so the slots that were never active must be
    // left blank as well.
    for (std::size_t slot = 0; slot < game->mission_status.size(); ++slot) {
        EXPECT_EQ(game->mission_status[slot], game::MissionSlotStatus{}) << slot;
        EXPECT_EQ(game->mission_slots[slot].reward, 0) << slot;
    }
    // Entry 0 ends at -1, while the next test finds entry 4 at 0, so the timers do not all share
    // one idle value after a reset.
    EXPECT_FLOAT_EQ(game->system_reinforcement_timers[0], -1.0f);
    // Its class's figures, filled.
    EXPECT_FLOAT_EQ(player.shield, 200.0f);
    // Started at 5, so 300 can only come from refilling to the class's maximum.
    EXPECT_FLOAT_EQ(player.armor, 300.0f);
    EXPECT_FLOAT_EQ(player.fuel_points, 400.0f);
}

// Gives each field a value that differs from its expected one, so an assignment dropped from the
// reset fails here. The exception is ai_secondary_target_slot, which is only read afterwards. A
// new field of travel or flight state belongs in both halves of this test.
TEST(PilotResetPlayerTest, TravelJumpAndFlightStateStartOver) {
    auto game = GameWithGalaxy();
    game::Ship& player = *game->player;
    player.nav_mode = 3;
    player.set_step_direction = -1;
    game->hail_roll = 40;
    game->travel_slot = 2;
    game->starmap_destination_system_id = 7;
    game->landing_clearance = 750;
    game->engaged_stellar_id = 140;
    game->destination_system_id = 1;
    game->selected_stellar_is_manual = true;
    game->hyperspace_mode = true;
    game->engaging = true;
    game->arrival_pending = true;
    game->last_jump_days = 3;
    game->jump_phase = 2;
    game->jump_sound_started = true;
    game->jump_ready = true;
    game->jump_clear_notified = true;
    game->jump_elapsed_ticks = 12.5f;
    game->jump_heading = 1.25f;
    game->jump_x2_mode = true;
    game->jump_speed_multiplier = 2;
    game->launch_greeting_counter = -3;
    game->player_death_complete = true;
    game->leave_flight_requested = true;
    game->threat_now = true;
    game->threat_before = true;
    game->threat_warning_requested = true;
    game->player_timed_values = {250.0f, 300.0f};
    game->system_reinforcement_counts[4] = 6;
    game->system_reinforcement_timers[4] = 9.0f;
    game->mission_last_roll_stellar = 12;
    // The idle command is -1 and not 0, so the last entry, given as 0, has to change as well.
    game->escort_group_commands = {1, 2, 3, 0};

    game::Pilot_ResetPlayer(*game);
    EXPECT_EQ(player.nav_mode, -1);
    EXPECT_EQ(player.set_step_direction, 1);
    EXPECT_EQ(game->hail_roll, -1);
    EXPECT_EQ(game->travel_slot, -1);
    EXPECT_EQ(player.ai_secondary_target_slot, -1) << "the player's copy of the link slot";
    EXPECT_EQ(game->starmap_destination_system_id, -1);
    EXPECT_EQ(game->landing_clearance, -1);
    EXPECT_EQ(game->engaged_stellar_id, -1);
    EXPECT_EQ(game->destination_system_id, -1);
    EXPECT_FALSE(game->selected_stellar_is_manual);
    EXPECT_FALSE(game->hyperspace_mode);
    EXPECT_FALSE(game->engaging);
    EXPECT_FALSE(game->arrival_pending);
    EXPECT_EQ(game->last_jump_days, 0);
    EXPECT_EQ(game->jump_phase, 0);
    EXPECT_FALSE(game->jump_sound_started);
    EXPECT_FALSE(game->jump_ready);
    EXPECT_FALSE(game->jump_clear_notified);
    EXPECT_EQ(game->jump_elapsed_ticks, 0.0f);
    EXPECT_EQ(game->jump_heading, 0.0f);
    EXPECT_FALSE(game->jump_x2_mode);
    EXPECT_EQ(game->jump_speed_multiplier, 1);
    EXPECT_EQ(game->launch_greeting_counter, 32767) << "no flight hints pending";
    EXPECT_FALSE(game->player_death_complete);
    EXPECT_FALSE(game->leave_flight_requested);
    EXPECT_FALSE(game->threat_now);
    EXPECT_FALSE(game->threat_before);
    EXPECT_FALSE(game->threat_warning_requested);
    EXPECT_EQ(game->player_timed_values[0], 0.0f);
    // Depends on order: the recompute must run after the timed values are cleared. Clearing them
    // last would leave 0 here instead of -1.
    EXPECT_EQ(game->player_timed_values[1], -1.0f) << "the recompute at the end idles the repair hold-off";
    EXPECT_EQ(game->system_reinforcement_counts[4], 0);
    EXPECT_EQ(game->system_reinforcement_timers[4], 0.0f);
    EXPECT_EQ(game->mission_last_roll_stellar, -1);
    EXPECT_EQ(game->escort_group_commands, (std::array<std::int16_t, 4>{-1, -1, -1, -1}));
}

// Shifting a 32-bit draw right by 21 leaves 11 bits, so the roll lies between 0 and 2047 and fits
// a 16-bit field. The first draw, 1608637542, divided by 2097152 gives 767.
TEST(PilotResetPlayerTest, ArrivalRollIsTheTopElevenBitsOfOneDraw) {
    auto fresh = std::make_unique<GameState>();  // seeded with 42: the first draw is 1608637542
    game::Pilot_ResetPlayer(*fresh);
    EXPECT_EQ(fresh->arrival_roll, 1608637542 >> 21);
    EXPECT_EQ(fresh->arrival_roll, 767);

    // A second generator with the same seed serves as the model and is advanced once by the
    // comparison below.
    std::mt19937 reference(7);
    fresh->random.seed(7);
    game::Pilot_ResetPlayer(*fresh);
    EXPECT_EQ(fresh->arrival_roll, static_cast<std::int16_t>(reference() >> 21));
    // Both generators now give their second number. An extra draw inside the reset would put the
    // game's generator ahead and change every later random result for a given seed.
    EXPECT_EQ(fresh->random(), reference()) << "one draw, no more";
}

// Bit 0x20 of flags2 sets domination and bit 0x40 makes the stellar start destroyed, independently
// of each other. A destroyed one gets live_flags -1 and counts down from regen_days, while an
// intact one copies its flags and gets a countdown of 0 even when regen_days is 9.
TEST(StellarResetTest, NewGameStellarsAreIntactOrDestroyedAsTheirFlagsSay) {
    auto game = std::make_unique<GameState>();
    testkit::TablesBuilder tables;
    const struct {
        std::uint16_t flags2;
        std::int16_t regen_days;
        bool dominated;
        std::int32_t live_flags;
        std::int16_t countdown;
    } cases[] = {
        {0x0000, 9, false, 0x0111, 0}, {0x0020, 9, true, 0x0111, 0},
        {0x0040, 12, false, -1, 12},   {0x0040, -5, false, -1, 1},  // negative days: still a countdown of 1
        {0x0040, 0, false, -1, 0},     {0x0060, 3, true, -1, 3},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // Consecutive ids from 128 place case i at table index i, which the checking loop relies
        // on.
        game::Stellar& stellar = tables.Stellar(static_cast<std::int16_t>(128 + i));
        stellar.flags = 0x0111;
        stellar.flags2 = cases[i].flags2;
        stellar.regen_days = cases[i].regen_days;
        // Starts from the opposite of the expected value, and the next two fields from numbers no
        // case expects, so leftovers cannot pass as results.
        stellar.dominated = !cases[i].dominated;
        stellar.live_flags = 77;
        stellar.regen_countdown = 55;
    }
    game->scenario = tables.Take();
    game::Stellar_ResetAllForNewGame(*game);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE("case " + std::to_string(i));
        const game::Stellar& stellar = game->scenario.stellars[i];
        EXPECT_EQ(stellar.dominated, cases[i].dominated);
        EXPECT_EQ(stellar.live_flags, cases[i].live_flags);
        EXPECT_EQ(stellar.regen_countdown, cases[i].countdown);
    }
}

}  // namespace
