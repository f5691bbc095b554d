// Fleets, personality ships, their link codes, and the arrival population of a system.
#include "ai/fleet_spawns.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "scenario/game_random.hpp"
#include "scenario/game_state.hpp"
#include "support/log_capture.hpp"
#include "support/scenario/string_archive.hpp"
#include "support/scenario/tables_builder.hpp"

namespace {

using game::GameState;
using game::Ship;

constexpr std::int16_t kHome = 4;  // system index of id 132

// Below 128 a code is a system index and from 128 an id, so 4 and 132 both mean system 4. The
// thousands pick a relation and the rest a government: 10002 is government 2 itself, 15002 it or
// an ally, 20002 any other government, 25002 an enemy. An independent ship, government -1, fits
// none of these four. 9999 takes independents, but for personalities alone.
TEST(SpawnLinkMatchesTest, EveryCodeRangeForFleetsAndPersonalities) {
    testkit::TablesBuilder tables;
    auto& concord = tables.Government(130, "Concord");  // index 2
    // Relations go through class numbers, not government indexes. Concord is class 7, League lists
    // 7 as an ally and Reavers list 7 as an enemy, so 15002 accepts government 3 and 25002
    // government 4.
    concord.class_ids[0] = 7;
    auto& league = tables.Government(131, "League");  // index 3
    league.class_ids[0] = 8;
    league.ally_ids[0] = 7;
    auto& reavers = tables.Government(132, "Reavers");  // index 4
    reavers.class_ids[0] = 9;
    reavers.enemy_ids[0] = 7;
    const game::ScenarioTables scenario = tables.Take();
    struct Case {
        std::int16_t code;
        std::int16_t system;
        std::int16_t government;
        bool fleet;
        bool personality;
    };
    const std::vector<Case> cases = {
        {-1, 4, -1, true, true},      {4, 4, 2, true, true},        {5, 4, 2, false, false},
        {132, 4, 2, true, true},      {133, 4, 2, false, false},    {9999, 4, -1, false, true},
        {9999, 4, 2, false, false},   {10002, 4, 2, true, true},    {10002, 4, 3, false, false},
        {10002, 4, -1, false, false}, {15002, 4, 3, true, true},    {15002, 4, 2, true, true},
        {15002, 4, 4, false, false},  {15002, 4, -1, false, false}, {20002, 4, 3, true, true},
        {20002, 4, 2, false, false},  {20002, 4, -1, false, false}, {25002, 4, 4, true, true},
        {25002, 4, 3, false, false},  {25002, 4, -1, false, false}, {30000, 4, 2, false, false},
        {-2, 4, 2, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << c.code << " system " << c.system << " govt " << c.government);
        // Each case is checked twice, since the last argument chooses between the fleet and the
        // personality reading of the code. In this table the two differ for 9999 with an
        // independent ship.
        EXPECT_EQ(game::Spawn_LinkMatches(scenario, c.code, c.system, c.government, false), c.fleet);
        EXPECT_EQ(game::Spawn_LinkMatches(scenario, c.code, c.system, c.government, true), c.personality);
    }
}

// The fixture holds one fleet at index 12 with a lead and up to four escort groups. Table indexes
// are ids less 128, so ship ids 130 to 133 are classes 2 to 5 and fleet 140 is index 12.
class FleetSpawnTest : public ::testing::Test {
protected:
    void SetUp() override {
        testkit::TablesBuilder tables;
        auto& lead = tables.Ship(130, "Cruiser");
        lead.max_shield = 300;
        lead.max_armor = 200;
        // This value ends up as the escape pods on board the spawned lead.
        lead.value_76 = 2;
        lead.default_ai_behavior = 3;
        lead.runtime_flag = true;
        auto& escort = tables.Ship(131, "Fighter");
        escort.max_shield = 40;
        escort.max_armor = 30;
        escort.runtime_flag = true;
        auto& freighter = tables.Ship(132, "Freighter");
        freighter.cargo_space = 40;
        freighter.default_ai_behavior = 1;
        freighter.runtime_flag = true;
        // Class 5 has a table entry but is switched off by its runtime_flag. An escort group that
        // names it adds no ships, even though its minimum is 3.
        tables.Ship(133, "Hidden").runtime_flag = false;
        tables.Government(130, "Concord");
        auto& fleet = tables.Fleet(140);  // index 12
        fleet.lead_class = 2;
        fleet.government = 2;
        // The three arrays belong together by position: entry n gives the class, the minimum and
        // the maximum of escort group n. A class of -1 marks an unused group.
        fleet.escort_classes = {3, 3, 5, -1};
        fleet.escort_min = {2, 0, 3, 0};
        fleet.escort_max = {2, 0, 3, 0};
        fleet.runtime_flag = true;
        auto& system = tables.System(132, "Home");
        system.government = 2;
        game_->scenario = tables.Take();
        game_->player->in_use = true;
        game_->player->current_system_id = kHome;
    }

