// The per-step AI of a non-player ship: its outcome by situation, the squad orders, the combat odds,
// the wing leader, the cloak intent and the goal choosers of defence ships, miners and collectors
// and bombarding mission ships.
#include "ai/ai_step.hpp"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ai/ai_codes.hpp"
#include "ai/ship_queries.hpp"
#include "ai/target_choice.hpp"
#include "flight/targeting_queries.hpp"
#include "flight/world_step.hpp"
#include "scenario/game_state.hpp"
#include "support/scenario/ai_world.hpp"

namespace {

using game::AiCode;
using game::AiControlMode;
using game::AiState;
using game::GameState;
using game::Ship;
using testkit::PlaceAiShip;

// Ships store their goal as a plain 16-bit number, so the enum value is converted once here and
// then used both to seed ai_state_code and to compare it.
constexpr std::int16_t kStateAttack = AiCode(AiState::Attack);

// One row of the outcome table. set_up changes a freshly placed ship, and the game around it,
// before a single step; the five numbers are what the ship must hold afterwards. A target or
// leader of -1 means none. Slot 0 is the player, so 0 is a real target or leader and must not be
// read as empty.
struct StepCase {
    std::string name;
    std::function<void(GameState&, Ship&)> set_up;
    std::int16_t state;
    std::int16_t mode;
    std::int16_t primary;
    // Unlike primary and leader, this field can hold a stellar id rather than a ship slot: the
    // disabled case seeds it with 140, and landing ships keep their destination there.
    std::int16_t secondary;
    std::int16_t leader;
};

TEST(ShipStepAiTest, OutcomeBySituation) {
    const std::vector<StepCase> cases = {
        {"arriving from hyperspace is held in its arrival",
         [](GameState&, Ship& s) {
             // The negative timer marks a ship still coming out of hyperspace. It overrides the
             // seeded attack with Arrive and ArrivalBrake, yet target 2 stays, in contrast to the
             // disabled case below, which clears its targets.
             s.hyperspace_jump_timer = -950.0f;
             s.ai_state_code = kStateAttack;
             s.primary_target_ship_slot = 2;
         },
         AiCode(AiState::Arrive), AiCode(AiControlMode::ArrivalBrake), 2, -1, -1},
        {"an arrival over becomes idle, its steering kept",
         [](GameState&, Ship& s) {
             // The timer is not set here, so the arrival has ended. The goal falls back to Idle
             // while Brake stays in the control mode, which shows that leaving Arrive does not
             // reset the steering.
             s.ai_state_code = AiCode(AiState::Arrive);
             s.ai_control_mode = AiCode(AiControlMode::Brake);
         },
         AiCode(AiState::Idle), AiCode(AiControlMode::Brake), -1, -1, -1},
        {"a disabled ship loses its goal, targets and leader",
         [](GameState&, Ship& s) {
             // Armor of 10 leaves this class disabled but not destroyed. Each field that the step
             // must clear gets a non-empty value first, since a field left at its default would
             // pass even if the step never touched it.
             s.armor = 10.0f;
             s.ai_state_code = kStateAttack;
             s.ai_control_mode = AiCode(AiControlMode::Dogfight);
             s.primary_target_ship_slot = 2;
             s.ai_secondary_target_slot = 140;
             s.squad_leader_ship_slot = 2;
             s.grudge = 3;
         },
         0, 0, -1, -1, -1},
        {"a launching ship runs no chooser",
         [](GameState&, Ship& s) {
             s.ai_state_code = AiCode(AiState::Launch);
             s.origin_stellar_id = 140;  // would attack the player as a defence ship
         },
         AiCode(AiState::Launch), 0, -1, -1, -1},
        {"following the player's jump is called off when the player is disabled",
         [](GameState& g, Ship& s) {
             // Calling off the jump clears goal, steering and the old target 3, but the expected
             // leader is still 0: the ship stays the player's escort and is merely free to choose
             // a new goal.
             s.ai_state_code = AiCode(AiState::FollowLeaderJump);
             s.ai_control_mode = AiCode(AiControlMode::FollowIntoJump);
             s.squad_leader_ship_slot = 0;
             s.hyperspace_jump_timer = 5.0f;
             s.primary_target_ship_slot = 3;
             g.player->armor = 10.0f;
         },
         0, 0, -1, -1, 0},
        {"following the player's jump goes on while the player is sound",
         [](GameState&, Ship& s) {
             // The same set-up as the case before, except that the player is undamaged. Goal and
             // steering survive, so the player's condition is what ends the pursuit there, not the
             // timer of 5.
             s.ai_state_code = AiCode(AiState::FollowLeaderJump);
             s.ai_control_mode = AiCode(AiControlMode::FollowIntoJump);
             s.squad_leader_ship_slot = 0;
             s.hyperspace_jump_timer = 5.0f;
         },
         AiCode(AiState::FollowLeaderJump), AiCode(AiControlMode::FollowIntoJump), -1, -1, 0},
        {"following a leader that turned to fight is called off near the jump",
         [](GameState& g, Ship& s) {
             s.ai_state_code = AiCode(AiState::FollowLeaderJump);
             s.ai_control_mode = AiCode(AiControlMode::Jump);
             s.squad_leader_ship_slot = 2;
             // Together with the next case this brackets the cutoff: with a fighting leader the
             // pursuit ends at a timer of 1.0 and goes on at 1.5. A change to the limit has to
             // stay between these two values, or one of the cases fails.
             s.hyperspace_jump_timer = 1.0f;
             PlaceAiShip(g, 2, testkit::kAiWarship, testkit::kAiNavy, 0.0f, 0.0f).ai_state_code = kStateAttack;
         },
         0, 0, -1, -1, 2},
        {"following a fighting leader goes on while the jump is far off",
         [](GameState& g, Ship& s) {
             s.ai_state_code = AiCode(AiState::FollowLeaderJump);
             s.ai_control_mode = AiCode(AiControlMode::Jump);
             s.squad_leader_ship_slot = 2;
             s.hyperspace_jump_timer = 1.5f;
             PlaceAiShip(g, 2, testkit::kAiWarship, testkit::kAiNavy, 0.0f, 0.0f).ai_state_code = kStateAttack;
         },
         AiCode(AiState::FollowLeaderJump), AiCode(AiControlMode::Jump), -1, -1, 2},
        {"a defence ship takes on the nearest of the player's side",
         [](GameState&, Ship& s) { s.origin_stellar_id = 140; }, kStateAttack, 0, 0, -1, -1},
        {"a bombarding mission ship comes before the defence rule",
         [](GameState& g, Ship& s) {
             // Both rules apply to this ship: the origin stellar would make it attack the player,
             // as in the case above, and the active mission asks for bombardment. Ending in Depart
             // instead of Attack proves that the mission is looked at first.
             s.origin_stellar_id = 140;
             s.mission_fleet_slot = 1;
             g.mission_status[1].active = true;
             g.mission_slots[1].ship_behavior = 2;
         },
         // Without a bomb it flies as a warship: nobody to fight and nowhere to land, so it leaves.
         AiCode(AiState::Depart), 0, -1, -1, -1},
        {"a bombarding mission of an inactive slot does not count",
         [](GameState& g, Ship& s) {
             // This differs from the case before in one point, the mission slot is never made
             // active. The behavior of 2 is then ignored and the ship falls through to the defence
             // rule, attacking slot 0.
             s.origin_stellar_id = 140;
             s.mission_fleet_slot = 1;
             g.mission_slots[1].ship_behavior = 2;
         },
         kStateAttack, 0, 0, -1, -1},
        {"a miner without leader takes the miners' chooser",
         [](GameState&, Ship& s) { s.ship_class_id = testkit::kAiMiner; }, AiCode(AiState::Hold), 0, -1, -1, -1},
        {"a miner with a leader takes its AI type's",
         [](GameState&, Ship& s) {
             // The leader is what takes this miner away from the miners' chooser: without one the
             // same class ends in Hold, here the state is 0 and leader 3 is kept.
             s.ship_class_id = testkit::kAiMiner;
             s.armed_class_id = testkit::kAiMiner;
             s.squad_leader_ship_slot = 3;
         },
         0, 0, -1, -1, 3},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto game = testkit::MakeAiGame();
        Ship& ship = PlaceAiShip(*game, 5, testkit::kAiWarship, testkit::kAiNavy, 300.0f, 0.0f);
        // The set-up has to run after the ship is placed, because it overwrites values that
        // placing gave it, and before the step, which reads them. Each row builds its own game, so
        // changes to the player, missions or class records cannot leak into the next row.
        c.set_up(*game, ship);
        game::Ship_StepAi(*game, ship, 1000, 0.63f);
        EXPECT_EQ(ship.ai_state_code, c.state);
        EXPECT_EQ(ship.ai_control_mode, c.mode);
        EXPECT_EQ(ship.primary_target_ship_slot, c.primary);
        EXPECT_EQ(ship.ai_secondary_target_slot, c.secondary);
        EXPECT_EQ(ship.squad_leader_ship_slot, c.leader);
    }
}

// A wing leader must sit in a lower slot, share the wingman's government or squad leader, and have
// the same target. Among several matches the lowest slot wins, not the nearest: slot 7 at x 700
// follows slot 3 at x 300 although slot 5 at x 500 is closer. Pointing only to lower slots also
// means that two ships can never trail each other.
TEST(ShipStepAiTest, AWingmanFollowsOnlyALowerSlotOfItsSide) {
    const auto game = testkit::MakeAiGame();
    const auto wingman = [&](std::int16_t slot, std::int16_t government) -> Ship& {
        Ship& ship = PlaceAiShip(*game, slot, testkit::kAiFighter, government, 100.0f * slot, 0.0f);
        // A shared target for the whole group leaves slot and side as the deciding factors in the
        // first round; the stranger in slot 2 is the lowest of them but is followed by nobody
        // because it is a pirate.
        ship.primary_target_ship_slot = 20;
        return ship;
    };
    Ship& first = wingman(3, testkit::kAiNavy);
    Ship& second = wingman(5, testkit::kAiNavy);
    Ship& third = wingman(7, testkit::kAiNavy);
    Ship& stranger = wingman(2, testkit::kAiPirates);
    first.trail_target_slot = 5;  // a higher slot is never kept
    for (Ship* ship : {&stranger, &first, &second, &third}) {
        game::Ship_StepAi(*game, *ship, 0, 0.63f);
    }
    EXPECT_EQ(stranger.trail_target_slot, -1);
    EXPECT_EQ(first.trail_target_slot, -1);
    EXPECT_EQ(second.trail_target_slot, 3);
    EXPECT_EQ(third.trail_target_slot, 3);

    // The same squad leader counts like the same government; a different target does not.
    third.government_id = testkit::kAiMilitia;
    // The third ship has just left the navy, so government no longer links it to slots 3 and 5.
    // Giving it and slot 5 the common leader 9 restores one link, and the answer moves from 3 to
    // 5. Once slot 5 aims at 21 instead of 20, no candidate is left and the result is -1.
    third.squad_leader_ship_slot = 9;
    second.squad_leader_ship_slot = 9;
    game::Ship_UpdateWingLeader(*game, third);
    EXPECT_EQ(third.trail_target_slot, 5);
    second.primary_target_ship_slot = 21;
    game::Ship_UpdateWingLeader(*game, third);
    EXPECT_EQ(third.trail_target_slot, -1);

    // Slot 1 has nobody below it; a class that is no wingman keeps what it has.
    Ship& lowest = wingman(1, testkit::kAiNavy);
    game::Ship_UpdateWingLeader(*game, lowest);
    EXPECT_EQ(lowest.trail_target_slot, -1);
    Ship& plain = PlaceAiShip(*game, 9, testkit::kAiWarship, testkit::kAiNavy, 0.0f, 0.0f);
    plain.trail_target_slot = 12;
    game::Ship_UpdateWingLeader(*game, plain);
    EXPECT_EQ(plain.trail_target_slot, 12);
}

// Orders are spread over eight frames by slot number, so a leader gives them once per round. Slot
// 9 has remainder 1 and therefore acts on frames 1 and 9, but not on 0, 2 or 10.
TEST(ShipStepAiTest, SquadLeadersGiveOrdersInTheirRoundOfEight) {
    const auto game = testkit::MakeAiGame();
    Ship& leader = PlaceAiShip(*game, 9, testkit::kAiTrader, testkit::kAiNavy, 0.0f, 0.0f);
    leader.ai_behavior_code = 1;
    leader.is_any_ships_squad_leader = true;
    Ship& escort = PlaceAiShip(*game, 12, testkit::kAiFighter, testkit::kAiNavy, 40.0f, 0.0f);
    escort.ai_behavior_code = 6;
    escort.squad_leader_ship_slot = 9;
    for (const std::int16_t frame : {0, 1, 2, 9, 10, -7}) {
        // The flag is cleared before each frame because the step only raises it; otherwise the
        // order given on frame 1 would still show on frame 2 and hide a wrong round.
        escort.escort_command_pending = 0;
        game->squad_order_frame = frame;
        game::Ship_StepAi(*game, leader, 0, 0.63f);
        // Slot 9 is in round 1; -7 mod 8 is -7 by a signed remainder.
        EXPECT_EQ(escort.escort_command_pending, frame == 1 || frame == 9 ? 1 : 0) << frame;
    }
}

// Each row gives one leader's situation and the order expected for each of four escort groups.
// Neighbouring rows mostly differ in one input, so comparing them shows its effect: 300 px against
// 383 px from an attacker changes group 0 from 1 to 2, and odds of 0.2 against 0.8 change group 2
// from 2 to 0.
TEST(ShipIssueSquadOrdersTest, OrdersByShieldTargetOddsAndGoal) {
    struct Case {
        std::string name;
        std::int16_t behavior;
        std::int16_t leader_state;
        std::int16_t leader_mode;
        // Two thirds of 400 is about 267 and one third about 133. The value 200 therefore falls
        // between the limits and 100 below both, which is why group 1 changes its order at 100 but
        // not at 200 for an attacking warship.
        float shield;  // of 400
        // A value of -1 means the odds have not been computed yet. It must not pass as very good
        // odds, though it is below 0.2: its row expects the same orders as 0.8.
        float odds;
        bool target_attacks;  // the target attacks the leader
        float target_x;       // the target's distance along x
        bool target_disabled;
        // Indexed by escort_group, not by ship slot. An order of 3 is the recall; 0 is an order in
        // its own right and does not mean that none was given.
        std::array<std::int16_t, 4> orders;
    };
    const std::vector<Case> cases = {
        {"trader at full shield", 1, 4, 0, 400.0f, 0.0f, false, 300.0f, false, {2, 1, 1, 0}},
        {"trader below two thirds", 2, 4, 0, 200.0f, 0.0f, false, 300.0f, false, {1, 1, 1, 0}},
        {"warship idle recalls", 3, 0, 0, 400.0f, 0.0f, false, 300.0f, false, {3, 3, 3, 3}},
        {"warship attacking, good odds", 3, 4, 0, 400.0f, 0.2f, false, 300.0f, false, {2, 2, 2, 0}},
        {"warship attacking, poor odds", 3, 4, 0, 400.0f, 0.8f, false, 300.0f, false, {2, 2, 0, 0}},
        {"warship attacking, odds not computed", 3, 4, 0, 400.0f, -1.0f, false, 300.0f, false, {2, 2, 0, 0}},
        {"attacked at close range", 3, 4, 0, 400.0f, 0.8f, true, 300.0f, false, {1, 2, 0, 0}},
        {"attacked from beyond 382 px", 3, 4, 0, 400.0f, 0.8f, true, 383.0f, false, {2, 2, 0, 0}},
        {"shield below two thirds", 3, 4, 0, 200.0f, 0.8f, false, 300.0f, false, {2, 2, 1, 0}},
        {"shield below a third", 3, 4, 0, 100.0f, 0.8f, false, 300.0f, false, {2, 1, 1, 0}},
        {"shield below a third, out-ranged by its attacker", 3, 4, 0, 100.0f, 0.8f, true, 700.0f, false, {2, 2, 1, 0}},
        {"boarding a disabled target recalls", 3, 13, 0, 400.0f, 0.0f, false, 300.0f, true, {3, 3, 3, 3}},
        {"attacking a disabled target", 3, 4, 0, 100.0f, 0.8f, false, 300.0f, true, {2, 2, 1, 0}},
        {"fleeing", 3, 3, 0, 400.0f, 0.8f, false, 300.0f, false, {1, 1, 0, 0}},
        {"fleeing by jump", 3, 3, 4, 400.0f, 0.8f, false, 300.0f, false, {3, 3, 3, 3}},
        {"leaderless fights on", 4, 19, 0, 400.0f, 0.8f, false, 300.0f, false, {2, 2, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto game = testkit::MakeAiGame();
        Ship& leader = PlaceAiShip(*game, 2, testkit::kAiWarship, testkit::kAiNavy, 0.0f, 0.0f);
        leader.ai_behavior_code = c.behavior;
        leader.ai_state_code = c.leader_state;
        leader.ai_control_mode = c.leader_mode;
        leader.shield = c.shield;
        leader.combat_odds = c.odds;
        leader.primary_target_ship_slot = 3;
        // The target's only weapon is a gun of 600 px; the leader's reach is 800 px (its missile)...
        Ship& target = PlaceAiShip(*game, 3, testkit::kAiTrader, testkit::kAiPirates, c.target_x, 0.0f);
        // The target counts as an attacker only with both its target slot and its goal set, so the
        // two are written together. Slot 2 is the leader placed above.
        if (c.target_attacks) {
            target.primary_target_ship_slot = 2;
            target.ai_state_code = kStateAttack;
        }
        if (c.target_disabled) {
            target.armor = 10.0f;
        }
        // ... except in the out-ranged case, where the leader is a trader with the same gun.
        if (c.target_x > 650.0f) {
            leader.ship_class_id = testkit::kAiTrader;
            target.ship_class_id = testkit::kAiWarship;
        }
        std::array<Ship*, 4> escorts{};
        for (std::int16_t group = 0; group < 4; ++group) {
            Ship& escort = PlaceAiShip(*game, static_cast<std::int16_t>(10 + group), testkit::kAiFighter,
                                       testkit::kAiNavy, 50.0f, 50.0f);
            escort.ai_behavior_code = 6;
            escort.squad_leader_ship_slot = 2;
            // Starting from -1 makes an order of 0 visible. With a default of 0, a group that was
            // skipped would look the same as one that was ordered 0.
            escort.escort_command_code = -1;
            // The escort group belongs to the class and not to the ship, so each escort needs a
            // class copy of its own; changing the shared fighter record would move all four at
            // once. The new record is the last one, hence size minus one as its index.
            game->scenario.ship_classes.push_back(game->scenario.ship_classes[testkit::kAiFighter]);
            game->scenario.ship_classes.back().escort_group = group;
            escort.ship_class_id = static_cast<std::int16_t>(game->scenario.ship_classes.size() - 1);
            escorts[static_cast<std::size_t>(group)] = &escort;
        }
        game::Ship_IssueSquadOrders(*game, leader);
        for (std::size_t g = 0; g < 4; ++g) {
            EXPECT_EQ(escorts[g]->escort_command_code, c.orders[g]) << "group " << g;
            // The pending flag is expected for order 0 too, so the receiver learns of an order by
            // this flag and not by a non-zero code.
            EXPECT_EQ(escorts[g]->escort_command_pending, 1);
        }
    }
}

// An escort must pass three tests: its squad leader is this ship, its behavior is that of an
// escort, and its class is in a known group. other_squad fails the first and patrol the second,
// while the group is varied for all three through their common class.
TEST(ShipIssueSquadOrdersTest, OnlyTheLeadersEscortsOfAKnownGroupGetOrders) {
    const auto game = testkit::MakeAiGame();
    Ship& leader = PlaceAiShip(*game, 2, testkit::kAiTrader, testkit::kAiNavy, 0.0f, 0.0f);
    leader.ai_behavior_code = 1;
    Ship& escort = PlaceAiShip(*game, 4, testkit::kAiFighter, testkit::kAiNavy, 0.0f, 0.0f);
    escort.ai_behavior_code = 6;
    escort.squad_leader_ship_slot = 2;
    Ship& other_squad = PlaceAiShip(*game, 5, testkit::kAiFighter, testkit::kAiNavy, 0.0f, 0.0f);
    other_squad.ai_behavior_code = 6;
    other_squad.squad_leader_ship_slot = 3;
    Ship& patrol = PlaceAiShip(*game, 6, testkit::kAiFighter, testkit::kAiNavy, 0.0f, 0.0f);
    patrol.ai_behavior_code = 4;
    patrol.squad_leader_ship_slot = 2;
    for (Ship* ship : {&escort, &other_squad, &patrol}) {
        ship->escort_command_code = -1;
    }
    // Groups run from 0 to 3, so 4 is the first value outside. The order code must stay at -1
    // here, which also shows that an unknown group is skipped rather than mapped to a valid one.
    game->scenario.ship_classes[testkit::kAiFighter].escort_group = 4;  // no group
    game::Ship_IssueSquadOrders(*game, leader);
    EXPECT_EQ(escort.escort_command_code, -1);
    game->scenario.ship_classes[testkit::kAiFighter].escort_group = 1;
    game::Ship_IssueSquadOrders(*game, leader);
    EXPECT_EQ(escort.escort_command_code, 3);  // an idle leader recalls its escorts
    EXPECT_EQ(escort.escort_command_pending, 1);
    EXPECT_EQ(other_squad.escort_command_code, -1);
    EXPECT_EQ(patrol.escort_command_code, -1);
}

TEST(ShipUpdateCombatOddsTest, SidesByGovernmentAttackersAndThePlayer) {
    struct Case {
        // The rating scales the player's hull of 100. Ratings of 0, 12799 and 12800 all add 100,
        // while 25600 and 40000 both add 200, so the factor is held between 1 and 2. For a
        // threatened player at 25600 this gives 850 + 200 = 1050 hostile against 800 friendly.
        std::int32_t combat_rating;
        bool player_threatens;
        float odds;
    };
    // The ship (400) and a militia ally (400) against two pirates (400 each), a hunter-free rest; a
    // neutral trader attacking the ship counts against it (50). The player's hull is 100.
    const std::vector<Case> cases = {
        {0, false, 850.0f / 800.0f},     {0, true, 950.0f / 800.0f},      {12800, true, 950.0f / 800.0f},
        {25600, true, 1050.0f / 800.0f}, {40000, true, 1050.0f / 800.0f}, {12799, true, 950.0f / 800.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.combat_rating << (c.player_threatens ? " threatened" : ""));
        const auto game = testkit::MakeAiGame();
        game->combat_rating = c.combat_rating;
        Ship& ship = PlaceAiShip(*game, 4, testkit::kAiWarship, testkit::kAiNavy, 0.0f, 0.0f);
        PlaceAiShip(*game, 5, testkit::kAiWarship, testkit::kAiMilitia, 0.0f, 0.0f);
        PlaceAiShip(*game, 6, testkit::kAiWarship, testkit::kAiPirates, 0.0f, 0.0f);
        PlaceAiShip(*game, 7, testkit::kAiWarship, testkit::kAiPirates, 0.0f, 0.0f).current_system_id = 9;
        Ship& trader = PlaceAiShip(*game, 8, testkit::kAiTrader, -1, 0.0f, 0.0f);
        // This is what turns a neutral into an opponent: the trader has no government, but it
        // attacks slot 4 and so adds its 50. The idle trader in slot 10 is the counterpart and
        // must add nothing.
        trader.primary_target_ship_slot = 4;
        trader.ai_state_code = kStateAttack;
        PlaceAiShip(*game, 9, testkit::kAiWarship, testkit::kAiPirates, 0.0f, 0.0f).armor = 10.0f;  // disabled
        PlaceAiShip(*game, 10, testkit::kAiTrader, -1, 0.0f, 0.0f);                                 // neutral, idle
        if (c.player_threatens) {  // the ship attacks the player, so the player fights back
            ship.primary_target_ship_slot = 0;
            ship.ai_state_code = kStateAttack;
        }
        game::Ship_UpdateCombatOdds(*game, ship);
        EXPECT_FLOAT_EQ(ship.combat_odds, c.odds);
    }
}

TEST(ShipUpdateCombatOddsTest, SumsPastSixteenBitsAndAShipWithoutFriends) {
    const auto game = testkit::MakeAiGame();
    // Four dreadnoughts of 30000 give 120000, far above the 32767 that a signed 16-bit sum can
    // hold. Against the trader's own strength of 50 the odds are 2400.
    game->scenario.ship_classes[testkit::kAiDreadnought].strength = 30000;
    Ship& ship = PlaceAiShip(*game, 1, testkit::kAiTrader, testkit::kAiNavy, 0.0f, 0.0f);
    for (std::int16_t slot = 2; slot < 6; ++slot) {
        PlaceAiShip(*game, slot, testkit::kAiDreadnought, testkit::kAiPirates, 0.0f, 0.0f);
    }
    game::Ship_UpdateCombatOdds(*game, ship);
    EXPECT_FLOAT_EQ(ship.combat_odds, 120000.0f / 50.0f);  // 16-bit sums would wrap negative

    // With the single friendly ship worth 0 the divisor would be zero. Counting it as 1 keeps the
    // odds finite and makes them equal to the hostile sum.
    game->scenario.ship_classes[testkit::kAiTrader].strength = 0;
    game::Ship_UpdateCombatOdds(*game, ship);
    EXPECT_FLOAT_EQ(ship.combat_odds, 120000.0f);  // no friendly strength counts as 1
}

// The search has two passes, first within 6000 px and then without limit. From x 7000 the escort
// at 500 is 6500 away and the player farther still, so the first pass finds nobody. The fighter at
// 6900 is just 100 away but belongs to neither, and must not be taken merely for being close.
TEST(ShipStepDefenseShipTest, TheNearestOfThePlayersSideWithinReachThenAnywhere) {
    const auto game = testkit::MakeAiGame();
    Ship& ship = PlaceAiShip(*game, 5, testkit::kAiWarship, testkit::kAiNavy, 7000.0f, 0.0f);
    ship.origin_stellar_id = 140;
    // The timer and the secondary target are leftovers of an earlier goal. Taking a new target has
    // to clear both, so that the attack does not begin with an old maneuver or destination.
    ship.ai_maneuver_timer = 30.0f;
    ship.ai_secondary_target_slot = 141;
    Ship& escort = PlaceAiShip(*game, 8, testkit::kAiFighter, -1, 500.0f, 0.0f);
    escort.squad_leader_ship_slot = 0;
    PlaceAiShip(*game, 9, testkit::kAiFighter, -1, 6900.0f, 0.0f);  // not on the player's side

    // Nobody within 6000 px: the unlimited pass finds the escort, nearer than the player.
    game::Ship_StepDefenseShip(*game, ship);
    EXPECT_EQ(ship.primary_target_ship_slot, 8);
    EXPECT_EQ(ship.ai_state_code, kStateAttack);
    EXPECT_EQ(ship.ai_maneuver_timer, 0.0f);
    EXPECT_EQ(ship.ai_secondary_target_slot, -1);

    // The player comes within 6000 px: the escort held as target gives way to it.
    game->player->pos_x = 1500.0f;
    game::Ship_StepDefenseShip(*game, ship);
    EXPECT_EQ(ship.primary_target_ship_slot, 0);

    // With nobody of the player's side left to see, it goes home.
    escort.in_use = false;
    // A cloak level of 32 hides the player from the search, and the escort has just been removed.
    // Going home means landing at the origin stellar, whose id 140 goes into the secondary target.
    game->player->cloak_level = 32.0f;
    game::Ship_StepDefenseShip(*game, ship);
    EXPECT_EQ(ship.primary_target_ship_slot, -1);
    EXPECT_EQ(ship.ai_secondary_target_slot, 140);
    EXPECT_EQ(ship.ai_state_code, AiCode(AiState::Land));

    // Destroyed: nothing changes.
    ship.armor = 0.0f;
    // The value 9 is a marker. Choosing a target reset this timer to 0 earlier in the test, so
    // finding it unchanged shows that a destroyed ship returns before the choice.
    ship.ai_maneuver_timer = 9.0f;
    game::Ship_StepDefenseShip(*game, ship);
    EXPECT_EQ(ship.ai_maneuver_timer, 9.0f);
}

// Ship, player and escort stand in a line with the ship in the middle, 100 px from each. A
// candidate replaces the current best only when it is strictly nearer, so the player, who is
// examined first, keeps the place.
TEST(ShipStepDefenseShipTest, TiesKeepThePlayerAndAnUnseenTargetIsDropped) {
    const auto game = testkit::MakeAiGame();
    Ship& ship = PlaceAiShip(*game, 5, testkit::kAiWarship, testkit::kAiNavy, 0.0f, 100.0f);
    ship.origin_stellar_id = 140;
    Ship& escort = PlaceAiShip(*game, 8, testkit::kAiFighter, -1, 0.0f, 200.0f);  // as near as the player
    escort.squad_leader_ship_slot = 0;
    game::Ship_StepDefenseShip(*game, ship);
    EXPECT_EQ(ship.primary_target_ship_slot, 0);  // the player comes first, and ties keep it

    // The ship is put on the escort by hand and then both possible targets are cloaked. A target
    // already held is dropped as soon as it can no longer be seen; the ship does not chase it
    // blindly.
    ship.primary_target_ship_slot = 8;
    ship.ai_state_code = kStateAttack;
    game->player->cloak_level = 32.0f;
    escort.cloak_level = 32.0f;
    game::Ship_StepDefenseShip(*game, ship);
    EXPECT_EQ(ship.primary_target_ship_slot, -1);
    EXPECT_EQ(ship.ai_state_code, AiCode(AiState::Land));
}

// Miners and collectors have their own chooser, called directly here so that no other rule of the
// step interferes. The table covers work to do, no work, being provoked, and the fallbacks when
// landing, carrying cargo or jumping is impossible.
TEST(ShipStepSpecialClassTest, MinersAndCollectorsByTheirSituation) {
    struct Case {
        std::string name;
        std::int16_t ship_class;
        std::function<void(GameState&, Ship&)> set_up;
        std::int16_t state;
        std::int16_t secondary;
    };
    const std::vector<Case> cases = {
        {"a miner mines while there are rocks", testkit::kAiMiner,
         [](GameState& g, Ship&) { g.asteroids[0].in_use = true; }, AiCode(AiState::Mine), -1},
        {"a miner without rocks holds", testkit::kAiMiner, [](GameState&, Ship&) {}, AiCode(AiState::Hold), -1},
        {"a departing miner keeps departing", testkit::kAiMiner,
         [](GameState&, Ship& s) { s.ai_state_code = AiCode(AiState::Depart); }, AiCode(AiState::Depart), -1},
        {"a provoked miner flees", testkit::kAiMiner,
         [](GameState&, Ship& s) {
             s.grudge = 1;
             s.primary_target_ship_slot = 0;
         },
         AiCode(AiState::Flee), -1},
        {"a collector goes for debris", testkit::kAiCollector,
         [](GameState& g, Ship& s) {
             s.cargo_pickup_ready = true;
             // A remaining life of exactly 0 still counts as debris to collect. The next case
             // leaves the debris alone and the collector goes to land instead, so a test for life
             // above zero would break this row.
             g.debris[7].life = 0.0f;
         },
         AiCode(AiState::CollectCargo), -1},
        {"a collector without debris lands at the nearest friendly stellar", testkit::kAiCollector,
         [](GameState&, Ship& s) { s.cargo_pickup_ready = true; }, AiCode(AiState::Land), 131},
        {"a collector that waits after landing idles", testkit::kAiCollector,
         [](GameState&, Ship& s) {
             // The running timer together with a secondary target marks the wait after a landing.
             // The collector idles and the stellar is cleared to -1, rather than being sent to
             // land again at once.
             s.ai_maneuver_timer = 20.0f;
             s.ai_secondary_target_slot = 130;
         },
         AiCode(AiState::Idle), -1},
        {"a collector that used the nearest stellar last picks the next", testkit::kAiCollector,
         [](GameState&, Ship& s) { s.jump_destination_stellar_id = 131; }, AiCode(AiState::Land), 130},
        {"a collector with nowhere to land leaves", testkit::kAiCollector,
         [](GameState& g, Ship&) { g.scenario.systems[testkit::kAiSystem].stellars.fill(-1); }, AiCode(AiState::Depart),
         -1},
        {"a collector without hold leaves", testkit::kAiCollector,
         [](GameState& g, Ship& s) {
             s.cargo_pickup_ready = true;
             g.scenario.ship_classes[testkit::kAiCollector].cargo_space = 0;
         },
         AiCode(AiState::Depart), -1},
        {"a fleeing collector that cannot jump holds", testkit::kAiCollector,
         [](GameState& g, Ship& s) {
             s.ai_state_code = AiCode(AiState::Flee);
             // A tank of 50 is too small for a jump, so fleeing through hyperspace is not possible
             // and the ship holds instead of keeping a goal it can never complete.
             g.scenario.ship_classes[testkit::kAiCollector].max_fuel = 50;
         },
         AiCode(AiState::Hold), -1},
        {"a miner that collects mines when there is no debris", testkit::kAiCollector,
         [](GameState& g, Ship& s) {
             s.cargo_pickup_ready = true;
             // With both low bits set the class mines as well as collects. There is no debris but
             // there is a rock, and the result is Mine and not Land: other work comes before going
             // to port.
             g.scenario.ship_classes[testkit::kAiCollector].flags3 = 0x0003;
             g.asteroids[0].in_use = true;
         },
         AiCode(AiState::Mine), -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto game = testkit::MakeAiGame();
        // Three stellars: 130 near, 131 nearer, 132 nearest but hostile (a pirate station).
        game::StarSystem& system = game->scenario.systems[testkit::kAiSystem];
        system.stellars[0] = 130;
        system.stellars[1] = 131;
        system.stellars[2] = 132;
        for (const std::int16_t id : {130, 131, 132}) {
            game::Stellar& stellar = game->scenario.stellars[static_cast<std::size_t>(id - 128)];
            stellar.loaded = true;
            stellar.name = "Port";
            // The x positions become 1000, 700 and 400 for ids 130, 131 and 132, seen from a ship
            // at 0. The nearest one is the pirate station, so a search by distance alone would
            // give 132 instead of the expected 131.
            stellar.x = static_cast<std::int16_t>(1000 - (id - 130) * 300);
        }
        game->scenario.stellars[132 - 128].government = testkit::kAiPirates;
        Ship& ship = PlaceAiShip(*game, 6, c.ship_class, testkit::kAiMilitia, 0.0f, 0.0f);
        c.set_up(*game, ship);
        game::Ship_StepSpecialClass(*game, ship);
        EXPECT_EQ(ship.ai_state_code, c.state);
        EXPECT_EQ(ship.ai_secondary_target_slot, c.secondary);
        if (c.state == AiCode(AiState::Land)) {
            // Landing also records the chosen stellar as the jump destination. That record is what
            // the next choice reads to avoid the same port twice, so the two fields must be set
            // together.
            EXPECT_EQ(ship.jump_destination_stellar_id, c.secondary);
        }
    }
}

// A target must be hostile and not destroyed, and the ship needs a bomb that is ready. Stellar 130
// belongs to the ship's own pirates, which leaves 131 of the navy. The first part goes through the
// whole step, the rest calls the chooser directly.
TEST(ShipChooseBombardTargetTest, AHostileIntactStellarAndAReadyBomb) {
    const auto game = testkit::MakeAiGame();
    game::StarSystem& system = game->scenario.systems[testkit::kAiSystem];
    system.stellars[0] = 130;
    system.stellars[1] = 131;
    for (const std::int16_t id : {130, 131}) {
        game::Stellar& stellar = game->scenario.stellars[static_cast<std::size_t>(id - 128)];
        stellar.loaded = true;
        stellar.strength = 500;
        stellar.current_strength = 500;
        stellar.government = testkit::kAiNavy;
    }
    game->scenario.stellars[130 - 128].government = testkit::kAiPirates;  // its own side
    game->mission_status[4].active = true;
    game->mission_slots[4].ship_behavior = 2;
    Ship& ship = PlaceAiShip(*game, 6, testkit::kAiWarship, testkit::kAiPirates, 0.0f, 0.0f);
    ship.mission_fleet_slot = 4;
    testkit::MountAiWeapon(ship, testkit::kAiBomb);

    game::Ship_StepAi(*game, ship, 0, 0.63f);
    EXPECT_EQ(ship.ai_state_code, AiCode(AiState::BombardStellar));
    // While bombarding, the primary target field holds a stellar id and not a ship slot. Code that
    // uses it as an index into the ships must look at the goal first.
    EXPECT_EQ(ship.primary_target_ship_slot, 131);
    EXPECT_EQ(ship.ai_secondary_target_slot, 131);

    // The bomb cooling down: the ship stops bombarding and flies as a warship, which finds nobody
    // to fight and no stellar to land on (neither takes landings) and leaves.
    ship.weapon_banks[testkit::kAiBomb].cooldown = 5.0f;
    game::Ship_ChooseBombardTarget(*game, ship);
    EXPECT_EQ(ship.ai_state_code, AiCode(AiState::Depart));
    EXPECT_EQ(ship.primary_target_ship_slot, -1);
    EXPECT_EQ(ship.ai_secondary_target_slot, -1);

    // A destroyed stellar is no target.
    ship.weapon_banks[testkit::kAiBomb].cooldown = 0.0f;
    game->scenario.stellars[131 - 128].current_strength = -1;
    game::Ship_ChooseBombardTarget(*game, ship);
    EXPECT_EQ(ship.primary_target_ship_slot, -1);
}

// Each row gives the class a single permission bit and one situation. A transition of 1 asks to
// cloak, -1 to uncloak and 0 leaves things as they are. The reload rows fix a limit: a cooldown of
// 31 cloaks, exactly 30 does not.
TEST(ShipUpdateCloakIntentTest, TheClassBitsDecideWhenToCloak) {
    struct Case {
        std::string name;
        std::uint16_t bits;
        std::function<void(GameState&, Ship&)> set_up;
        std::int16_t transition;
    };
    const std::vector<Case> cases = {
        {"idle with the idle bit", 0x2000, [](GameState&, Ship&) {}, 1},
        {"idle without it", 0x0800, [](GameState&, Ship&) {}, 0},
        {"landing with the busy bit", 0x0800, [](GameState&, Ship& s) { s.ai_state_code = AiCode(AiState::Land); }, 1},
        {"fleeing with the flight bit", 0x0200, [](GameState&, Ship& s) { s.ai_state_code = AiCode(AiState::Flee); },
         1},
        {"jumping with the jump bit", 0x0400,
         [](GameState&, Ship& s) { s.ai_control_mode = AiCode(AiControlMode::Jump); }, 1},
        {"reloading with the reload bit", 0x0100,
         [](GameState&, Ship& s) { s.weapon_banks[testkit::kAiBeam].cooldown = 31.0f; }, 1},
        {"cooled down with the reload bit", 0x0100,
         [](GameState&, Ship& s) { s.weapon_banks[testkit::kAiBeam].cooldown = 30.0f; }, 0},
        {"cloaked and stalking a far target", 0x1000,
         [](GameState& g, Ship& s) {
             s.cloak_level = 32.0f;
             s.ai_state_code = AiCode(AiState::Attack);
             s.primary_target_ship_slot = 0;
             // At 166 px the stalking ship stays hidden. In the next row the player remains where
             // the game put him, near the ship, and the ship uncloaks, so the two rows enclose the
             // distance at which it shows itself.
             g.player->pos_x = 166.0f;
         },
         0},
        {"cloaked and closing in on a near target", 0x1000,
         [](GameState&, Ship& s) {
             s.cloak_level = 32.0f;
             s.ai_state_code = AiCode(AiState::Attack);
             s.primary_target_ship_slot = 0;
         },
         -1},
        {"wanting it without fuel for its drain", 0x2000,
         [](GameState& g, Ship& s) {
             // The drain value has to be added here because the device is set up without one. The
             // ship is idle with the idle bit, as in the first row, so the empty tank is the only
             // thing that turns the 1 into 0.
             s.fuel_points = 0.0f;
             g.scenario.outfits[0].effect_value_1 = 0x0010;
         },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto game = testkit::MakeAiGame();
        game::Outfit& device = game->scenario.outfits[0];
        device.name = "Veil";
        // Effect kind 17 is what makes this outfit a cloaking device. The class carries it as
        // standard equipment under id 128, which is index 0 of the outfit table; without it the
        // permission bits would have nothing to act on.
        device.effect_kind_1 = 17;
        device.effect_value_1 = 0;
        game::ShipClass& ship_class = game->scenario.ship_classes[testkit::kAiWarship];
        ship_class.default_outfit_ids[0] = 128;
        ship_class.default_outfit_counts[0] = 1;
        ship_class.flags2 = c.bits;
        Ship& ship = PlaceAiShip(*game, 6, testkit::kAiWarship, testkit::kAiNavy, 0.0f, 0.0f);
        c.set_up(*game, ship);
        game::Ship_UpdateCloakIntent(*game, ship);
        EXPECT_EQ(ship.cloak_transition, c.transition);
    }
}

// Instead of exact results this test checks rules that must hold in a crowded fight: the odds are
// never negative, and a chosen target is a ship in use, not the chooser itself, and hostile or a
// threat.
TEST(ShipStepAiTest, AFullBattleChoosesOnlyLiveHostileTargetsAndKeepsItsOdds) {
    testkit::AiBattleFixture battle;
    GameState& game = *battle.game;
    for (int step = 0; step < 20; ++step) {
        // Twenty steps take the order frame through all eight rounds at least twice, so a squad
        // leader in any slot gets its turn to give orders.
        game.squad_order_frame = static_cast<std::int16_t>(step);
        game::Npc_StepAllAi(game, 0.63f);
        for (std::size_t i = 1; i < game::kShipSlotCount; ++i) {
            Ship& ship = game.ships[i];
            game::Ship_UpdateCombatOdds(game, ship);
            // This check also fails for a value that is not a number, since such a value compares
            // false with everything. It catches both a wrapped sum and a division of zero by zero.
            ASSERT_GE(ship.combat_odds, 0.0f) << i;
            const int chosen = game::Ship_ChooseTarget(game, ship);
            if (chosen == -1) {
                continue;
            }
            // These two stop the test at once, as the value is used as an array index right after;
            // a plain expectation would go on and read outside the ship table.
            ASSERT_GE(chosen, 0) << i;
            ASSERT_LT(chosen, static_cast<int>(game::kShipSlotCount)) << i;
            const Ship& target = game.ships[static_cast<std::size_t>(chosen)];
            EXPECT_TRUE(target.in_use) << i << " chose " << chosen;
            EXPECT_NE(chosen, static_cast<int>(i));
            // The player is exempt from the hostility check, because slot 0 can be chosen for
            // other reasons than the two relations tested here.
            if (chosen != 0) {
                EXPECT_TRUE(game::Ship_IsHostileToShip(game, ship, target) ||
                            game::Ship_IsThreatToShip(game, ship, target))
                    << i << " chose " << chosen;
            }
        }
    }
    // Every ship of both blocs found an enemy: the militia and navy fight the pirates.
    for (std::size_t i = 1; i <= 24; ++i) {
        EXPECT_NE(game.ships[i].primary_target_ship_slot, -1) << i;
    }
}

}  // namespace
