// The population of the player's system: arrival, traffic, mission ships, defences, raiders and
// reinforcements.
#include "ai/system_population.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "ai/fleet_spawns.hpp"
#include "ai/ship_slots.hpp"
#include "scenario/game_random.hpp"
#include "scenario/game_state.hpp"
#include "support/log_capture.hpp"
#include "support/scenario/string_archive.hpp"
#include "support/scenario/tables_builder.hpp"

namespace {

using game::GameState;
using game::Ship;

// The tables are built by id but read by index, and ids start at 128: system 132 is index 4, 133
// is index 5. The fort's 150 is an id and is looked up as one in Fort().
constexpr std::int16_t kHome = 4;    // system id 132
constexpr std::int16_t kNext = 5;    // system id 133
constexpr std::int16_t kFort = 150;  // a stellar of the home system

class PopulationTest : public ::testing::Test {
protected:
    void SetUp() override {
        testkit::TablesBuilder tables;
        auto& trader = tables.Ship(128, "Trader");  // index 0
        trader.max_armor = 50;
        trader.max_fuel = 300;
        trader.default_ai_behavior = 1;
        trader.cargo_space = 25;
        trader.speed = 4.0f;
        trader.runtime_flag = true;
        auto& warship = tables.Ship(129, "Warship");  // index 1
        warship.max_armor = 200;
        warship.max_fuel = 300;
        warship.default_ai_behavior = 3;
        warship.speed = 6.0f;
        warship.runtime_flag = true;
        tables.Government(130, "Concord");  // index 2
        // A dude with one class at 100 percent gives the same hull whatever is drawn: index 0
        // makes traders, index 1 makes warships of government 2. The tests can therefore name the
        // speed and government they expect.
        auto& traders = tables.Dude(128);   // index 0
        traders.value_0 = 1;
        traders.ship_classes[0] = 0;
        traders.probabilities[0] = 100;
        auto& guards = tables.Dude(129);  // index 1
        guards.value_0 = 3;
        guards.government = 2;
        guards.ship_classes[0] = 1;
        guards.probabilities[0] = 100;
        auto& fort = tables.Stellar(kFort, "Fort");
        fort.x = 300;
        fort.y = 200;
        fort.government = 2;
        // Matches the guards' dude index. The defence tests expect the fort's ships to have the
        // guards' behaviour 3 and government 2, and no launch once this value is -1.
        fort.index_28 = 1;
        fort.system_index = kHome;
        auto& home = tables.System(132, "Home");
        home.x = 0;
        home.y = 0;
        // The traffic test waits for exactly this many ships. Several tests that count something
        // else set it to 0, so that traffic neither takes slots nor joins the count.
        home.avg_ships = 5;
        home.government = 2;
        home.stellars[0] = kFort;
        home.dude_indexes[0] = 0;
        home.dude_probabilities[0] = 100;
        auto& next = tables.System(133, "Next");
        next.x = 100;
        next.y = 0;
        next.dude_indexes[0] = 0;
        next.dude_probabilities[0] = 100;
        game_->scenario = tables.Take();
        Ship& player = *game_->player;
        player.in_use = true;
        player.current_system_id = kHome;
        player.jump_origin_system_id = -1;
    }

    // Slot 0 is the player, so the scan starts at 1. The test is a plain function pointer, which a
    // lambda converts to when it captures nothing; slot numbers inside the lambdas are therefore
    // literals or constants.
    int CountIn(std::int16_t system, bool (*test)(const Ship&)) const {
        int count = 0;
        for (std::size_t i = 1; i < game::kShipSlotCount; ++i) {
            const Ship& ship = game_->ships[i];
            if (ship.in_use && ship.current_system_id == system && test(ship))
                ++count;
        }
        return count;
    }

    void Pass(int times, std::int16_t system = kHome) {
        for (int n = 0; n < times; ++n)
            game::Npc_UpdateSystemPopulation(*game_, system, 1000);
    }