    game::FleetDef& Fleet(std::size_t index) { return game_->scenario.fleet_defs[index]; }

    // Finds a lead's escorts by their leader slot. The search starts at 1 because slot 0 is the
    // player's.
    std::vector<const Ship*> Escorts(std::int16_t lead) const {
        std::vector<const Ship*> escorts;
        for (std::size_t i = 1; i < game::kShipSlotCount; ++i) {
            const Ship& ship = game_->ships[i];
            if (ship.in_use && ship.squad_leader_ship_slot == lead)
                escorts.push_back(&ship);
        }
        return escorts;
    }

    std::unique_ptr<GameState> game_ = std::make_unique<GameState>();
};

TEST_F(FleetSpawnTest, TheLeadArrivesFromHyperspaceWithItsEscortsAround) {
    // The arguments after the system are the fleet index, the behaviour and whether the fleet may
    // show its quote. A behaviour of -1 leaves the choice to the lead's class.
    const std::int16_t lead_slot = game::Npc_SpawnFleet(*game_, kHome, 12, -1, false);
    ASSERT_EQ(lead_slot, 1);
    const Ship& lead = game_->ships[1];
    EXPECT_EQ(lead.ship_class_id, 2);
    EXPECT_EQ(lead.government_id, 2);
    EXPECT_EQ(lead.ai_behavior_code, 3) << "the class's AI type for bit 0x8000";
    EXPECT_EQ(lead.shield, 300.0f);
    EXPECT_EQ(lead.escape_pods_left, 2);
    // The angle of arrival is not fixed, so the test measures the distance from the centre and the
    // length of the velocity instead of single coordinates.
    EXPECT_NEAR(std::hypot(lead.pos_x, lead.pos_y), 2102.64f, 0.05f);
    EXPECT_NEAR(std::hypot(lead.vel_x, lead.vel_y), 50.0f, 1e-3f);
    // Heading for the centre: the velocity points back along the position.
    EXPECT_LT(lead.vel_x * lead.pos_x + lead.vel_y * lead.pos_y, 0.0f);
    EXPECT_EQ(lead.ai_state_code, 8) << "arriving";

    // Group 0: exactly two; group 1: none; group 2: a class not in the table.
    const auto escorts = Escorts(lead_slot);
    ASSERT_EQ(escorts.size(), 2u);
    for (const Ship* escort : escorts) {
        EXPECT_EQ(escort->ai_behavior_code, 6);
        EXPECT_EQ(escort->ship_class_id, 3);
        EXPECT_EQ(escort->government_id, 2);
        EXPECT_EQ(escort->shield, 40.0f);
        EXPECT_EQ(escort->resolved_squad_leader_ship_slot, lead_slot);
        EXPECT_TRUE(escort->ai_selected_as_resolved_target);
        EXPECT_EQ(escort->jump_origin_system_id, -2);
        // Each escort is placed within 150 of the lead on either axis, so the area is a square and
        // a corner lies further away than 150.
        EXPECT_LE(std::fabs(escort->pos_x - lead.pos_x), 150.0f);
        EXPECT_LE(std::fabs(escort->pos_y - lead.pos_y), 150.0f);
        // Escorts get the lead's velocity and heading, so the group keeps together as it flies in.
        EXPECT_EQ(escort->vel_x, lead.vel_x);
        EXPECT_EQ(escort->heading, lead.heading);
        EXPECT_EQ(escort->ai_state_code, 8);
    }
}

TEST_F(FleetSpawnTest, EscortCountsAndWhatStopsAFleet) {
    struct Case {
        std::int16_t min;
        std::int16_t max;
        std::int16_t escort_class;
        std::size_t low;
        std::size_t high;
    };
    // With 1 and 4 the count is random and both ends are allowed. With 3 and 1 the maximum lies
    // below the minimum and the minimum wins, which gives 3. A class that isn't available gives no
    // escorts, but the lead still arrives.
    const std::vector<Case> cases = {
        {2, 2, 3, 2, 2}, {0, 0, 3, 0, 0}, {1, 4, 3, 1, 4}, {3, 1, 3, 3, 3}, {2, 2, 5, 0, 0},  // unavailable class
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.min << ".." << c.max << " of class " << c.escort_class);
        // Slots are freed for each case, or earlier fleets would fill the table and cut down the
        // later counts.
        for (Ship& ship : game_->ships)
            ship.in_use = false;
        Fleet(12).escort_classes = {c.escort_class, -1, -1, -1};
        Fleet(12).escort_min = {c.min, 0, 0, 0};
        Fleet(12).escort_max = {c.max, 0, 0, 0};
        const std::int16_t lead = game::Npc_SpawnFleet(*game_, kHome, 12, 4, false);
        ASSERT_GE(lead, 1);
        // A behaviour other than -1 replaces the class's own, which is 3 for this lead.
        EXPECT_EQ(game_->ships[static_cast<std::size_t>(lead)].ai_behavior_code, 4) << "the behaviour passed";
        const std::size_t count = Escorts(lead).size();
        EXPECT_GE(count, c.low);
        EXPECT_LE(count, c.high);
    }

