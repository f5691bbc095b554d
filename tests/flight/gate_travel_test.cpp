// Where hypergates and wormholes lead, the transit through them, and whether the player may land on
// or use a stellar, on a small galaxy with a hidden system and unlinked wormholes.
#include "flight/gate_travel.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "flight/landing_clearance.hpp"
#include "flight/targeting_queries.hpp"
#include "scenario/game_state.hpp"
#include "support/scenario/tables_builder.hpp"

namespace {

using game::GameState;

// Systems (index): Home 0, Far 1, Hidden 2 (not visible), Other 3.
constexpr std::int16_t kHome = 0;
// These are positions in the systems table, not resource ids: the index is the id minus 128, so
// Far, built as record 129, is 1. The stellar constants below are resource ids, so the two kinds
// must not be mixed in a call.
constexpr std::int16_t kFar = 1;
constexpr std::int16_t kHidden = 2;
constexpr std::int16_t kOther = 3;
// Stellars.
constexpr std::int16_t kPlanet = 128;      // Home, can land
constexpr std::int16_t kGateA = 129;       // Home, to Gate C (hidden), Gate B (Far)
constexpr std::int16_t kHole = 130;        // Home, wormhole listing nothing
constexpr std::int16_t kGateB = 131;       // Far, fixed arrival heading 90
constexpr std::int16_t kGateC = 132;       // Hidden
constexpr std::int16_t kFarHole = 133;     // Far, unlinked wormhole
constexpr std::int16_t kOtherHole = 134;   // Other, unlinked wormhole
constexpr std::int16_t kHiddenHole = 135;  // Home, lists only Gate C
constexpr std::int16_t kLinkedHole = 136;  // Other, lists Gate B and an id with no record
constexpr std::int16_t kFortress = 137;    // Home, with a government
constexpr std::int16_t kNoRecord = 600;

// Every test starts from its own GameState with the player in Home, so a test may change a
// stellar, the route or the generator without affecting another. The galaxy gives the lookups near
// misses to reject: a gate into a hidden system, wormholes with and without a list of their own,
// and ids that have no record.
class GateTravelTest : public ::testing::Test {
protected:
    // The order matters at the end: Stellar_RebuildSystemLinks works on the game state, so the
    // finished tables have to be moved into it first.
    void SetUp() override {
        testkit::TablesBuilder tables;
        game::StarSystem& home = tables.System(128, "Home");
        // All sixteen slots are written out: five stellars, then -1 for each free slot. The other
        // systems set single slots and keep the record's defaults for the rest.
        home.stellars = {kPlanet, kGateA, kHole, kHiddenHole, kFortress, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
        game::StarSystem& far = tables.System(129, "Far");
        // The map position is off the origin on both axes, so the transit test can tell that the
        // star map was centred on Far and not merely left at zero.
        far.x = 40;
        far.y = -30;
        far.stellars[0] = kGateB;
        far.stellars[1] = kFarHole;
        game::StarSystem& hidden = tables.System(130, "Hidden");
        hidden.stellars[0] = kGateC;
        hidden.visible = false;
        game::StarSystem& other = tables.System(131, "Other");
        other.stellars[0] = kOtherHole;
        other.stellars[1] = kLinkedHole;

        tables.Stellar(kPlanet, "Planet").flags = game::kStellarFlagCanLand;
        game::Stellar& gate_a = tables.Stellar(kGateA, "Gate A");
        gate_a.flags2 = game::kStellarFlag2Hypergate;
        // The gate into the hidden system comes first in the list. A lookup that took the first
        // entry without matching the chosen system would return Gate C instead of Gate B.
        gate_a.id_list[0] = kGateC;
        gate_a.id_list[1] = kGateB;
        game::Stellar& gate_b = tables.Stellar(kGateB, "Gate B");
        gate_b.flags2 = game::kStellarFlag2Hypergate;
        gate_b.x = 300;
        gate_b.y = -200;
        // The flag and the value work together: the flag turns the fixed heading on and the value
        // gives it in degrees. A later test sets the flag with -1 and expects a drawn heading
        // instead.
        gate_b.gate_flag = true;
        gate_b.gate_value = 90;
        tables.Stellar(kGateC, "Gate C").flags2 = game::kStellarFlag2Hypergate;
        // The holes get only the wormhole flag here. Those given no id_list entry below count as
        // unlinked and can be drawn as each other's destination.
        for (const std::int16_t id : {kHole, kFarHole, kOtherHole, kHiddenHole, kLinkedHole}) {
            tables.Stellar(id, "Hole").flags2 = game::kStellarFlag2Wormhole;
        }
        tables.Stellar(kHiddenHole).id_list[0] = kGateC;
        tables.Stellar(kLinkedHole).id_list[0] = kGateB;
        // Stellar 700 is never built, so this entry must be dropped when the list is read. That
        // leaves Gate B as the single valid destination.
        tables.Stellar(kLinkedHole).id_list[1] = 700;
        game::Stellar& fortress = tables.Stellar(kFortress, "Fortress");
        fortress.flags = game::kStellarFlagCanLand;
        fortress.government = 0;
        tables.Government(128, "Guard");
        // The transit's arrival speed derives from this figure: 300 / 100 is the top speed of 3
        // per step, and half of it is the 1.5 expected later.
        tables.Ship(128, "Runner").speed = 300.0f;
        game_->scenario = tables.Take();
        game_->player->in_use = true;
        game_->player->current_system_id = kHome;
        game::Stellar_RebuildSystemLinks(*game_);
    }

    // Turns a resource id into a table position, for example 134 into 6. Nothing checks the range,
    // so pass only ids built in SetUp. The reference points into the live scenario, and changes
    // through it are seen by the next call under test.
    game::Stellar& Stellar(std::int16_t id) { return game_->scenario.stellars[static_cast<std::size_t>(id - 128)]; }

    std::unique_ptr<GameState> game_ = std::make_unique<GameState>();
};

TEST_F(GateTravelTest, SystemIndexOfAStellar) {
    EXPECT_EQ(game::Stellar_GetSystemIndex(*game_, kGateB), kFar);
    EXPECT_EQ(game::Stellar_GetSystemIndex(*game_, kGateC), kHidden);
    EXPECT_EQ(game::Stellar_GetSystemIndex(*game_, kNoRecord), -1);
    // A system index outside the table falls back to the first system that lists the stellar.
    Stellar(kOtherHole).system_index = 2100;
    EXPECT_EQ(game::Stellar_GetSystemIndex(*game_, kOtherHole), kOther);
}

TEST_F(GateTravelTest, AHypergateLeadsToItsFirstDestinationInTheChosenSystem) {
    EXPECT_EQ(game::Hypergate_FindDestination(*game_, kGateA, kFar), kGateB);
    // Gate C lies in a system no one can see: choosing it leads nowhere.
    EXPECT_EQ(game::Hypergate_FindDestination(*game_, kGateA, kHidden), -1);
    // Four ways to get no destination: the gate lists nothing in Other, no system is chosen, the
    // planet is not a hypergate, and a wormhole does not count as one either.
    EXPECT_EQ(game::Hypergate_FindDestination(*game_, kGateA, kOther), -1);
    EXPECT_EQ(game::Hypergate_FindDestination(*game_, kGateA, -1), -1);
    EXPECT_EQ(game::Hypergate_FindDestination(*game_, kPlanet, kFar), -1);
    EXPECT_EQ(game::Hypergate_FindDestination(*game_, kHole, kFar), -1);
}

TEST_F(GateTravelTest, AnUnlinkedWormholeDrawsAmongTheOtherUnlinkedOnesOutsideThisSystem) {
    // Candidates in table order: the Far hole and the Other hole (the Home ones are in this system,
    // the linked and hidden-listing ones list destinations of their own).
    for (int round = 0; round < 8; ++round) {
        // A copy of the generator, taken before the call, predicts the draw. It has to be copied
        // anew in each round because the call advances the game's own generator.
        std::mt19937 reference = game_->random;
        const std::uint64_t product = std::uint64_t{reference()} * 2u;  // 2^32 mod 2 = 0: nothing rejected
        // The high half of the product is the candidate's index. A draw below 2^31 gives 0 and
        // picks the Far hole; a draw of exactly 2^31 gives 2^32, whose high half is 1, and picks
        // the Other hole.
        const std::int16_t expected = (product >> 32) == 0 ? kFarHole : kOtherHole;
        EXPECT_EQ(game::Wormhole_PickDestination(*game_, kHole), expected);
        // Comparing whole generator states counts the draws: one draw too many or too few leaves
        // the two out of step even when the chosen hole happens to match.
        EXPECT_EQ(game_->random, reference) << "exactly one draw";
    }
}

TEST_F(GateTravelTest, ListedWormholeDestinations) {
    // One valid listed destination (the other has no record): chosen without a draw.
    game_->player->current_system_id = kOther;
    // Nothing in this test may draw, so one snapshot serves for both the single valid destination
    // and the hole that leads nowhere.
    const std::mt19937 before = game_->random;
    EXPECT_EQ(game::Wormhole_PickDestination(*game_, kLinkedHole), kGateB);
    EXPECT_EQ(game_->random, before);
    // Listed destinations that all lie in hidden systems lead nowhere, unlinked wormholes or not.
    game_->player->current_system_id = kHome;
    EXPECT_EQ(game::Wormhole_PickDestination(*game_, kHiddenHole), -1);
    EXPECT_EQ(game_->random, before);
    // A hypergate is refused although its list holds a reachable gate: the stellar's kind is
    // checked, not just its list. An id without a record gives -1 as well.
    EXPECT_EQ(game::Wormhole_PickDestination(*game_, kGateA), -1);
    EXPECT_EQ(game::Wormhole_PickDestination(*game_, kNoRecord), -1);
}

TEST_F(GateTravelTest, NoWormholeLeftToPick) {
    // Both candidates are removed in different ways: the Far hole is no longer present, and the
    // Other hole gains a list entry, which makes it a linked one. With an empty candidate set the
    // result is -1.
    Stellar(kFarHole).present = false;
    Stellar(kOtherHole).id_list[0] = kPlanet;
    EXPECT_EQ(game::Wormhole_PickDestination(*game_, kHole), -1);
}

TEST_F(GateTravelTest, TheTransitPutsThePlayerOnTheDestinationWithTheTravelStateReset) {
    GameState& game = *game_;
    game::Ship& player = *game.player;
    // The travel state is filled with values that differ from the expected ones, so a reset that
    // is forgotten shows up as a failure below.
    game.route = {};
    game.route[1] = 5;
    game.travel_slot = 2;
    game.hyperspace_mode = true;
    game.last_jump_days = 3;
    game.selected_stellar_id = kGateA;
    game.landing_clearance = 800;
    game.destination_system_id = 1;
    game.starmap_destination_system_id = 1;
    player.nav_mode = 2;
    // Less than the 100 units a hyperspace jump burns. The transit still succeeds and leaves the
    // amount alone, as gate travel neither needs nor uses fuel.
    player.fuel_points = 70.0f;
    const std::mt19937 before = game.random;

    ASSERT_TRUE(game::Travel_ArriveViaGate(game, kGateB, false));
    EXPECT_EQ(player.current_system_id, kFar);
    EXPECT_EQ(player.jump_origin_system_id, kHome);
    EXPECT_FLOAT_EQ(player.pos_x, 300.0f);
    EXPECT_FLOAT_EQ(player.pos_y, -200.0f);
    // The fixed heading of 90 degrees, at half the top speed (300 / 100).
    EXPECT_NEAR(player.heading, 1.5707963f, 1e-6f);
    EXPECT_FLOAT_EQ(player.speed, 1.5f);
    // Headings count clockwise from the top of the screen, so 90 degrees points along positive x:
    // the whole speed of 1.5 goes into vel_x and vel_y stays at 0.
    EXPECT_NEAR(player.vel_x, 1.5f, 1e-5f);
    EXPECT_NEAR(player.vel_y, 0.0f, 1e-5f);
    EXPECT_EQ(game.random, before) << "a fixed heading draws nothing";
    EXPECT_FLOAT_EQ(player.fuel_points, 70.0f);
    EXPECT_FLOAT_EQ(game.starmap_center_x, 40.0f);
    EXPECT_FLOAT_EQ(game.starmap_center_y, -30.0f);
    EXPECT_GE(game.scenario.systems[kFar].explored_level, 1);
    // The old route is replaced by one that holds just the system reached, with -1 ending it right
    // behind.
    EXPECT_EQ(game.route[0], kFar);
    EXPECT_EQ(game.route[1], -1);
    EXPECT_EQ(game.travel_slot, -1);
    EXPECT_FALSE(game.hyperspace_mode);
    EXPECT_EQ(game.last_jump_days, 0);
    EXPECT_EQ(game.selected_stellar_id, -1);
    EXPECT_EQ(game.landing_clearance, -1);
    EXPECT_EQ(game.destination_system_id, -1);
    EXPECT_EQ(game.starmap_destination_system_id, -1);
    EXPECT_TRUE(game.arrival_pending);
    EXPECT_EQ(player.nav_mode, -1);
    EXPECT_EQ(game.mission_info_block_frames, 15);
}

TEST_F(GateTravelTest, BannersSoundAndFlashOfATransit) {
    GameState& game = *game_;
    ASSERT_TRUE(game::Travel_ArriveViaGate(game, kGateB, false));
    // No string list: the built-in words; no date words either, so the date is " 1, 1900".
    EXPECT_EQ(game.status_message_text, "Entering Far system on  1, 1900.");
    // A duration of 360 ticks of 21 ms each, 7560 ms in all. The wormhole's banner below lasts 240
    // ticks, or 5040 ms.
    EXPECT_EQ(game.status_message_expiry_ms, game.sim_time_ms + 360 * 21);
    EXPECT_TRUE(game.jump_out_sound_requested);
    EXPECT_TRUE(game.asteroid_field_cleared);
    EXPECT_EQ(game.fade_level, 1.0f);
    EXPECT_EQ(game.screen_fade_mode, 3);
    game::ScreenFade_Step(game, 60.0f);
    // A step of 60 ms out of 1500 takes 0.04 off the full level of 1.0.
    EXPECT_FLOAT_EQ(game.fade_level, 0.96f) << "a hypergate's flash fades over 1.5 s";

    // This second transit starts from Far, where the first one left the player. The flag set to
    // true selects the wormhole wording, the shorter banner and the quicker flash.
    ASSERT_TRUE(game::Travel_ArriveViaGate(game, kOtherHole, true));
    EXPECT_EQ(game.status_message_text, "Emerging in Other system on  1, 1900.");
    EXPECT_EQ(game.status_message_expiry_ms, game.sim_time_ms + 240 * 21);
    EXPECT_EQ(game.screen_fade_mode, 4);
    game::ScreenFade_Step(game, 60.0f);
    EXPECT_EQ(game.fade_level, 0.0f) << "a wormhole's flash is gone within 60 ms";
    EXPECT_EQ(game.screen_fade_mode, 0);
    EXPECT_EQ(game.last_jump_days, 0) << "no day passes";

    // A system record built on its own, outside the tables, lists no stellars, which is what adds
    // the closing sentence to the banner.
    game::StarSystem empty;
    empty.name = "Void";
    EXPECT_EQ(game::Travel_FormatArrivalBanner(game, empty, true),
              "Emerging in Void system on  1, 1900. No stellar objects present.");
}

TEST_F(GateTravelTest, WithoutAFixedHeadingTheTransitDrawsOne) {
    Stellar(kOtherHole).gate_flag = true;
    Stellar(kOtherHole).gate_value = -1;  // the data's "none", not a heading
    std::mt19937 reference = game_->random;
    ASSERT_TRUE(game::Travel_ArriveViaGate(*game_, kOtherHole, true));
    // 2^32 mod 360 = 16: a low half below 16 is redrawn.
    std::uint64_t product = 0;
    do {
        product = std::uint64_t{reference()} * 360u;
    } while (static_cast<std::uint32_t>(product) < 16u);
    // The high half of a 32-bit draw times 360 lies between 0 and 359, so it is a whole number of
    // degrees. The factor in the next check turns it into radians.
    const auto degrees = static_cast<float>(product >> 32);
    EXPECT_NEAR(game_->player->heading, degrees * 0.017453292f, 1e-5f);
    EXPECT_EQ(game_->random, reference);
}

TEST_F(GateTravelTest, AFailedTransitChangesNothing) {
    // A selection other than -1 is needed here, since a transit that succeeds clears it. Both
    // failing destinations run on the same state: Gate C lies in a hidden system, and 600 has no
    // record.
    game_->selected_stellar_id = kGateA;
    for (const std::int16_t destination : {kGateC, kNoRecord}) {
        EXPECT_FALSE(game::Travel_ArriveViaGate(*game_, destination, false)) << destination;
        EXPECT_EQ(game_->player->current_system_id, kHome);
        EXPECT_EQ(game_->selected_stellar_id, kGateA);
        EXPECT_FALSE(game_->arrival_pending);
    }
}

TEST_F(GateTravelTest, LandingAllowed) {
    // The defaults describe a stellar that its government restricts in no way, with no clearance,
    // mission or rank to help the player.
    struct Case {
        std::string name;
        std::int16_t government = 0;  // -1 none, 300 outside the table
        std::int16_t minimum = 0;
        std::int16_t legal = 0;
        bool dominated = false;
        // A grant counts from 750 upward: the rows try 750, which opens a closed stellar, and 749,
        // which does not.
        std::int16_t clearance = -1;
        std::int32_t require_low = 0;  // a bit the player does not hold
        bool mission = false;
        bool rank = false;
        bool allowed = false;
    };
    // The rows fix the order of precedence. Missing required bits refuse even a dominated stellar
    // with clearance 800, while a mission stellar or the rank privilege overrides both the bits
    // and the minimum. A minimum of 32767 means never, so 32000 is not enough, and -32767 admits
    // anyone. A government index outside the table refuses, but no government at all allows.
    const std::vector<Case> cases = {
        {"no government, whatever its status", -1, 32767, -100, false, -1, 0, false, false, true},
        {"status reached", 0, 10, 10, false, -1, 0, false, false, true},
        {"status too low", 0, 10, 9, false, -1, 0, false, false, false},
        {"never", 0, 32767, 32000, false, -1, 0, false, false, false},
        {"anyone", 0, -32767, -32767, false, -1, 0, false, false, true},
        {"never, but dominated", 0, 32767, 0, true, -1, 0, false, false, true},
        {"never, but clearance granted", 0, 32767, 0, false, 750, 0, false, false, true},
        {"never, clearance not yet granted", 0, 32767, 0, false, 749, 0, false, false, false},
        {"required bits missing", 0, -32767, 0, true, 800, 1, false, false, false},
        {"required bits missing, mission stellar", 0, -32767, 0, false, -1, 1, true, false, true},
        {"never, mission stellar", 0, 32767, 0, false, -1, 0, true, false, true},
        {"never, rank privilege", 0, 32767, 0, false, -1, 0, false, true, true},
        {"required bits missing, rank privilege", 0, 32767, 0, false, -1, 1, false, true, true},
        {"government outside the table", 300, -32767, 0, false, -1, 0, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game::Stellar& fortress = Stellar(kFortress);
        fortress.government = c.government;
        // This field holds the lowest legal status that may land. The player's status is read from
        // the entry of the system the player is in, which is why kHome is set below.
        fortress.value_22 = c.minimum;
        fortress.dominated = c.dominated;
        game_->legal_status.assign(4, 0);
        game_->legal_status[kHome] = c.legal;
        game_->landing_clearance = c.clearance;
        game::Government& guard = game_->scenario.governments[0];
        guard.value_88 = c.require_low;
        guard.rank_always_land = c.rank;
        // Only the active flag varies between rows. The slot's return stellar is set each time and
        // counts for nothing while the mission is inactive.
        game_->mission_status[3].active = c.mission;
        // Missions name the stellar by table position, so 137 is stored as 9.
        game_->mission_slots[3].return_stellar_id = kFortress - 128;
        EXPECT_EQ(game::Stellar_IsLandingAllowed(*game_, kFortress), c.allowed);
    }
}

TEST_F(GateTravelTest, LandingIsAllowedOnlyInThePlayersSystem) {
    EXPECT_TRUE(game::Stellar_IsLandingAllowed(*game_, kPlanet));
    EXPECT_FALSE(game::Stellar_IsLandingAllowed(*game_, kGateB));
    EXPECT_FALSE(game::Stellar_IsLandingAllowed(*game_, kNoRecord));
    // Outside the legal-status table the player's status counts as 0.
    Stellar(kFortress).value_22 = 0;
    // With an empty table the status is taken as 0, which reaches a minimum of 0 but not a minimum
    // of 1. The two checks pin the fallback to exactly that value.
    game_->legal_status.clear();
    EXPECT_TRUE(game::Stellar_IsLandingAllowed(*game_, kFortress));
    Stellar(kFortress).value_22 = 1;
    EXPECT_FALSE(game::Stellar_IsLandingAllowed(*game_, kFortress));
}

}  // namespace