    // Fills a slot by hand as an escort of the player: leader slot 0, behaviour 6, no mission
    // fleet. Spawned ships take the low free slots, so a test that reads ships[1] must put its
    // escorts higher up.
    Ship& AddEscort(std::size_t slot, std::int16_t ship_class) {
        Ship& ship = game_->ships[slot];
        ship.in_use = true;
        ship.ship_instance_id = static_cast<std::int16_t>(slot);
        ship.current_system_id = kHome;
        ship.ai_behavior_code = 6;
        ship.squad_leader_ship_slot = 0;
        ship.mission_fleet_slot = -1;
        ship.ship_class_id = ship_class;
        ship.armor = 200.0f;
        return ship;
    }

    game::StarSystem& Home() { return game_->scenario.systems[kHome]; }
    game::Stellar& Fort() { return *game::Scenario_FindStellar(game_->scenario, kFort); }

    std::unique_ptr<GameState> game_ = std::make_unique<GameState>();
};

// The home system averages five ships, and the three escorts must not count towards that; if they
// did, traffic would stop at two. The total is therefore 5 + 3 = 8, with escorts told from traffic
// by their leader slot 0.
TEST_F(PopulationTest, TrafficTopsUpToTheAverageAroundThePlayersEscorts) {
    AddEscort(1, 1);
    AddEscort(2, 1);
    AddEscort(3, 1);
    Pass(200);
    EXPECT_EQ(CountIn(kHome, [](const Ship& s) { return s.squad_leader_ship_slot != 0; }), 5);
    EXPECT_EQ(CountIn(kHome, [](const Ship& s) { return s.squad_leader_ship_slot == 0; }), 3);
    // Every arrival comes in at the system edge, heading in at 50 px per step.
    for (std::size_t i = 4; i < game::kShipSlotCount; ++i) {
        const Ship& ship = game_->ships[i];
        if (!ship.in_use)
            continue;
        EXPECT_NEAR(std::hypot(ship.pos_x, ship.pos_y), 2102.64f, 0.05f);
        EXPECT_NEAR(std::hypot(ship.vel_x, ship.vel_y), 50.0f, 1e-3f);
        EXPECT_EQ(ship.ai_state_code, 8);
    }
}

// Index 1500 has no record in the tables, and the pass must cope with that. At home the average is
// still five, but with the dude entry at -1 there is nobody to draw, so the count stays at zero.
TEST_F(PopulationTest, ASystemWithoutRecordOrTrafficGetsNone) {
    Pass(50, 1500);
    Home().dude_indexes[0] = -1;
    Pass(50);
    EXPECT_EQ(CountIn(kHome, [](const Ship&) { return true; }), 0);
}

TEST_F(PopulationTest, ListedPersonalitiesComeByTheirChance) {
    game::Personality& captain = game_->scenario.personalities[7];
    captain.loaded = true;
    captain.value_fixed_1 = 1;
    captain.value_4 = 3;
    captain.ship_class = 1;
    captain.name = "Captain Rell";
    game::Personality& absent = game_->scenario.personalities[8];
    absent.name = "Absent";
    // Npc_SpawnSystemPersonalities also places the arrival traffic, as the drifting test shows. An
    // average of 0 leaves the personalities alone in space.
    Home().avg_ships = 0;
    Home().personality_indexes = {7, 8, -1, -1, -1, -1, -1, -1};
    struct Case {
        std::int16_t chance;
        int spawns;
    };
    for (const Case c : {Case{100, 30}, Case{0, 0}}) {
        SCOPED_TRACE(c.chance);
        Home().personality_probabilities[0] = c.chance;
        int spawned = 0;
        testkit::LogCapture log;
        for (int n = 0; n < 30; ++n) {
            // A personality that is already flying is not spawned again, so without clearing the
            // slots the later rounds would count the ship of the first.
            game::Npc_ClearSlots(*game_, true);
            game::Npc_SpawnSystemPersonalities(*game_, kHome);
            spawned += CountIn(kHome, [](const Ship& s) { return s.pers_def_slot == 7; });
        }
        EXPECT_EQ(spawned, c.spawns);
        EXPECT_TRUE(log.Contains("[DEBUG] system 4 personality[1] pers 0x8 'Absent' skipped: not present"));
        std::size_t refused = 0;
        // The roll is not known in advance, so a refusal is matched by its start and its end. The
        // ending " > prob 0" is 9 characters long, and the strict size test demands at least one
        // character of roll between the two.
        const std::string prefix = "[DEBUG] system 4 personality[0] pers 0x7 'Captain Rell' skipped: roll ";
        for (const std::string& line : log.Lines()) {
            if (line.rfind(prefix, 0) == 0 && line.size() > prefix.size() + 9 &&
                line.compare(line.size() - 9, 9, " > prob 0") == 0) {
                ++refused;
            }
        }
        EXPECT_EQ(refused, c.chance == 0 ? 30u : 0u);
    }
    // Already flying: the second try logs the failed spawn.
    Home().personality_probabilities[0] = 100;
    game::Npc_ClearSlots(*game_, true);
    game::Npc_SpawnSystemPersonalities(*game_, kHome);
    testkit::LogCapture log;
    game::Npc_SpawnSystemPersonalities(*game_, kHome);
    EXPECT_TRUE(log.Contains("[DEBUG] system 4 personality[0] pers 0x7 'Captain Rell' spawn failed (dedup/alloc)"));
    // The captain is still flying, yet the line to look for is the skip and not the failed spawn:
    // the ActiveOn expression is judged before a spawn is tried.
    captain.text_52 = "b5";
    game::Npc_SpawnSystemPersonalities(*game_, kHome);
    EXPECT_TRUE(log.Contains("[DEBUG] system 4 personality[0] pers 0x7 'Captain Rell' skipped: ActiveOn 'b5' false"));
}

// Ships found on arrival differ from those that come in later: they start within 750 px of the
// centre on either axis instead of at the edge, and drift at 4.0 / 100 = 0.04 instead of flying in
// at 50. Their number may vary, so it is held to a range from one to the average of five.
TEST_F(PopulationTest, TheArrivalPopulationIsAlreadyInSpaceAndDrifting) {
    game::Npc_SpawnSystemPersonalities(*game_, kHome);
    const int count = CountIn(kHome, [](const Ship&) { return true; });
    EXPECT_GE(count, 1);
    EXPECT_LE(count, 5);
    for (std::size_t i = 1; i < game::kShipSlotCount; ++i) {
        const Ship& ship = game_->ships[i];
        if (!ship.in_use)
            continue;
        EXPECT_LE(std::fabs(ship.pos_x), 750.0f);
        EXPECT_LE(std::fabs(ship.pos_y), 750.0f);
        EXPECT_NEAR(std::hypot(ship.vel_x, ship.vel_y), 0.04f, 1e-4f) << "a hundredth of the trader's speed";
    }
}

// The mission has three special ships, one has come already, and the player has jumped on. The
// delay goes from 2 to 1 on the first pass; on the second the missing 3 - 1 = 2 ships follow into
// the next system, although ship_system still names home.
TEST_F(PopulationTest, TimedSpecialShipsThatBeganFollowThePlayerOnward) {
    game_->mission_status[0].active = true;
    game::MissionSlot& mission = game_->mission_slots[0];
    mission.ship_count = 3;
    mission.ship_dude_index = 0;
    mission.ship_start = 1;
    mission.ship_system = kHome;
    mission.ship_behavior = 2;
    // Despite its name it counts upwards here: ships that have come, 1 at the start and 3 when the
    // fleet is complete.
    mission.goal_count_remaining = 1;  // the first came in system A already
    mission.ship_spawn_delay = 2;
    Home().avg_ships = 0;
    game_->scenario.systems[kNext].avg_ships = 0;

    game_->player->current_system_id = kNext;
    game_->player->jump_origin_system_id = kHome;
    Pass(1, kNext);
    EXPECT_EQ(mission.ship_spawn_delay, 1);
    EXPECT_EQ(CountIn(kNext, [](const Ship& s) { return s.mission_fleet_slot == 0; }), 0);
    testkit::LogCapture log;
    Pass(1, kNext);
    EXPECT_EQ(mission.ship_spawn_delay, -1);
    EXPECT_EQ(mission.goal_count_remaining, 3);
    EXPECT_EQ(CountIn(kNext, [](const Ship& s) { return s.mission_fleet_slot == 0; }), 2);
    EXPECT_EQ(log.Count("[INFO] NPC mission arrival monitor armed: slot=1 class=0 behavior=1 state=0 control=0 "
                        "speed=50.00 jump_timer=-999.00"),
              1u);
    // They come from where the player came from: home lies to the west of the next system.
    for (std::size_t i = 1; i <= 2; ++i) {
        // Taking the 2102.64 px edge of the traffic test, x below -1500 puts a ship within about
        // 44 degrees of due west (1500 / 2102.64 = 0.713). The positive x speed shows it flying in
        // rather than away.
        EXPECT_LT(game_->ships[i].pos_x, -1500.0f);
        EXPECT_GT(game_->ships[i].vel_x, 0.0f);
    }
    Pass(5, kNext);
    EXPECT_EQ(CountIn(kNext, [](const Ship& s) { return s.mission_fleet_slot == 0; }), 2) << "they come once";
}

// A countdown of 1 takes two passes: the first lowers it to 0, the second finds 0 and sends the
// whole batch of four. Spawned then rises to four while remaining falls to zero.
TEST_F(PopulationTest, AuxiliaryShipsArriveInABatchAndMayEndTheMission) {
    game_->mission_status[2].active = true;
    game::MissionSlot& mission = game_->mission_slots[2];
    mission.aux_ship_dude_index = 1;
    mission.aux_ship_system = -1;
    mission.aux_ship_count = 4;
    mission.aux_ships_remaining = 4;
    mission.aux_spawn_countdown = 1;
    Home().avg_ships = 0;
    Pass(1);
    EXPECT_EQ(CountIn(kHome, [](const Ship& s) { return s.mission_ship_slot == 2; }), 0) << "still counting down";
    EXPECT_EQ(mission.aux_spawn_countdown, 0);
    Pass(1);
    EXPECT_EQ(CountIn(kHome, [](const Ship& s) { return s.mission_ship_slot == 2; }), 4);
    EXPECT_EQ(mission.aux_ships_spawned, 4);
    EXPECT_EQ(mission.aux_ships_remaining, 0);

    mission.flags_primary = 0x0001 | 0x0010;
    mission.aux_ships_spawned = 0;
    mission.aux_ships_remaining = 1;
    Pass(1);
    EXPECT_EQ(mission.aux_ships_remaining, 1) << "0x0010 does not use them up";
    EXPECT_FALSE(game_->mission_status[2].active) << "0x0001 ends the mission";
}

TEST_F(PopulationTest, MissionFleetsArePlacedAsTheirGoalsSay) {
    game::ShipClass& warship = game_->scenario.ship_classes[1];
    warship.flags = 0x0010;
    // Start -3 in the cases goes with list entry 2, as -1 - (-3) = 2. SetUp filled entry 0, so the
    // fort is entered a second time here.
    Home().stellars[2] = kFort;
    game_->player->heading = 2.5f;
    struct Case {
        const char* name;
        std::int16_t goal;
        std::int16_t behavior;
        std::int16_t start;
        std::int16_t system;
    };
    const std::vector<Case> cases = {
        {"near the centre", 3, 2, 0, kHome},   {"disabled", 5, 2, 0, kHome}, {"at its stellar", 0, 2, -3, kHome},
        {"following the player", 0, 1, 0, -6}, {"cloaked", 0, 2, 2, kHome},  {"another system", 3, 2, 0, kNext},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game::Npc_ClearSlots(*game_, true);
        // Clearing the ships is not enough: counts and settings left in the mission would carry
        // over into the next case. The reference to slot 6 is taken after the reset.
        game_->mission_status = {};
        game_->mission_slots = {};
        game_->mission_status[6].active = true;
        game::MissionSlot& mission = game_->mission_slots[6];
        mission.ship_count = 2;
        mission.ship_dude_index = 1;
        mission.ship_goal = c.goal;
        mission.ship_behavior = c.behavior;
        mission.ship_start = c.start;
        mission.ship_system = c.system;
        mission.time_limit_days_remaining = 0;
        game::Npc_SpawnMissionFleets(*game_, kHome, true, 1000);
        const int made = CountIn(kHome, [](const Ship& s) { return s.mission_fleet_slot == 6; });
        if (c.system == kNext) {
            EXPECT_EQ(made, 0);
            continue;
        }
        ASSERT_EQ(made, 2);
        for (std::size_t i = 1; i <= 2; ++i) {
            const Ship& ship = game_->ships[i];
            EXPECT_EQ(ship.jump_destination_stellar_id, -2);
            switch (c.goal) {
                case 3:
                    EXPECT_LE(std::fabs(ship.pos_x), 256.0f);
                    EXPECT_LE(std::fabs(ship.pos_y), 256.0f);
                    break;
                case 5:
                    EXPECT_EQ(ship.shield, 0.0f);
                    EXPECT_NEAR(ship.armor, 19.0f, 1e-4f) << "a tenth of the class's armour less one";
                    EXPECT_EQ(ship.vel_x, 0.0f);
                    EXPECT_TRUE(ship.boarded_target_latch);
                    break;
                default:
                    break;
            }
            if (c.start == -3) {
                EXPECT_EQ(ship.pos_x, 300.0f);
                EXPECT_EQ(ship.pos_y, 200.0f);
            }
            // Behaviour 1 turns the ships into escorts with the same marks AddEscort sets: code 6
            // and leader slot 0. With system -6 they turn up at home, where the player is.
            if (c.behavior == 1) {
                EXPECT_EQ(ship.ai_behavior_code, 6);
                EXPECT_EQ(ship.squad_leader_ship_slot, 0);
                EXPECT_EQ(ship.trail_target_slot, 0);
                EXPECT_EQ(ship.heading, 2.5f);
            }
            if (c.start == 2) {
                EXPECT_EQ(ship.cloak_transition, 1);
            }
        }
        if (c.behavior == 1) {
            // The escorts following the player are topped up, not doubled.
            game::Npc_SpawnMissionFleets(*game_, kHome, false, 1000);
            EXPECT_EQ(CountIn(kHome, [](const Ship& s) { return s.mission_fleet_slot == 6; }), 2);
        }
    }
}

TEST_F(PopulationTest, DefencesTopUpToTheirWaveSize) {
    struct Case {
        std::int32_t listed;
        std::int32_t remaining;
        int in_space;
        std::int32_t left;
    };
    // The wave size fits the last decimal digit of the listed count, with 0 read as 1: 1053 gives
    // 3, 10 gives 1, 4 gives 4. The ship sent by the launch is not taken off the remaining count,
    // the later ones are: 5 - 2 = 3, 10 - 0 = 10, 4 - 3 = 1.
    for (const Case c : {Case{1053, 5, 3, 3}, Case{10, 10, 1, 10}, Case{4, 4, 4, 1}}) {
        SCOPED_TRACE(c.listed);
        game::Npc_ClearSlots(*game_, true);
        Home().avg_ships = 0;
        Fort().defence_count_listed = c.listed;
        Fort().defence_count = c.remaining;
        Fort().defence_launched = false;
        Pass(5);
        EXPECT_EQ(CountIn(kHome, [](const Ship&) { return true; }), 0) << "nothing until launched";
        ASSERT_EQ(game::Stellar_LaunchDefenseFleet(*game_, kFort), 1);
        EXPECT_TRUE(Fort().defence_launched);
        const Ship& first = game_->ships[1];
        EXPECT_EQ(first.origin_stellar_id, kFort);
        EXPECT_EQ(first.government_id, 2);
        EXPECT_EQ(first.ai_behavior_code, 3);
        EXPECT_EQ(first.pos_x, 300.0f);
        EXPECT_EQ(first.primary_target_ship_slot, 0);
        EXPECT_GT(std::hypot(first.vel_x, first.vel_y), 0.0f) << "launched at top speed";
        Pass(20);
        EXPECT_EQ(CountIn(kHome, [](const Ship& s) { return s.origin_stellar_id == kFort; }), c.in_space);
        EXPECT_EQ(Fort().defence_count, c.left);
    }
    // The answer is -1 both for an id without a stellar and for a stellar without a defence dude.
    // The fort is changed last, because no launch from it works afterwards.
    EXPECT_EQ(game::Stellar_LaunchDefenseFleet(*game_, 100), -1);
    Fort().index_28 = -1;
    EXPECT_EQ(game::Stellar_LaunchDefenseFleet(*game_, kFort), -1);
}

// The guards have no second class to fall back on, so a launch with the warship's flag off shows
// that the flag does not hold defenders back.
TEST_F(PopulationTest, DefendersOfAnUnavailableClassStillLaunch) {
    game_->scenario.ship_classes[1].runtime_flag = false;
    EXPECT_EQ(game::Stellar_LaunchDefenseFleet(*game_, kFort), 1);
}

TEST_F(PopulationTest, RaidersFollowAPlayerEscortingFreighters) {
    // Fleet index 254 and 255: a lead of the warship class.
    for (const std::size_t f : {254u, 255u}) {
        game::FleetDef& fleet = game_->scenario.fleet_defs[f];
        fleet.lead_class = 1;
        // The differing governments tell afterwards which of the two fleets came: 2 for index 254,
        // -1 for index 255.
        fleet.government = static_cast<std::int16_t>(f == 254 ? 2 : -1);
        fleet.runtime_flag = true;
    }
    Home().avg_ships = 0;
    struct Case {
        std::int16_t cargo;
        int freighters;
        std::int16_t fleet_government;  // -2: no raiders
    };
    // The hold space of the escorts is added up: 1 x 49 brings nobody, 2 x 25 and 1 x 50 both make
    // 50 and bring fleet 254, 2 x 100 and 1 x 200 both make 200 and bring fleet 255.
    for (const Case c : {Case{49, 1, -2}, Case{25, 2, 2}, Case{50, 1, 2}, Case{100, 2, -1}, Case{200, 1, -1}}) {
        SCOPED_TRACE(testing::Message() << c.freighters << " x " << c.cargo << " t");
        game::Npc_ClearSlots(*game_, true);
        game_->scenario.ship_classes[0].cargo_space = c.cargo;
        for (int k = 0; k < c.freighters; ++k)
            AddEscort(static_cast<std::size_t>(50 + k), 0);
        AddEscort(60, 1);  // a warship escort carries nothing that counts
        game_->arrival_spawn_delay = 30;
        // Thirty passes bring the delay from 30 to 0 without a ship. The next pass acts on the 0
        // and leaves -1, the value at rest, so later passes send nothing.
        Pass(30);
        EXPECT_EQ(game_->arrival_spawn_delay, 0);
        EXPECT_EQ(CountIn(kHome, [](const Ship& s) { return s.squad_leader_ship_slot != 0; }), 0);
        Pass(1);
        EXPECT_EQ(game_->arrival_spawn_delay, -1);
        const bool raiders = c.fleet_government != -2;
        EXPECT_EQ(CountIn(kHome, [](const Ship& s) { return s.squad_leader_ship_slot != 0; }), raiders ? 1 : 0);
        if (raiders) {
            const Ship& lead = game_->ships[1];
            EXPECT_EQ(lead.ai_behavior_code, 4) << "patrolling";
            EXPECT_EQ(lead.government_id, c.fleet_government);
        }
        Pass(100);
        EXPECT_EQ(CountIn(kHome, [](const Ship& s) { return s.squad_leader_ship_slot != 0; }), raiders ? 1 : 0)
            << "once per arming";
    }
}

// The timer starts at 400, the full value_408, and the warning falls due below 400 / 4 = 100.
// After 300 steps it stands at 100, step 301 gives 99 and warns, 98 more give 1, and the next
// reaches 0 and brings the fleet.
TEST_F(PopulationTest, ReinforcementsWarnAQuarterBeforeAndArriveAtZero) {
    testkit::StringArchive archive;
    archive.List(2002, {{306, "Warning:"}, {307, "reinforcements inbound."}});
    archive.Open();
    game::FleetDef& fleet = game_->scenario.fleet_defs[20];
    fleet.lead_class = 1;
    fleet.government = 2;
    fleet.runtime_flag = true;
    Home().index_406 = 20;
    Home().value_408 = 400;
    Home().value_410 = 5;
    Home().avg_ships = 0;
    game_->system_reinforcement_timers[kHome] = 400.0f;

    for (int step = 0; step < 300; ++step)
        game::System_UpdateReinforcementFleet(*game_, 1.0f);
    EXPECT_FALSE(game_->status_message_active) << "100 left is not below a quarter";
    EXPECT_EQ(game_->system_reinforcement_counts[kHome], 0);
    game::System_UpdateReinforcementFleet(*game_, 1.0f);
    EXPECT_TRUE(game_->status_message_active);
    EXPECT_EQ(game_->status_message_text, "Warning: Concord reinforcements inbound.");
    EXPECT_EQ(game_->system_reinforcement_counts[kHome], 5);
    ASSERT_EQ(game_->ui_sound_requests.size(), 1u);
    EXPECT_EQ(game_->ui_sound_requests[0], (game::UiSoundEvent{4, 1}));
    EXPECT_EQ(CountIn(kHome, [](const Ship&) { return true; }), 0);

    for (int step = 0; step < 98; ++step)
        game::System_UpdateReinforcementFleet(*game_, 1.0f);
    EXPECT_EQ(CountIn(kHome, [](const Ship&) { return true; }), 0);
    game::System_UpdateReinforcementFleet(*game_, 1.0f);
    EXPECT_EQ(CountIn(kHome, [](const Ship&) { return true; }), 1);
    EXPECT_EQ(game_->ships[1].ai_behavior_code, 4);
    EXPECT_EQ(game_->system_reinforcement_timers[kHome], -1.0f);
    EXPECT_EQ(game_->system_reinforcement_counts[kHome], 5);
    for (int step = 0; step < 50; ++step)
        game::System_UpdateReinforcementFleet(*game_, 1.0f);
    EXPECT_EQ(CountIn(kHome, [](const Ship&) { return true; }), 1) << "one call, one fleet";
}

TEST_F(PopulationTest, AReinforcementWarningWithoutAGovernmentNameShowsNothing) {
    game::FleetDef& fleet = game_->scenario.fleet_defs[20];
    fleet.lead_class = 1;
    fleet.government = 7;  // no record
    fleet.runtime_flag = true;
    Home().index_406 = 20;
    Home().value_408 = 400;
    Home().value_410 = 0;  // read as 1
    // Already below the quarter of 100, so the first step is the one that would warn. Message and
    // sound are dropped for want of a name, but the count is still set.
    game_->system_reinforcement_timers[kHome] = 90.0f;
    game::System_UpdateReinforcementFleet(*game_, 1.0f);
    EXPECT_FALSE(game_->status_message_active);
    EXPECT_TRUE(game_->ui_sound_requests.empty());
    EXPECT_EQ(game_->system_reinforcement_counts[kHome], 1);
}

}  // namespace