    Fleet(12).runtime_flag = false;
    EXPECT_EQ(game::Npc_SpawnFleet(*game_, kHome, 12, -1, false), -1) << "inactive";
    // The fleet is switched on again first, so the next refusal can come only from the missing
    // lead.
    Fleet(12).runtime_flag = true;
    Fleet(12).lead_class = -1;
    EXPECT_EQ(game::Npc_SpawnFleet(*game_, kHome, 12, -1, false), -1) << "no lead";
    EXPECT_EQ(game::Npc_SpawnFleet(*game_, kHome, 300, -1, false), -1) << "no fleet";
}

TEST_F(FleetSpawnTest, EscortsStopWhenTheSlotsRunOutAndTheLeadStays) {
    // Leaves slots 1 and 2 free, and those above 55. The lead takes 1 and the first escort 2. The
    // remaining four of the five escorts are dropped although higher slots are free, because those
    // are held back from fleets.
    for (std::size_t i = 3; i <= 55; ++i)
        game_->ships[i].in_use = true;
    Fleet(12).escort_classes = {3, -1, -1, -1};
    Fleet(12).escort_min = {5, 0, 0, 0};
    Fleet(12).escort_max = {5, 0, 0, 0};
    const std::int16_t lead = game::Npc_SpawnFleet(*game_, kHome, 12, -1, false);
    EXPECT_EQ(lead, 1);
    EXPECT_EQ(Escorts(lead).size(), 1u) << "only slot 2 was left below the reserve";
}

TEST_F(FleetSpawnTest, CargoFleetTradersCarryCargo) {
    // The freighter class has AI type 1 and 40 tons of space. Bit 0x0001 of the fleet's value_288
    // then asks for cargo on its traders.
    Fleet(12).lead_class = 4;  // the freighter
    Fleet(12).value_288 = 0x0001;
    Fleet(12).escort_classes = {-1, -1, -1, -1};
    const std::int16_t lead = game::Npc_SpawnFleet(*game_, kHome, 12, -1, false);
    ASSERT_EQ(lead, 1);
    int total = 0;
    int holds = 0;
    // The goods are drawn at random, so the test checks what holds for any draw: one kind of
    // cargo, at least 1 ton and no more than the 40 the class can carry.
    for (const std::int16_t tons : game_->ships[1].cargo_share) {
        total += tons;
        holds += tons > 0 ? 1 : 0;
    }
    EXPECT_EQ(holds, 1);
    EXPECT_GE(total, 1);
    EXPECT_LE(total, 40);
}

