// Taking a free ship slot and spawning an escort of the player.
#include "ai/ship_slots.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "flight/targeting_queries.hpp"
#include "scenario/game_random.hpp"
#include "scenario/game_state.hpp"
#include "support/independent_tools.hpp"
#include "support/log_capture.hpp"
#include "support/scenario/tables_builder.hpp"

namespace {

using game::GameState;
using game::Ship;

// Marks a run of slots as taken, both ends included. With a last slot below the first, as in the
// cases with 0, it marks nothing. No other field is filled in, so these ships exist for slot
// searches only.
void UseSlots(GameState& game, int first, int last) {
    for (int slot = first; slot <= last; ++slot)
        game.ships[static_cast<std::size_t>(slot)].in_use = true;
}

// The highest slot that may be given out is 63 minus the reserve, and the search starts at 1
// because slot 0 is the player's. -1 reports that nothing was free within that range.
TEST(NpcAllocateSlotTest, TheReserveKeepsTheTopSlotsBack) {
    struct Case {
        int used_up_to;  // slots 1..used_up_to are taken
        std::int16_t reserve;
        std::int16_t slot;
    };
    // With 55 slots used, a reserve of 8 ends the search at 55 and fails, while a reserve of 2
    // ends it at 61 and gives 56. A reserve of 62 leaves just slot 1, and 63 or more leaves none.
    const std::vector<Case> cases = {
        {0, 8, 1},  {55, 8, -1}, {55, 2, 56}, {61, 2, -1},  {62, 0, 63},  {63, 0, -1},
        {0, 62, 1}, {1, 62, -1}, {0, 63, -1}, {0, 100, -1}, {62, -5, 63},  // a negative reserve keeps nothing back and
                                                                           // never runs past the table
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "used " << c.used_up_to << " reserve " << c.reserve);
        const auto game = std::make_unique<GameState>();
        UseSlots(*game, 1, c.used_up_to);
        EXPECT_EQ(game::Npc_AllocateSlot(*game, 3, c.reserve), c.slot);
    }
}

TEST(NpcAllocateSlotTest, TheSlotBecomesAFreshTrader) {
    const auto game = std::make_unique<GameState>();
    UseSlots(*game, 1, 4);
    Ship& stale = game->ships[5];
    // Leftovers from an earlier ship, one in each of several kinds of field. Any that survived the
    // allocation would break the comparison of the whole ship below.
    stale.cargo_share = {1, 2, 3, 4, 5, 6};
    stale.pos_x = 400.0f;
    stale.ai_state_code = 4;
    stale.weapon_banks[3].mounted = 2;
    // A second generator with the game's own seed. It repeats the draws the function should make,
    // so expected values need no fixed numbers, and its state afterwards shows how many draws
    // there were.
    std::mt19937 reference{game::kGameRandomSeed};

    ASSERT_EQ(game::Npc_AllocateSlot(*game, 17, 8), 5);

    // Without a class record only the position is drawn.
    Ship expected;
    expected.in_use = true;
    expected.ai_behavior_code = 1;
    expected.current_system_id = 17;
    expected.ship_instance_id = 5;
    expected.ship_class_id = 0;
    expected.nav_mode = -1;
    expected.death_countdown = 0.0f;
    expected.combat_odds = -1.0f;
    expected.escort_command_code = -1;
    expected.set_step_direction = 0;
    expected.engine_glow_steps = 32;
    expected.escape_pods_left = 0;
    expected.set_index = -1;
    expected.variation_factor = 1.0f;
    // Gives -750 to 749 on each axis. The x draw comes before the y draw; swapping them would swap
    // the two coordinates and change each later run with the same seed.
    expected.pos_x = static_cast<float>(game::Random_UniformInRange(reference, 0, 1499) - 750);
    expected.pos_y = static_cast<float>(game::Random_UniformInRange(reference, 0, 1499) - 750);
    // Compares the whole ship, so a new field that allocation leaves stale makes this fail without
    // a check of its own.
    EXPECT_EQ(game->ships[5], expected);
    // The next number agrees only if both generators have made the same number of draws, so an
    // extra or a missing draw is noticed here.
    EXPECT_EQ(game->random(), reference());
}