namespace {

// The order and the ranges of the draws are part of what is checked. A draw added to the spawn, or
// moved within it, shifts the numbers after it, so the list below has to change together with the
// game code.
TEST_F(PopulationTest, ATrafficShipReplaysItsDrawsAndComesInAtTheEdge) {
    // A seed whose two U7 draws both miss 0, so the ship is a dude ship.
    std::uint32_t seed = 1;
    // Tries seeds until neither of the first two draws is 0; a 0 would turn the spawn to a
    // personality or a fleet, and the list of draws below would not apply.
    for (;; ++seed) {
        std::mt19937 probe{seed};
        if (game::Random_UniformInRange(probe, 0, 6) != 0 && game::Random_UniformInRange(probe, 0, 6) != 0)
            break;
    }
    game_->random.seed(seed);
    std::mt19937 reference{seed};
    const auto u = [&](int a, int b) { return game::Random_UniformInRange(reference, a, b); };
    testkit::LogCapture log;

    const std::int16_t slot = game::Npc_SpawnTrafficShip(*game_, kHome);
    ASSERT_EQ(slot, 1);
    // The personality and fleet tries, the system's dude entry and the dude's class, the dude
    // ship's own position and heading (replaced below), its render cadence and its government
    // variant (a raw draw); then the arrival direction, the arrival gate's one-in-three draw (the
    // fort takes no landings, so the stellar pick draws nothing) and the arrival animation.
    for (const auto& [a, b] : {std::pair{0, 6}, {0, 6}, {0, 99}, {0, 99}, {0, 1499}, {0, 1499}, {0, 359}, {0, 2}}) {
        u(a, b);
    }
    reference();
    // The factor turns degrees into radians. The checks below ask for exact equality, so the
    // calculation has to stay in float.
    const float angle = static_cast<float>(u(0, 359)) * 0.017453292f;
    u(0, 2);
    u(0, 9);
    const float radius = game::Npc_ArrivalRadius();
    const Ship& ship = game_->ships[1];
    // Direction 0 is up and y grows downwards: 0 degrees gives (0, -radius), 90 degrees gives
    // (radius, 0). The heading points back to the centre: from (radius, 0), atan2(-radius, 0) is
    // -90 degrees, due west.
    EXPECT_EQ(ship.pos_x, std::sin(angle) * radius);
    EXPECT_EQ(ship.pos_y, -std::cos(angle) * radius);
    EXPECT_EQ(ship.heading, std::atan2(-ship.pos_x, ship.pos_y));
    EXPECT_EQ(ship.jump_destination_stellar_id, -2);
    // One more raw number is taken from both engines; they agree if the spawn used up exactly the
    // draws replayed above.
    EXPECT_EQ(game_->random(), reference()) << "no other draws";
    EXPECT_TRUE(log.Contains(
        fmt::format("[INFO] dude ship placed at ({}, {}) heading {:.2f}", ship.pos_x, ship.pos_y, ship.heading)));

    // A hull that cannot carry fuel does not come in, and gives its slot back.
    game_->scenario.ship_classes[0].max_fuel = 0;
    // The count of one after these tries is the ship from the first half, so the refused ones left
    // no slot in use.
    for (int n = 0; n < 20; ++n) {
        const std::int16_t made = game::Npc_SpawnTrafficShip(*game_, kHome);
        EXPECT_EQ(made, -1);
    }
    EXPECT_EQ(CountIn(kHome, [](const Ship&) { return true; }), 1);
}

TEST_F(PopulationTest, AMissionFleetThatCannotSpawnSaysSo) {
    game_->mission_status[6].active = true;
    game::MissionSlot& mission = game_->mission_slots[6];
    mission.ship_count = 2;
    mission.ship_dude_index = 300;  // no such dude
    mission.ship_system = kHome;
    testkit::LogCapture log;
    // Two ships are wanted and neither can be made. The line is expected twice, so the first
    // failure does not end the work on the fleet.
    game::Npc_SpawnMissionFleets(*game_, kHome, false, 0);
    EXPECT_EQ(log.Count("[DEBUG] mission fleet 6 spawn failed in system 4"), 2u);
    EXPECT_EQ(CountIn(kHome, [](const Ship&) { return true; }), 0);
}

}  // namespace