TEST_F(FleetSpawnTest, QuotesFillTheirDigitRunsAndShowForThreeHundredSixtySteps) {
    testkit::StringArchive archive;
    archive.List(900, {{1, "Squad ## reporting, wing #."}});
    archive.Open();
    // value_286 names the string list of the fleet's quotes. The list here has one entry, so the
    // text is known apart from its digits.
    Fleet(12).value_286 = 900;
    Fleet(12).escort_classes = {-1, -1, -1, -1};
    // The digits are random, so the ranges are checked over 200 spawns. Slots and message are
    // reset each time, so that a message left from the round before can't pass for a new one.
    for (int n = 0; n < 200; ++n) {
        for (Ship& ship : game_->ships)
            ship.in_use = false;
        game_->status_message_active = false;
        ASSERT_GE(game::Npc_SpawnFleet(*game_, kHome, 12, -1, true), 1);
        ASSERT_TRUE(game_->status_message_active);
        const std::string& text = game_->status_message_text;
        // The digits replace the marks one for one, so the length stays at 27. This must hold
        // before the fixed positions 6 and 25 below are read.
        ASSERT_EQ(text.size(), std::string("Squad ## reporting, wing #.").size()) << text;
        // A run of marks becomes a number of that many digits without a leading zero: two marks
        // give 10 to 99, one gives 1 to 9.
        const int squad = std::atoi(text.substr(6, 2).c_str());
        const int wing = text[25] - '0';
        EXPECT_GE(squad, 10);
        EXPECT_LE(squad, 99);
        EXPECT_GE(wing, 1);
        EXPECT_LE(wing, 9);
        // A step counts as 21 ms, so the message stands for 21 * 360 = 7560 ms of game time.
        EXPECT_EQ(game_->status_message_expiry_ms, game_->sim_time_ms + 21u * 360u);
    }

    // Without the flag, or without the list, nothing is shown.
    game_->status_message_active = false;
    ASSERT_GE(game::Npc_SpawnFleet(*game_, kHome, 12, -1, false), 1);
    EXPECT_FALSE(game_->status_message_active);
    Fleet(12).value_286 = 901;
    ASSERT_GE(game::Npc_SpawnFleet(*game_, kHome, 12, -1, true), 1);
    EXPECT_FALSE(game_->status_message_active);
}

TEST_F(FleetSpawnTest, PickFleetWeighsTheSystemsActiveFleets) {
    game::StarSystem system;
    // Fleet and weight belong together by position, and indirect_count limits how many entries are
    // read. The two entries that can't be used carry 120 of the 150 points, so if they were
    // counted the pick would often miss fleet 12.
    system.indirect_values = {12, 13, 300, -1, -1, -1, -1, -1};
    system.indirect_probabilities = {30, 70, 50, 0, 0, 0, 0, 0};
    system.indirect_count = 3;
    std::mt19937 engine{5};
    std::mt19937 reference{5};
    // Fleet 13 has no lead and 300 is outside the table: only fleet 12 counts.
    EXPECT_EQ(game::System_PickFleet(system, game_->scenario, engine), 12);
    Fleet(12).runtime_flag = false;
    // The first pick used one draw, so the reference engine is moved on by one. The second pick
    // finds no usable fleet and must use none, which leaves both engines at the same point.
    reference();
    EXPECT_EQ(game::System_PickFleet(system, game_->scenario, engine), -1);
    EXPECT_EQ(engine(), reference()) << "no draw without a counted fleet";
}

TEST_F(FleetSpawnTest, RandomFleetsComeInAboutCandidatesOutOf256Calls) {
    for (std::size_t f = 0; f < 10; ++f) {
        // Takes fleets 20, 40 and so on up to 200. Gaps between the candidates show that they are
        // gathered from the whole table. A link code of -1 lets each of them appear in any system.
        game::FleetDef& fleet = Fleet(20 + f * 20);
        fleet.lead_class = 3;
        fleet.runtime_flag = true;
        fleet.value_28 = -1;
    }
    Fleet(12).value_28 = 9999;  // never matches
    Fleet(12).escort_classes = {-1, -1, -1, -1};
    int spawned = 0;
    const int calls = 256 * 20;
    for (int n = 0; n < calls; ++n) {
        for (Ship& ship : game_->ships)
            ship.in_use = false;
        if (game::Npc_SpawnRandomFleet(*game_, kHome, false) >= 0)
            ++spawned;
    }
    // With 10 candidates a call succeeds in about 10 of 256 cases, so 5120 calls should give 200
    // fleets. The standard deviation is near 14, so the margin of 45 is a little over three of
    // them.
    EXPECT_NEAR(spawned, 10 * 20, 45);

    // No candidate at all: no draw.
    for (game::FleetDef& fleet : game_->scenario.fleet_defs)
        fleet.runtime_flag = false;
    // A copy of the engine taken before the call. If the next number from both is the same, the
    // call made no draw.
    std::mt19937 before = game_->random;
    EXPECT_EQ(game::Npc_SpawnRandomFleet(*game_, kHome, false), -1);
    EXPECT_EQ(game_->random(), before());
}