// A freighter for the escort, a stellar to start from and a player with a position and heading
// away from zero, so that copied values can be told from defaults. Classes are passed by index, so
// id 130 is class 2, while the stellar is passed by its full id 150.
class SpawnPlayerEscortTest : public ::testing::Test {
protected:
    void SetUp() override {
        testkit::TablesBuilder tables;
        auto& freighter = tables.Ship(130, "Freighter");
        freighter.max_shield = 120;
        freighter.max_armor = 80;
        // Names weapon 128 with two mounts, which is where the count of 2 in the escort's first
        // weapon bank comes from.
        freighter.default_weapons[0] = {128, 2, 0};
        tables.Weapon(128, "Gun");
        auto& dock = tables.Stellar(150, "Dock");
        dock.x = 300;
        dock.y = -200;
        game_->scenario = tables.Take();
        Ship& player = *game_->player;
        player.current_system_id = 9;
        player.pos_x = 10.0f;
        player.pos_y = 20.0f;
        player.heading = 1.25f;
    }

    std::unique_ptr<GameState> game_ = std::make_unique<GameState>();
};

TEST_F(SpawnPlayerEscortTest, AnArmedHiredEscortBesideThePlayer) {
    // The second argument is the class index, the third the stellar to start at; -1 there puts the
    // escort next to the player.
    const std::int16_t slot = game::Npc_SpawnPlayerEscort(*game_, 2, -1);
    ASSERT_EQ(slot, 1);
    const Ship& escort = game_->ships[1];
    EXPECT_TRUE(escort.in_use);
    EXPECT_EQ(escort.ship_instance_id, 1);
    EXPECT_EQ(escort.current_system_id, 9);
    EXPECT_EQ(escort.ship_class_id, 2);
    EXPECT_EQ(escort.ai_behavior_code, 6);
    EXPECT_EQ(escort.squad_leader_ship_slot, 0);
    EXPECT_EQ(escort.government_id, -1);
    EXPECT_EQ(escort.random_ai_render_cadence, 2);
    EXPECT_EQ(escort.shield, 120.0f);
    EXPECT_EQ(escort.armor, 80.0f);
    EXPECT_TRUE(escort.hired_escort);
    EXPECT_EQ(escort.mission_fleet_slot, -1);
    EXPECT_EQ(escort.escort_command_code, -1);
    EXPECT_EQ(escort.jump_destination_stellar_id, -2);
    EXPECT_EQ(escort.armed_class_id, 2);
    EXPECT_EQ(escort.weapon_banks[0].mounted, 2);
    EXPECT_EQ(escort.ai_state_code, 12);  // escorting the player
    EXPECT_EQ(escort.ai_secondary_target_slot, 0);
    EXPECT_EQ(escort.primary_target_ship_slot, -1);
    // 50..99 px from the player in some direction, with the player's heading.
    const float distance = std::hypot(escort.pos_x - 10.0f, escort.pos_y - 20.0f);
    EXPECT_GE(distance, 49.99f);
    EXPECT_LE(distance, 99.01f);
    EXPECT_EQ(escort.heading, 1.25f);
}

TEST_F(SpawnPlayerEscortTest, AtAStellarWhenOneIsNamed) {
    // With a stellar given, the position is exactly the stellar's, without a random offset.
    ASSERT_EQ(game::Npc_SpawnPlayerEscort(*game_, 2, 150), 1);
    EXPECT_EQ(game_->ships[1].pos_x, 300.0f);
    EXPECT_EQ(game_->ships[1].pos_y, -200.0f);
    // A class without a record gives an unarmed hull without shield or armour.
    ASSERT_EQ(game::Npc_SpawnPlayerEscort(*game_, 700, 150), 2);
    EXPECT_EQ(game_->ships[2].armor, 0.0f);
    EXPECT_EQ(game_->ships[2].ai_state_code, 12);
}

TEST_F(SpawnPlayerEscortTest, NoEscortWithoutAClassOrASlot) {
    // A copy of the whole table. Comparing it afterwards shows that the refusal comes before a
    // slot is touched, and not after one was taken and given back.
    const auto before = game_->ships;
    EXPECT_EQ(game::Npc_SpawnPlayerEscort(*game_, -1, -1), -1);
    EXPECT_EQ(game_->ships, before);
    UseSlots(*game_, 1, 55);  // the top eight slots stay free for other spawns
    EXPECT_EQ(game::Npc_SpawnPlayerEscort(*game_, 2, -1), -1);
}

// A ship is kept only if all of these hold: escorts are not to be cleared, its behaviour is 5 or
// 6, the player leads it, it has no stellar of origin and no mission fleet, and it is not
// disabled. The cases break these one at a time.
TEST(NpcClearSlotsTest, FreesEveryOtherShipAndKeepsTheHealthyEscortsUnlessAsked) {
    struct Case {
        const char* name;
        void (*setup)(Ship& ship);
        bool kept_without_escorts;
    };
    const std::vector<Case> cases = {
        {"trader", [](Ship&) {}, false},
        {"hired escort", [](Ship& s) { s.ai_behavior_code = 6; }, true},
        {"carried fighter", [](Ship& s) { s.ai_behavior_code = 5; }, true},
        {"escort of another leader",
         [](Ship& s) {
             s.ai_behavior_code = 6;
             s.squad_leader_ship_slot = 3;
         },
         false},
        {"escort from a stellar",
         [](Ship& s) {
             s.ai_behavior_code = 6;
             s.origin_stellar_id = 140;
         },
         false},
        {"escort in a mission fleet",
         [](Ship& s) {
             s.ai_behavior_code = 6;
             s.mission_fleet_slot = 2;
         },
         false},
        {"disabled escort",
         [](Ship& s) {
             s.ai_behavior_code = 6;
             s.armor = 1.0f;
         },
         false},
    };
    for (const bool include_escorts : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << (include_escorts ? " (escorts too)" : ""));
            const auto game = std::make_unique<GameState>();
            testkit::TablesBuilder tables;
            // The class needs a maximum armour so that 1 point out of 100 counts as disabled and
            // 100 points as healthy.
            tables.Ship(128).max_armor = 100;
            game->scenario = tables.Take();
            Ship& ship = game->ships[7];
            ship.in_use = true;
            ship.ship_instance_id = 7;
            ship.ship_class_id = 0;
            ship.armor = 100.0f;
            // The base ship already follows the player and is marked as hired, yet the trader case
            // is cleared. It is the behaviour that protects a ship, not the leader or the hired
            // mark.
            ship.squad_leader_ship_slot = 0;
            ship.current_system_id = 4;
            ship.velocity_match_target_ship_slot = 2;
            ship.hired_escort = true;
            c.setup(ship);
            // Taken after the setup, so that a kept ship is compared with what the case made of
            // it. Keeping a ship means changing none of its fields.
            const Ship before = ship;
            game->ships[63].in_use = true;
            game->player->in_use = true;
            game->player->current_system_id = 4;

            game::Npc_ClearSlots(*game, include_escorts);
            EXPECT_FALSE(game->ships[63].in_use) << "the last slot is cleared too";
            EXPECT_TRUE(game->player->in_use) << "the player's slot is not touched";
            EXPECT_EQ(game->player->current_system_id, 4);
            if (c.kept_without_escorts && !include_escorts) {
                EXPECT_EQ(ship, before);
                continue;
            }
            // A freed slot also loses its links to leader, mission, stellar and system. Other code
            // that reads a slot by number would otherwise follow them after the ship has gone.
            EXPECT_FALSE(ship.in_use);
            EXPECT_EQ(ship.squad_leader_ship_slot, -1);
            EXPECT_EQ(ship.mission_fleet_slot, -1);
            EXPECT_EQ(ship.origin_stellar_id, -1);
            EXPECT_EQ(ship.velocity_match_target_ship_slot, -1);
            EXPECT_EQ(ship.current_system_id, -1);
            EXPECT_FALSE(ship.hired_escort);
        }
    }
}

// Draws U[a..b] from the reference engine as the game's generator does.
int U(std::mt19937& engine, int a, int b) {
    return game::Random_UniformInRange(engine, a, b);
}

// Allocation reads class 0 for the new ship, so what that class contains decides which draws take
// place. With this hull there are six, and the order below is part of what is tested.
TEST(NpcAllocateSlotTest, ClassZeroGivesPodsFramesSkillAndTheDrawsInTheirOrder) {
    const auto game = std::make_unique<GameState>();
    testkit::TablesBuilder tables;
    auto& hull = tables.Ship(128);
    // A variation of 10 means a factor of 0.90 to 1.10: a draw from 0 to 20, minus 10, plus 100,
    // in hundredths. A draw of 4, for instance, gives 0.94.
    hull.value_96 = 10;  // skill variation
    hull.value_76 = 3;   // escape pods
    hull.animation_sets = 4;
    hull.alt_sprite_sets = 3;
    game->scenario = tables.Take();
    std::mt19937 reference{game::kGameRandomSeed};

    ASSERT_EQ(game::Npc_AllocateSlot(*game, 2, 8), 1);
    const Ship& ship = game->ships[1];
    // Each draw has a statement of its own because their order must be fixed. Inside one call's
    // arguments C++ would leave it open which draw comes first.
    const float skill = static_cast<float>(U(reference, 0, 20) - 10 + 100) * 0.01f;
    // The exclusive-or maps the draws 0, 1 and 2 to 2, 3 and 0, so a cadence of 1 cannot come out.
    const int cadence = U(reference, 0, 2) ^ 2;
    // Four animation sets give the frames 0 to 3.
    const int frame = U(reference, 0, 3);
    const int timer = U(reference, 0, 2);
    const int x = U(reference, 0, 1499) - 750;
    const int y = U(reference, 0, 1499) - 750;
    EXPECT_EQ(ship.variation_factor, skill);
    EXPECT_EQ(ship.random_ai_render_cadence, cadence);
    EXPECT_EQ(ship.animation_frame, frame);
    EXPECT_EQ(ship.animation_timer, static_cast<float>(timer));
    EXPECT_EQ(ship.pos_x, static_cast<float>(x));
    EXPECT_EQ(ship.pos_y, static_cast<float>(y));
    EXPECT_EQ(ship.escape_pods_left, 3);
    EXPECT_EQ(ship.set_index, 3);
    EXPECT_EQ(ship.mission_ship_slot, -1);
    EXPECT_EQ(ship.origin_stellar_id, -1);
    EXPECT_EQ(game->random(), reference());
}