// The fixture holds one personality at index 5 who flies class 2. The class and the personality
// each bring weapons, and the tests check how the two are combined and how government and flags
// change the result.
class PersonalitySpawnTest : public ::testing::Test {
protected:
    void SetUp() override {
        testkit::TablesBuilder tables;
        auto& hull = tables.Ship(130, "Corsair");
        hull.max_shield = 100;
        hull.max_armor = 60;
        hull.max_fuel = 400;
        hull.speed = 5.0f;
        hull.animation_sets = 4;
        // With this flag the last of the class's four frame sets is the derelict look, which is
        // set 3 when counted from 0.
        hull.sprite_flags = 0x0002;
        hull.runtime_flag = true;
        hull.default_weapons[0] = {128, 1, 0};
        tables.Weapon(128, "Blaster");
        tables.Weapon(129, "Rocket");
        tables.Government(128, "Concord");                       // index 0
        // Flag 0x0800 makes government 1 the derelict one. A ship spawned for it comes disabled
        // and without way.
        tables.Government(129, "Hulks").flags_primary = 0x0800;  // index 1
        auto& system = tables.System(132, "Home");
        system.government = 0;
        auto& captain = tables.Personality(133, "Captain Vane");  // index 5
        // The numbered fields are told apart by what the tests do with them: value_0 is the link
        // code, with -1 for any system, value_4 the AI type, where 0 rules out a random spawn, and
        // value_6 the aggression.
        captain.value_0 = -1;
        captain.value_4 = 3;
        captain.value_6 = 3;
        captain.ship_class = 2;
        captain.government = 0;
        captain.weapon_counts[0] = 2;
        captain.weapon_counts[1] = 1;
        captain.weapon_ammo[1] = 12;
        captain.factor_40 = 1.5f;
        // A value of 0 here means the person is dead and is left out of the random spawns.
        captain.value_fixed_1 = 1;
        captain.active = true;
        game_->scenario = tables.Take();
        game_->player->in_use = true;
        game_->player->current_system_id = kHome;
    }

    game::Personality& Pers(std::size_t index) { return game_->scenario.personalities[index]; }

    std::unique_ptr<GameState> game_ = std::make_unique<GameState>();
};

TEST_F(PersonalitySpawnTest, ANamedShipWithItsWeaponsAndModifier) {
    testkit::LogCapture log;
    // A personality who isn't loaded is left out of the random choice. Asking for the index by
    // name overrides that and sets the flag.
    Pers(5).loaded = false;
    const std::int16_t slot = game::Npc_SpawnPersShip(*game_, kHome, false, 5);
    ASSERT_EQ(slot, 1);
    EXPECT_TRUE(Pers(5).loaded) << "an explicit request makes it present";
    const Ship& ship = game_->ships[1];
    EXPECT_EQ(ship.pers_def_slot, 5);
    EXPECT_EQ(ship.ship_class_id, 2);
    EXPECT_EQ(ship.government_id, 0);
    EXPECT_EQ(ship.ai_behavior_code, 3);
    EXPECT_EQ(ship.random_ai_render_cadence, 4);
    // Mounted weapons are added up: one blaster from the class and two from the personality make
    // three.
    EXPECT_EQ(ship.weapon_banks[0].mounted, 3) << "the class's gun and the personality's two";
    EXPECT_EQ(ship.weapon_banks[1].mounted, 1);
    EXPECT_EQ(ship.weapon_banks[1].ammo, 12);
    // The factor of 1.5 scales shield and armor, 100 to 150 and 60 to 90. Fuel stays at the
    // class's 400.
    EXPECT_EQ(ship.shield, 150.0f);
    EXPECT_EQ(ship.armor, 90.0f);
    EXPECT_EQ(ship.fuel_points, 400.0f);
    EXPECT_EQ(ship.escort_command_code, -1);
    EXPECT_TRUE(log.Contains("[DEBUG] spawned pers ship: slot 1 class 2 govt 0 ai 3 pers 0x5 'Captain Vane'"));

    // One person can't be in two places, so a second request fails while the first ship flies. The
    // mission slot set next takes that ship out of the check, and a second one appears in slot 2.
    EXPECT_EQ(game::Npc_SpawnPersShip(*game_, kHome, false, 5), -1) << "already flying";
    game_->ships[1].mission_fleet_slot = 3;  // as a mission's ship it does not count
    EXPECT_EQ(game::Npc_SpawnPersShip(*game_, kHome, false, 5), 2);
}