TEST(NpcAllocateSlotTest, CadenceIsNeverOneAndSkillStaysWithinTheVariation) {
    const auto game = std::make_unique<GameState>();
    testkit::TablesBuilder tables;
    tables.Ship(128).value_96 = 10;
    game->scenario = tables.Take();
    std::set<int> cadences;
    std::set<int> skills;  // in hundredths
    // The game's generator starts from a fixed seed, so the 600 rounds run the same way each time.
    // With 21 possible factors each one is expected about 28 times, enough for the complete set to
    // turn up.
    for (int n = 0; n < 600; ++n) {
        const std::int16_t slot = game::Npc_AllocateSlot(*game, 0, 0);
        ASSERT_EQ(slot, 1);
        const Ship& ship = game->ships[1];
        cadences.insert(ship.random_ai_render_cadence);
        // Rounded and not cut off, because a factor such as 0.94 may lie just below its decimal
        // value as a float and would land in the wrong hundredth.
        skills.insert(static_cast<int>(std::lround(ship.variation_factor * 100.0f)));
        // Frees the slot by hand so that the next round gets slot 1 again. Without it the rounds
        // would fill the table and the allocation would start to fail.
        game->ships[1].in_use = false;
    }
    EXPECT_EQ(cadences, (std::set<int>{0, 2, 3}));
    std::set<int> expected;
    for (int k = 90; k <= 110; ++k)
        expected.insert(k);
    EXPECT_EQ(skills, expected);
}

TEST(ShipRollSkillFactorTest, NoClassOrNoVariationIsOneWithoutADraw) {
    const auto game = std::make_unique<GameState>();
    game::ShipClass flat;
    flat.value_96 = 0;
    std::mt19937 reference{game::kGameRandomSeed};
    // A missing class and a variation of 0 both return early. Drawing from an empty range instead
    // would give the same factor but shift all later random numbers, which the last check would
    // notice.
    EXPECT_EQ(game::Ship_RollSkillFactor(*game, nullptr), 1.0f);
    EXPECT_EQ(game::Ship_RollSkillFactor(*game, &flat), 1.0f);
    EXPECT_EQ(game->random(), reference());
}