TEST_F(PersonalitySpawnTest, AggressionGivesTheCadenceAndFlagsGiveHostilityAndFuel) {
    struct Case {
        std::int16_t aggression;
        std::uint16_t cadence;
    };
    // Aggression 1, 2 and 3 give cadences 1, 2 and 4. Values outside are brought to the nearest
    // end, so -3 counts as 1 and 9 as 3.
    for (const Case c : {Case{-3, 1}, Case{0, 1}, Case{1, 1}, Case{2, 2}, Case{3, 4}, Case{9, 4}}) {
        SCOPED_TRACE(c.aggression);
        for (Ship& ship : game_->ships)
            ship.in_use = false;
        Pers(5).value_6 = c.aggression;
        ASSERT_EQ(game::Npc_SpawnPersShip(*game_, kHome, false, 5), 1);
        EXPECT_EQ(game_->ships[1].random_ai_render_cadence, c.cadence);
    }
    for (Ship& ship : game_->ships)
        ship.in_use = false;
    // Bit 0x0002 of value_50 makes the ship hostile, and bit 0x0001 of value_382 empties its tank.
    Pers(5).value_50 = 0x0002;
    Pers(5).value_382 = 0x0001;
    // A factor of 0 means that none is given. Multiplying by it would spawn a ship with no armor,
    // so the class's 60 must come through unchanged.
    Pers(5).factor_40 = 0.0f;
    ASSERT_EQ(game::Npc_SpawnPersShip(*game_, kHome, false, 5), 1);
    EXPECT_TRUE(game_->ships[1].hostile_to_player);
    EXPECT_EQ(game_->ships[1].fuel_points, 0.0f);
    EXPECT_EQ(game_->ships[1].armor, 60.0f) << "no modifier";
}

TEST_F(PersonalitySpawnTest, ADerelictStandsStillUnlitAndDisabled) {
    Pers(5).government = 1;  // the derelict government
    ASSERT_EQ(game::Npc_SpawnPersShip(*game_, kHome, false, 5), 1);
    const Ship& ship = game_->ships[1];
    EXPECT_EQ(ship.shield, 0.0f);
    // A derelict gets a third of its armor less one point, 60 * 0.33 - 1 = 18.8, which lies just
    // under the disabled threshold. The personality's factor of 1.5 doesn't enter into it.
    EXPECT_NEAR(ship.armor, 60.0f * 0.33f - 1.0f, 1e-4f);
    EXPECT_EQ(ship.vel_x, 0.0f);
    EXPECT_EQ(ship.vel_y, 0.0f);
    EXPECT_EQ(ship.speed, 0.0f);
    EXPECT_EQ(ship.engine_glow_steps, 0);
    EXPECT_EQ(ship.set_index, 3) << "the last frame set for a class with the derelict frame";

    // A tiny hull would spawn destroyed: it gets half the disabled threshold instead.
    for (Ship& s : game_->ships)
        s.in_use = false;
    // For a hull of 2 the same sum is 2 * 0.33 - 1, which is below zero. The threshold is a third
    // of 2, and half of that is 2 / 6, about 0.33.
    game_->scenario.ship_classes[2].max_armor = 2;
    ASSERT_EQ(game::Npc_SpawnPersShip(*game_, kHome, false, 5), 1);
    EXPECT_NEAR(game_->ships[1].armor, 2.0f / 6.0f, 1e-5f);
    // With this class flag the threshold is a tenth of the armor instead of a third, so half of it
    // is 2 * 0.1 / 2 = 0.1.
    game_->scenario.ship_classes[2].flags = 0x0010;
    for (Ship& s : game_->ships)
        s.in_use = false;
    ASSERT_EQ(game::Npc_SpawnPersShip(*game_, kHome, false, 5), 1);
    EXPECT_NEAR(game_->ships[1].armor, 0.1f, 1e-5f);
}