TEST(NpcClearSlotsTest, FreedShipsGoBackToTheirPoolsAndAreForgottenAsTargets) {
    const auto game = std::make_unique<GameState>();
    testkit::TablesBuilder tables;
    tables.Ship(128).max_armor = 100;
    auto& fort = tables.Stellar(140, "Fort");
    // One defender is out, so the return of the ship in slot 4 brings the count from 4 to 5. The
    // other stellar is already at its listed 2 and must stay there when its ship is freed.
    fort.defence_count_listed = 5;
    fort.defence_count = 4;
    auto& full_fort = tables.Stellar(141, "Full");
    full_fort.defence_count_listed = 2;
    full_fort.defence_count = 2;
    game->scenario = tables.Take();
    game->player->in_use = true;

    // Mission 0 is active with room for one more auxiliary ship, mission 1 is full, mission 2 ended.
    game->mission_status[0].active = true;
    game->mission_slots[0].aux_ship_count = 3;
    // Two ships of this mission are freed, in slots 1 and 6. Adding both would give 4, but the
    // count stops at 3.
    game->mission_slots[0].aux_ships_remaining = 2;
    game->mission_status[1].active = true;
    game->mission_slots[1].aux_ship_count = 3;
    game->mission_slots[1].aux_ships_remaining = 3;
    // This mission is never marked active, so its ship is freed without being counted back and the
    // 0 stays.
    game->mission_slots[2].aux_ship_count = 3;
    game->mission_slots[2].aux_ships_remaining = 0;
    // Fills the fields that each ship here needs before the setup adds its own. The armour keeps
    // the escort in slot 7 from counting as disabled, which would get it cleared with the rest.
    const auto place = [&](std::size_t slot, auto setup) {
        Ship& ship = game->ships[slot];
        ship.in_use = true;
        ship.ship_instance_id = static_cast<std::int16_t>(slot);
        ship.armor = 100.0f;
        setup(ship);
    };
    place(1, [](Ship& s) { s.mission_ship_slot = 0; });
    place(2, [](Ship& s) { s.mission_ship_slot = 1; });
    place(3, [](Ship& s) { s.mission_ship_slot = 2; });
    place(4, [](Ship& s) { s.origin_stellar_id = 140; });
    place(5, [](Ship& s) { s.origin_stellar_id = 141; });
    place(6, [](Ship& s) {
        // An auxiliary ship from a stellar goes back to its mission only.
        s.mission_ship_slot = 0;
        s.origin_stellar_id = 140;
    });
    place(7, [](Ship& s) {
        s.ai_behavior_code = 6;  // the player's healthy escort, chasing slot 4
        s.squad_leader_ship_slot = 0;
        s.primary_target_ship_slot = 4;
        s.ai_state_code = 4;
    });
    // The player's slot is never freed, but its target has to be dropped all the same once slot 5
    // is empty.
    game->player->primary_target_ship_slot = 5;

    game::Npc_ClearSlots(*game, false);
    EXPECT_EQ(game->mission_slots[0].aux_ships_remaining, 3) << "one back, capped at the count";
    EXPECT_EQ(game->mission_slots[1].aux_ships_remaining, 3);
    EXPECT_EQ(game->mission_slots[2].aux_ships_remaining, 0) << "an ended mission gets nothing back";
    EXPECT_EQ(game::Scenario_FindStellar(game->scenario, 140)->defence_count, 5);
    EXPECT_EQ(game::Scenario_FindStellar(game->scenario, 141)->defence_count, 2) << "never above the listed count";
    for (std::size_t slot = 1; slot <= 6; ++slot) {
        EXPECT_FALSE(game->ships[slot].in_use) << slot;
        EXPECT_EQ(game->ships[slot].mission_ship_slot, -1) << slot;
    }
    const Ship& escort = game->ships[7];
    EXPECT_TRUE(escort.in_use);
    // The escort itself is kept, but not untouched: without this step it would go on chasing
    // whatever ship is put into slot 4 next.
    EXPECT_EQ(escort.primary_target_ship_slot, -1) << "the freed slot is no longer chased";
    EXPECT_EQ(game->player->primary_target_ship_slot, -1);
}