TEST_F(PersonalitySpawnTest, RandomCandidatesNeedEveryTest) {
    // The random path draws the index first; the candidate sits where that draw lands.
    std::mt19937 preview = game_->random;
    // The draw is made on a copy of the engine, so the game's own engine will produce the same
    // index when the spawn asks for it.
    const int drawn = game::Random_UniformInRange(preview, 0, 1021);
    game::Personality& candidate = Pers(static_cast<std::size_t>(drawn));
    // Vane's data is copied to the drawn index, and the original is then marked as not loaded. A
    // ship that appears must therefore come from the drawn entry.
    candidate = Pers(5);
    candidate.name = "Drawn";
    Pers(5).loaded = false;
    struct Case {
        const char* name;
        // Each case breaks one condition of an otherwise good candidate, so a refusal can be
        // traced to that condition alone.
        void (*spoil)(game::Personality&, GameState&);
        bool exclude_derelicts;
        bool spawns;
    };
    const std::vector<Case> cases = {
        {"candidate", [](game::Personality&, GameState&) {}, true, true},
        {"not present", [](game::Personality& p, GameState&) { p.loaded = false; }, false, false},
        {"not alive", [](game::Personality& p, GameState&) { p.value_fixed_1 = 0; }, false, false},
        {"not active", [](game::Personality& p, GameState&) { p.active = false; }, false, false},
        {"no AI type", [](game::Personality& p, GameState&) { p.value_4 = 0; }, false, false},
        {"linked elsewhere", [](game::Personality& p, GameState&) { p.value_0 = 129; }, false, false},
        {"expression false", [](game::Personality& p, GameState&) { p.text_52 = "b1"; }, false, false},
        {"derelict excluded", [](game::Personality& p, GameState&) { p.government = 1; }, true, false},
        {"derelict allowed", [](game::Personality& p, GameState&) { p.government = 1; }, false, true},
        {"already flying",
         [](game::Personality&, GameState& g) {
             g.ships[40].in_use = true;
             // The lambda can't capture the drawn index and stay a plain function pointer, so it
             // leaves a marker value and the loop fills in the real one.
             g.ships[40].pers_def_slot = -7;  // overwritten below
         },
         false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (Ship& ship : game_->ships)
            ship.in_use = false;
        // The entry and the engine are both put back after each case. Without the first, spoiled
        // fields would pile up, and without the second, the next draw would land on another index.
        game::Personality saved = candidate;
        c.spoil(candidate, *game_);
        // Slot 40 is in use only in the case that asks for it, because all slots were freed at the
        // start of the round.
        if (game_->ships[40].in_use)
            game_->ships[40].pers_def_slot = static_cast<std::int16_t>(drawn);
        std::mt19937 engine_before = game_->random;
        const std::int16_t slot = game::Npc_SpawnPersShip(*game_, kHome, c.exclude_derelicts, -1);
        EXPECT_EQ(slot >= 0, c.spawns);
        if (slot >= 0) {
            EXPECT_EQ(game_->ships[static_cast<std::size_t>(slot)].pers_def_slot, drawn);
        }
        candidate = saved;
        game_->random = engine_before;
    }
    // Indexes that are neither -1 nor in the table never spawn.
    EXPECT_EQ(game::Npc_SpawnPersShip(*game_, kHome, false, 1023), -1);
    EXPECT_EQ(game::Npc_SpawnPersShip(*game_, kHome, false, 3000), -1);
    EXPECT_EQ(game::Npc_SpawnPersShip(*game_, kHome, false, -5), -1);
}

}  // namespace