// The result is the position of the entry in the dude's list, not the class it names. An entry
// counts if its class exists, its weight is above 0 and it is available or unavailable ones are
// allowed. With no such entry the answer is -1 and nothing is drawn.
TEST(DudePickShipClassIndexTest, WeightedChoiceOverTheCountedEntries) {
    testkit::TablesBuilder tables;
    // Ids 130 to 132 are the class indexes 2 to 4 used in the entries below; the flag says whether
    // a class is available.
    tables.Ship(130).runtime_flag = true;
    tables.Ship(131).runtime_flag = true;
    tables.Ship(132).runtime_flag = false;  // unavailable
    const game::ScenarioTables scenario = tables.Take();
    struct Case {
        const char* name;
        std::vector<std::pair<std::int16_t, std::int16_t>> entries;  // class index, probability
        bool allow_unavailable;
        std::int16_t expected;  // -2: any of the weighted entries
        int draws;
    };
    const std::vector<Case> cases = {
        {"no entries", {}, false, -1, 0},
        {"all weights zero", {{2, 0}, {3, 0}}, false, -1, 0},
        {"one weight of one draws once", {{2, 0}, {3, 1}}, false, 1, 1},
        {"only unavailable", {{4, 50}}, false, -1, 0},
        {"unavailable allowed", {{4, 50}}, true, 0, 1},
        {"missing class never counts", {{900, 50}, {2, 10}}, true, 1, 1},
        {"negative class never counts", {{-1, 50}, {3, 10}}, true, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        game::DudeDef dude;
        dude.loaded = true;
        for (std::size_t i = 0; i < c.entries.size(); ++i) {
            dude.ship_classes[i] = c.entries[i].first;
            dude.probabilities[i] = c.entries[i].second;
        }
        // Two engines with one seed: the function uses the first, and the second is moved on by
        // the expected number of draws. If the next numbers agree, the count was right. Even a
        // total weight of 1 draws once.
        std::mt19937 engine{7};
        std::mt19937 reference{7};
        EXPECT_EQ(game::Dude_PickShipClassIndex(dude, scenario, c.allow_unavailable, engine), c.expected);
        for (int k = 0; k < c.draws; ++k)
            reference();
        EXPECT_EQ(engine(), reference()) << "draws made";
    }

    // The running sums follow the weights: 30 / 70 splits 1000 picks near those shares.
    game::DudeDef dude;
    dude.ship_classes[0] = 2;
    dude.probabilities[0] = 30;
    dude.ship_classes[1] = 4;  // unavailable: skipped without taking a share
    // If this weight were counted, the total would be 600 and entry 0 would come up about 50 times
    // in 1000. Skipped, it leaves a total of 100 and about 300 picks.
    dude.probabilities[1] = 500;
    dude.ship_classes[2] = 3;
    dude.probabilities[2] = 70;
    std::mt19937 engine{11};
    int first = 0;
    for (int n = 0; n < 1000; ++n) {
        const std::int16_t entry = game::Dude_PickShipClassIndex(dude, scenario, false, engine);
        ASSERT_TRUE(entry == 0 || entry == 2);
        first += entry == 0 ? 1 : 0;
    }
    // One standard deviation is about 14.5 picks, so 60 is roughly four of them. The fixed seed
    // makes the result repeatable.
    EXPECT_NEAR(first, 300, 60);
}

TEST(SystemPickDudeEntryTest, OnlyDudeEntriesCountAndNoneMeansNoDraw) {
    game::StarSystem system;
    std::mt19937 engine{3};
    std::mt19937 reference{3};
    EXPECT_EQ(game::System_PickDudeEntry(system, engine), -1);
    // Both engines take one number here and stay in step, which shows that the empty system cost
    // no draw.
    EXPECT_EQ(engine(), reference());
    system.dude_indexes[5] = 12;
    system.dude_probabilities[5] = 100;
    // It has the same weight as entry 5, so it would win about half the time if it counted. The
    // picker sees only the system, so it can judge the index by its range but not whether the dude
    // exists.
    system.dude_indexes[6] = 600;  // beyond the dude table
    system.dude_probabilities[6] = 100;
    EXPECT_EQ(game::System_PickDudeEntry(system, engine), 5);
}

// One class shared by two dudes: the first takes its behaviour from the class, the second sets its
// own. Tests pass indexes, so dudes 140 and 141 are 12 and 13, and system 200 is 72. The class
// starts out unavailable and without speed, and the tests change both.
class DudeSpawnTest : public ::testing::Test {
protected:
    void SetUp() override {
        testkit::TablesBuilder tables;
        auto& hauler = tables.Ship(130, "Hauler");
        hauler.max_shield = 50;
        hauler.max_armor = 60;
        hauler.max_fuel = 300;
        hauler.default_ai_behavior = 2;
        hauler.runtime_flag = false;  // unavailable until a test says otherwise
        hauler.speed = 0.0f;
        auto& dude = tables.Dude(140);
        // With 0 the ship gets the class's behaviour 2. The platform dude below has 3 here, which
        // takes the place of the class's value.
        dude.value_0 = 0;  // take the class's AI type
        dude.government = 3;
        dude.ship_classes[0] = 2;
        dude.probabilities[0] = 100;
        auto& platform = tables.Dude(141);
        platform.value_0 = 3;  // warships
        platform.ship_classes[0] = 2;
        platform.probabilities[0] = 100;
        auto& station = tables.Stellar(150, "Station");
        station.x = 400;
        station.y = -300;
        auto& system = tables.System(200, "Home");
        // Stellars are listed by full id, while the dude in the next line is listed by index.
        system.stellars[0] = 150;
        system.dude_indexes[0] = 13;  // dude 141
        system.dude_probabilities[0] = 100;
        tables.Government(131, "Guild");
        game_->scenario = tables.Take();
    }

    // Reaches the class in the game's own tables, so that a test can change it after the setup and
    // the next spawn sees the change.
    game::ShipClass& Hauler() { return game_->scenario.ship_classes[2]; }

    std::unique_ptr<GameState> game_ = std::make_unique<GameState>();
};

TEST_F(DudeSpawnTest, AnUnavailableClassNeedsTheAllowance) {
    // The slot is taken before the class is picked, so a failed pick has to give it back. That the
    // next call gets slot 1 again depends on it.
    EXPECT_EQ(game::Npc_SpawnDudeShip(*game_, 12, 72, 8, false), -1);
    EXPECT_FALSE(game_->ships[1].in_use) << "the slot is released";
    const std::int16_t slot = game::Npc_SpawnDudeShip(*game_, 12, 72, 8, true);
    ASSERT_EQ(slot, 1);
    const Ship& ship = game_->ships[1];
    EXPECT_EQ(ship.dude_index, 12);
    EXPECT_EQ(ship.ship_class_id, 2);
    EXPECT_EQ(ship.government_id, 3);
    EXPECT_EQ(ship.ai_behavior_code, 2) << "the class's AI type";
    EXPECT_EQ(ship.shield, 50.0f);
    EXPECT_EQ(ship.armor, 60.0f);
    EXPECT_EQ(ship.current_system_id, 72);
    EXPECT_EQ(game::Npc_SpawnDudeShip(*game_, 400, 72, 8, true), -1) << "no such dude";
    EXPECT_FALSE(game_->ships[2].in_use);
}

TEST_F(DudeSpawnTest, AMissionShipFallsBackToUnavailableClassesAndChecksItsSlot) {
    testkit::LogCapture log;
    // Fleet slot 16 is one past the end. It is refused with a warning and no ship stays behind,
    // while slot 4 below works.
    EXPECT_EQ(game::Npc_SpawnMissionShip(*game_, 12, -1, 72, 16), -1);
    EXPECT_TRUE(log.Contains("[WARN] mission ship spawn with out-of-range fleet slot 16"));
    EXPECT_FALSE(game_->ships[1].in_use);

    game_->mission_slots[4].ship_behavior = 0;  // attacks the player
    // No allowance is passed here, and the only class is unavailable, yet the spawn succeeds. A
    // mission ship therefore goes on to unavailable classes where an ordinary dude spawn gives up.
    const std::int16_t slot = game::Npc_SpawnMissionShip(*game_, 12, -1, 72, 4);
    ASSERT_EQ(slot, 1);
    const Ship& ship = game_->ships[1];
    EXPECT_EQ(ship.mission_fleet_slot, 4);
    EXPECT_EQ(ship.ship_class_id, 2);
    EXPECT_EQ(ship.armor, 60.0f);
    EXPECT_EQ(ship.ai_state_code, 4);
    EXPECT_EQ(ship.primary_target_ship_slot, 0);

    // A fixed class of a one-ship mission: the override names the dude's entry.
    game_->mission_slots[5].flags_primary = 0x0800;
    game_->mission_slots[5].ship_count = 1;
    game_->mission_slots[5].ship_behavior = 2;
    // The override is class 2, and the dude lists that class in entry 0. The mission keeps the
    // entry, so the stored choice is 0 and not 2.
    ASSERT_EQ(game::Npc_SpawnMissionShip(*game_, 12, 2, 72, 5), 2);
    EXPECT_EQ(game_->mission_slots[5].ship_class_choice, 0);
}

TEST_F(DudeSpawnTest, RandomDudeShipsAreFuelledAndAStationaryWarshipStandsByTheFirstStellar) {
    Hauler().runtime_flag = true;
    testkit::LogCapture log;
    const std::int16_t slot = game::Npc_SpawnRandomDudeShip(*game_, 72, 8);
    ASSERT_EQ(slot, 1);
    const Ship& ship = game_->ships[1];
    EXPECT_EQ(ship.dude_index, 13);
    EXPECT_EQ(ship.ai_behavior_code, 3);
    // The station is at (400, -300), so adding 300 to y gives the offset from it. The direction is
    // random, and only the distance of 100 px is fixed.
    EXPECT_NEAR(std::hypot(ship.pos_x - 400.0f, ship.pos_y + 300.0f), 100.0f, 0.01f);
    EXPECT_EQ(ship.fuel_points, 300.0f);
    EXPECT_EQ(ship.credits, 10000);
    EXPECT_EQ(ship.jump_destination_stellar_id, -2);
    EXPECT_EQ(ship.engine_glow_steps, 32);
    EXPECT_NE(ship.random_ai_render_cadence, 1);
    EXPECT_TRUE(log.Contains("[DEBUG] spawned random dude ship: slot 1 class 2 govt -1 ai 3"));

    // A class that moves is placed at random instead.
    Hauler().speed = 3.0f;
    ASSERT_EQ(game::Npc_SpawnRandomDudeShip(*game_, 72, 8), 2);
    EXPECT_NE(std::lround(std::hypot(game_->ships[2].pos_x - 400.0f, game_->ships[2].pos_y + 300.0f)), 100);

    EXPECT_EQ(game::Npc_SpawnRandomDudeShip(*game_, 5, 8), -1) << "a system without traffic";
}

TEST(NpcArmMissionArrivalTest, FromAboveTheCentreHeadingDownAtFiftyPixels) {
    const auto game = std::make_unique<GameState>();
    // An unusual tick, so that the start of the jump run can be recognised as copied from the
    // game's clock.
    game->tick_60hz = 777;
    Ship& ship = game->ships[9];
    ship.in_use = true;
    ship.ship_instance_id = 9;
    ship.ai_state_code = 4;
    std::mt19937 reference{game::kGameRandomSeed};
    testkit::LogCapture log;

    game::Npc_ArmMissionArrival(*game, ship, 0.0f);
    const float radius = game::Npc_ArrivalRadius();
    // Shifting a 32-bit number right by 23 leaves its top 9 bits, 0 to 511, so the jitter runs
    // from -256 to 255. The x value must be drawn first.
    const float jitter_x = static_cast<float>(reference() >> 23) - 256.0f;
    const float jitter_y = static_cast<float>(reference() >> 23) - 256.0f;
    EXPECT_EQ(ship.pos_x, jitter_x);
    // Angle 0 puts the ship above the centre, and y grows downward, so the radius is subtracted.
    EXPECT_EQ(ship.pos_y, jitter_y - radius);
    // Straight down is pi, and the absolute value is taken because -pi is the same direction. The
    // tolerance leaves room for the jitter: 256 px sideways at a distance of about 2102.64 turns
    // the bearing to the centre by about 0.12.
    EXPECT_NEAR(std::fabs(ship.heading), 3.14159265f, 0.13f);
    // Heading 0 points up the screen, so x follows the sine and y the negative cosine. At a
    // heading of pi the whole speed of 50 goes into positive y, down towards the centre.
    EXPECT_NEAR(ship.vel_x, 50.0f * std::sin(ship.heading), 1e-3f);
    EXPECT_NEAR(ship.vel_y, -50.0f * std::cos(ship.heading), 1e-3f);
    EXPECT_GT(ship.vel_y, 49.0f) << "moving toward the centre";
    EXPECT_EQ(ship.hyperspace_jump_timer, -999.0f);
    EXPECT_EQ(ship.jump_run_start_tick, 777);
    EXPECT_EQ(ship.jump_destination_stellar_id, -2);
    EXPECT_EQ(ship.jump_origin_system_id, -2);
    EXPECT_TRUE(ship.arrival_monitor_active);
    EXPECT_EQ(ship.ai_state_code, 4) << "the goal is left alone";
    EXPECT_TRUE(
        log.Contains("[INFO] NPC mission arrival monitor armed: slot=9 class=0 behavior=0 state=4 control=0 "
                     "speed=50.00 jump_timer=-999.00"));
}

TEST(NpcArrivalRadiusTest, TheSingleFloatSumMatchesAnIndependentOne) {
    // The sum starts at 1000 and adds 50, 48.84, 47.68 and so on down to the last positive step.
    // That makes 44 terms: 1000 + 2200 - 1.16 * 946 = 2102.64. This check comes before the one
    // that needs NumPy.
    EXPECT_NEAR(game::Npc_ArrivalRadius(), 2102.64f, 0.01f);
    KT_REQUIRE_TOOL(testkit::SystemPythonHasModule("numpy"), "NumPy", "python3-numpy");
    // Each step is rounded to single precision, as in the game. Summing in double precision and
    // rounding once at the end could differ in the last digits and fail the exact comparison.
    const std::string script =
        "import numpy as np\n"
        "r = np.float32(1000); t = np.float32(50); n = 0\n"
        "while t > 0:\n"
        "    r = np.float32(r + t); t = np.float32(t - np.float32(1.16)); n += 1\n"
        "print(n, repr(float(r)))\n";
    // The script is passed to the shell between single quotes, so it must not contain one itself;
    // the double quotes and line breaks in it pass through unchanged.
    const std::string command = std::string(testkit::kSystemPython) + " -c '" + script + "'";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    // Filled with zeros and read one byte short of its size. The string is built from the number
    // of bytes read, so the text needs no terminator of its own.
    char buffer[128] = {};
    const std::size_t read = std::fread(buffer, 1, sizeof(buffer) - 1, pipe);
    // Closing waits for Python to end and returns its status, so a script that failed stops the
    // test here and not at a confusing parse error.
    ASSERT_EQ(pclose(pipe), 0);
    int terms = 0;
    double radius = 0.0;
    ASSERT_EQ(std::sscanf(std::string(buffer, read).c_str(), "%d %lf", &terms, &radius), 2);
    EXPECT_EQ(terms, 44);
    // Exact equality is meant. The script prints enough digits to restore the value, and turning
    // it back into a float gives the same single-precision number.
    EXPECT_EQ(game::Npc_ArrivalRadius(), static_cast<float>(radius));
}

}  // namespace
