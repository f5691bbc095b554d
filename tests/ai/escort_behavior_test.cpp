// The behaviour of escorts and carried fighters: independence, following a jump, the player's and
// the leaders' commands, the enemy an escort engages, the random threat to its leader and the combat
// chatter, with their draws.
#include "ai/behaviors.hpp"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "ai/ai_codes.hpp"
#include "scenario/game_random.hpp"
#include "scenario/game_state.hpp"
#include "support/scenario/ai_world.hpp"
#include "support/scenario/behavior_world.hpp"

namespace {

using game::AiCode;
using game::AiControlMode;
using game::AiState;
using game::GameState;
using game::Ship;
using testkit::PlaceAiShip;

// Gives the stored integer form of a state, so that table rows can both assign it to a ship and
// expect it back.
constexpr std::int16_t S(AiState state) {
    return AiCode(state);
}

// Marks a target the row does not check. It cannot be -1, because "no target" is itself a result
// that many rows expect.
constexpr std::int16_t kAny = -32768;
// The fixed slots of the ship leader and the escort. Slot 0 is the player, so rows use slots from
// 4 up for other ships.
constexpr std::int16_t kLeader = 2;
constexpr std::int16_t kEscort = 3;

// A pirate in `slot` at (x, y), attacking `target` (-1: idle).
Ship& PlacePirate(GameState& game, std::int16_t slot, float x, float y, std::int16_t target) {
    Ship& pirate = PlaceAiShip(game, slot, testkit::kAiWarship, testkit::kAiPirates, x, y);
    pirate.ai_behavior_code = 3;
    // Compared with -1 and not with zero, because 0 is a real target here: the player. State and
    // target are set together, as a pirate counts as attacking somebody through both.
    if (target != -1) {
        pirate.ai_state_code = S(AiState::Attack);
        pirate.primary_target_ship_slot = target;
    }
    // Returned by reference so that a row can spoil one property in the same statement, such as an
    // armor of 100 to make the pirate disabled.
    return pirate;
}

// One row: `set_up` changes the standard scene, then a single step runs and the resulting state is
// compared. The two targets are compared unless left at kAny, and `check` covers whatever else the
// row is about.
struct EscortCase {
    std::string name;
    std::function<void(GameState&, Ship& escort)> set_up;
    std::int16_t state;
    std::int16_t primary = kAny;
    std::int16_t secondary = kAny;
    // Empty by default, which the runner tests before calling it.
    std::function<void(const GameState&, const Ship&)> check = {};
};

// The escort in slot 3 at (50, 0), of the guard class (escort group 0), led by `leader`: a navy
// warship in slot 2 at the origin, or the player (0), also at the origin.
void RunEscortCases(const std::vector<EscortCase>& cases, std::int16_t leader) {
    // Builds a new game for each row, so changes to ship classes, group commands or other ships
    // cannot leak into the next one.
    for (const EscortCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto game = testkit::MakeBehaviorGame();
        // With the player as leader no ship is placed in slot 2, so a player's row has no friendly
        // warship around that could be attacked or defended.
        if (leader == kLeader) {
            Ship& warship = PlaceAiShip(*game, kLeader, testkit::kAiWarship, testkit::kAiNavy, 0.0f, 0.0f);
            warship.ai_behavior_code = 3;
            warship.is_any_ships_squad_leader = true;
        }
        Ship& escort = PlaceAiShip(*game, kEscort, testkit::kBhEscort, testkit::kAiNavy, 50.0f, 0.0f);
        escort.ai_behavior_code = 6;
        escort.squad_leader_ship_slot = leader;
        // No order of its own. Rows with a ship leader change this through Ordered, while rows
        // with the player as leader change the group commands in the game state.
        escort.escort_command_code = -1;
        // Both timers start at a value other than -1, so that a later -1 proves the step wrote it.
        escort.hyperspace_jump_timer = 4.0f;
        escort.ai_maneuver_timer = 4.0f;
        // Applied last, so a row can override any of the defaults above, including class,
        // behaviour and leader.
        c.set_up(*game, escort);
        game::Ship_StepEscort(*game, escort, 1000);
        EXPECT_EQ(escort.ai_state_code, c.state);
        if (c.primary != kAny) {
            EXPECT_EQ(escort.primary_target_ship_slot, c.primary);
        }
        if (c.secondary != kAny) {
            EXPECT_EQ(escort.ai_secondary_target_slot, c.secondary);
        }
        if (c.check) {
            c.check(*game, escort);
        }
    }
}

// What an escort looks like once it has left its leader: no leader, a jump timer and control mode
// reset, and `behaviour` as its new AI type. That type comes from its class, so it is 3 for a
// warship and 6 for the guard class.
void ExpectIndependent(std::int16_t behaviour, const Ship& escort) {
    EXPECT_EQ(escort.squad_leader_ship_slot, -1);
    EXPECT_EQ(escort.ai_behavior_code, behaviour);
    EXPECT_EQ(escort.hyperspace_jump_timer, -1.0f);
    EXPECT_EQ(escort.ai_control_mode, 0);
}

// The step must have changed both timers from the 4 set by the runner. The unused game parameter
// is there so that the function fits the `check` member.
void ExpectTimersStopped(const GameState&, const Ship& escort) {
    EXPECT_EQ(escort.hyperspace_jump_timer, -1.0f);
    EXPECT_EQ(escort.ai_maneuver_timer, -1.0f);
}

// The latch is how the step asks for a shot; a latch of 1 together with the state EscortLeader
// means that the escort shoots while it keeps its station.
void ExpectFired(const GameState&, const Ship& escort) {
    EXPECT_EQ(escort.ai_fire_trigger_latch, 1);
}

void ExpectHeldFire(const GameState&, const Ship& escort) {
    EXPECT_EQ(escort.ai_fire_trigger_latch, 0);
}

// Sets the order given to this one escort. As the rows use them, 1 is engage, 2 attack, 3 recall
// and 4 hold, with -1 for none.
void Ordered(Ship& escort, std::int16_t command) {
    escort.escort_command_code = command;
}

// The rows run from the leader's loss, through its jump, to the orders, and end with the states
// that the step leaves alone. A lost leader or a jump decides the outcome before orders are looked
// at.
TEST(ShipStepEscortTest, AnEscortOfAShipByItsLeaderAndItsOrders) {
    // Puts the leader into a given state and control mode with 150 as its secondary target. A
    // follower is expected to take over that 150 as its own secondary target, which tells it where
    // the leader is going.
    const auto leader_jumping = [](GameState& g, AiState state, AiControlMode mode) {
        Ship& leader = g.ships[kLeader];
        leader.ai_state_code = AiCode(state);
        leader.ai_control_mode = AiCode(mode);
        leader.ai_secondary_target_slot = 150;
    };
    const std::vector<EscortCase> cases = {
        {"its leader destroyed: a ship of its class's AI type",
         [](GameState& g, Ship& e) {
             // No armor left means destroyed. The class is changed as well, because the guard
             // class would give behaviour 6, which the escort already has, and the row could not
             // show that the value was taken from the class.
             g.ships[kLeader].armor = 0.0f;
             e.ship_class_id = testkit::kAiWarship;
             e.ai_state_code = S(AiState::EscortLeader);
         },
         S(AiState::Idle), kAny, kAny, [](const GameState&, const Ship& e) { ExpectIndependent(3, e); }},
        {"its leader dying", [](GameState& g, Ship&) { g.ships[kLeader].death_countdown = 30.0f; }, S(AiState::Idle),
         kAny, kAny, [](const GameState&, const Ship& e) { ExpectIndependent(6, e); }},
        {"its leader's slot free", [](GameState& g, Ship&) { g.ships[kLeader].in_use = false; }, S(AiState::Idle),
         kAny, kAny, [](const GameState&, const Ship& e) { ExpectIndependent(6, e); }},
        {"no leader", [](GameState&, Ship& e) { e.squad_leader_ship_slot = -1; }, S(AiState::Idle), kAny, kAny,
         [](const GameState&, const Ship& e) { ExpectIndependent(6, e); }},
        {"its leader steering into a jump: it follows",
         [&](GameState& g, Ship& e) {
             leader_jumping(g, AiState::Depart, AiControlMode::Jump);
             // Aims the escort at its own leader, so that the expected -1 shows the target being
             // cleared when it starts to follow.
             e.primary_target_ship_slot = kLeader;
         },
         S(AiState::FollowLeaderJump), -1, 150},
        {"its leader braking to leave",
         [&](GameState& g, Ship&) { leader_jumping(g, AiState::Depart, AiControlMode::Brake); },
         S(AiState::FollowLeaderJump), -1, 150},
        {"its leader braking otherwise: no jump",
         [&](GameState& g, Ship&) { leader_jumping(g, AiState::Hold, AiControlMode::Brake); },
         S(AiState::EscortLeader), -1, kLeader},
        {"its leader's jump timer running",
         [](GameState& g, Ship&) { g.ships[kLeader].hyperspace_jump_timer = 3.0f; }, S(AiState::FollowLeaderJump)},
        {"a class that leaves with the jump on its own",
         [&](GameState& g, Ship&) {
             leader_jumping(g, AiState::Depart, AiControlMode::Jump);
             // With this flag the escort does not follow but departs by itself: it gives up its
             // leader, still takes over the destination 150, goes straight to jump control and has
             // its jump timer at 0 instead of the -1 of other independent ships.
             g.scenario.ship_classes[testkit::kBhEscort].flags2 = 0x0040;
         },
         S(AiState::Depart), -1, 150,
         [](const GameState&, const Ship& e) {
             EXPECT_EQ(e.squad_leader_ship_slot, -1);
             EXPECT_EQ(e.ai_behavior_code, 6);
             EXPECT_EQ(e.ai_control_mode, AiCode(AiControlMode::Jump));
             EXPECT_EQ(e.hyperspace_jump_timer, 0.0f);
         }},
        {"that class flying matched to its leader follows",
         [&](GameState& g, Ship& e) {
             leader_jumping(g, AiState::Depart, AiControlMode::Jump);
             g.scenario.ship_classes[testkit::kBhEscort].flags2 = 0x0040;
             // The same flag and the same jump as in the row above; flying matched to the leader
             // is the one difference, and it keeps the escort under its leader.
             e.ai_control_mode = AiCode(AiControlMode::MatchVelocity);
         },
         S(AiState::FollowLeaderJump), -1, 150,
         [](const GameState&, const Ship& e) { EXPECT_EQ(e.squad_leader_ship_slot, kLeader); }},
        {"following a jump already: it drops its target",
         [](GameState& g, Ship& e) {
             e.ai_state_code = S(AiState::FollowLeaderJump);
             // An attacker within reach and an order to engage would normally lead to Attack.
             // Neither may pull the escort out of a jump it is already following.
             PlacePirate(g, 5, 200.0f, 0.0f, kLeader);
             e.primary_target_ship_slot = 5;
             Ordered(e, 1);
         },
         S(AiState::FollowLeaderJump), -1},
        {"no orders: it keeps with its leader",
         [](GameState&, Ship&) {}, S(AiState::EscortLeader), -1, kLeader, ExpectTimersStopped},
        {"no orders: it fires at a ship attacking its leader",
         [](GameState& g, Ship&) { PlacePirate(g, 5, 250.0f, 0.0f, kLeader); }, S(AiState::EscortLeader), 5, kLeader,
         ExpectFired},
        {"no orders: a target beyond its weapons is dropped",
         [](GameState& g, Ship& e) {
             // Well out of weapon range and not attacking the leader, so there is nothing to
             // replace it once it is dropped.
             PlacePirate(g, 5, 3000.0f, 0.0f, -1);
             e.primary_target_ship_slot = 5;
         },
         S(AiState::EscortLeader), -1, kLeader, ExpectHeldFire},
        {"no orders: never its leader",
         [](GameState&, Ship& e) { e.primary_target_ship_slot = kLeader; }, S(AiState::EscortLeader), -1, kLeader,
         ExpectHeldFire},
        {"no orders: a disabled target is dropped",
         [](GameState& g, Ship& e) {
             // The pirate still has the leader as its target, but being disabled it is neither
             // kept nor chosen again.
             PlacePirate(g, 5, 250.0f, 0.0f, kLeader).armor = 100.0f;
             e.primary_target_ship_slot = 5;
         },
         S(AiState::EscortLeader), -1, kLeader},
        {"engage: an attacker of its leader within 550 px",
         [](GameState& g, Ship& e) {
             // The 550 px are measured from the leader at the origin, not from the escort at (50,
             // 0). The pirate at 500 is inside, the one at 560 in the next row is outside, and
             // then the escort falls back to keeping station.
             PlacePirate(g, 5, 0.0f, 500.0f, kLeader);
             Ordered(e, 1);
         },
         S(AiState::Attack), 5, kAny, ExpectTimersStopped},
        {"engage: none within 550 px of its leader",
         [](GameState& g, Ship& e) {
             PlacePirate(g, 5, 0.0f, 560.0f, kLeader);
             Ordered(e, 1);
         },
         S(AiState::EscortLeader), -1, kLeader},
        {"engage: a target 639 px from its leader is kept",
         [](GameState& g, Ship& e) {
             // A chosen target has a longer leash than a new one: pirate 5 is beyond the 550 px
             // for choosing but under 640, so it is kept although pirate 6 is closer and is the
             // one attacking the leader.
             PlacePirate(g, 5, 639.0f, 0.0f, -1);
             PlacePirate(g, 6, 100.0f, 0.0f, kLeader);
             e.primary_target_ship_slot = 5;
             Ordered(e, 1);
         },
         S(AiState::Attack), 5},
        {"engage: one 640 px away is chosen again",
         [](GameState& g, Ship& e) {
             // The limit of 640 is exclusive. From the escort the distance is only 590, so this
             // row also shows that the leader's position is what counts.
             PlacePirate(g, 5, 640.0f, 0.0f, -1);
             PlacePirate(g, 6, 100.0f, 0.0f, kLeader);
             e.primary_target_ship_slot = 5;
             Ordered(e, 1);
         },
         S(AiState::Attack), 6},
        {"attack: an attacker anywhere",
         [](GameState& g, Ship& e) {
             // At 3000 px this is far outside the engage radius, which the attack order does not
             // apply. The secondary target is preset to the leader so that the expected -1 shows
             // it being cleared.
             PlacePirate(g, 5, 0.0f, 3000.0f, kLeader);
             e.ai_secondary_target_slot = kLeader;
             Ordered(e, 2);
         },
         S(AiState::Attack), 5, -1, ExpectTimersStopped},
        {"attack: a disabled target is kept",
         [](GameState& g, Ship& e) {
             // Unlike the row without orders, where a disabled ship is dropped, an attack order
             // goes on against it.
             PlacePirate(g, 5, 0.0f, 300.0f, kLeader).armor = 100.0f;
             e.primary_target_ship_slot = 5;
             Ordered(e, 2);
         },
         S(AiState::Attack), 5},
        {"attack: nobody", [](GameState&, Ship& e) { Ordered(e, 2); }, S(AiState::EscortLeader), -1, kLeader},
        {"recall: an escort keeps with its leader",
         [](GameState& g, Ship& e) {
             // Recall takes an escort off the chase but not off guard: it keeps its station and
             // still has the attacker as its primary target.
             PlacePirate(g, 5, 250.0f, 0.0f, kLeader);
             Ordered(e, 3);
         },
         S(AiState::EscortLeader), 5, kLeader},
        {"recall: a fighter returns to its carrier",
         [](GameState& g, Ship& e) {
             // Behaviour 5 is a carried fighter, and for it recall means going home. It must
             // forget its target, while the carrier becomes its secondary target.
             e.ai_behavior_code = 5;
             PlacePirate(g, 5, 250.0f, 0.0f, kLeader);
             e.primary_target_ship_slot = 5;
             Ordered(e, 3);
         },
         S(AiState::ReturnToCarrier), -1, kLeader},
        {"hold",
         [](GameState& g, Ship& e) {
             PlacePirate(g, 5, 250.0f, 0.0f, kLeader);
             e.primary_target_ship_slot = 5;
             // Both targets are preset so that the two expected -1 values show hold clearing them.
             e.ai_secondary_target_slot = kLeader;
             Ordered(e, 4);
         },
         S(AiState::Hold), -1, -1},
        {"engage, a fighter of a class that runs when a weapon is out: it returns",
         [](GameState& g, Ship& e) {
             e.ship_class_id = testkit::kBhGunboat;
             e.ai_behavior_code = 5;
             // One empty weapon is enough to send a fighter of this class home, even with an order
             // to engage and an attacker in range.
             e.weapon_banks[testkit::kAiMissile].ammo = 0;
             PlacePirate(g, 5, 0.0f, 300.0f, kLeader);
             Ordered(e, 1);
         },
         S(AiState::ReturnToCarrier), -1, kLeader},
        {"engage, an escort of that class with guns left: it engages",
         [](GameState& g, Ship& e) {
             e.ship_class_id = testkit::kBhGunboat;
             // The same empty weapon as above, but behaviour stays 6. An escort has no bay to go
             // back to, so it fights on with what is left.
             e.weapon_banks[testkit::kAiMissile].ammo = 0;
             PlacePirate(g, 5, 0.0f, 300.0f, kLeader);
             Ordered(e, 1);
         },
         S(AiState::Attack), 5},
        {"engage, an escort of that class with nothing left: it keeps with its leader",
         [](GameState& g, Ship& e) {
             e.ship_class_id = testkit::kBhGunboat;
             // Ammo and mounts are both cleared, since a mounted gun that needs no ammo would
             // still count as something to fight with.
             for (game::WeaponBank& bank : e.weapon_banks) {
                 bank.ammo = 0;
                 bank.mounted = 0;
             }
             PlacePirate(g, 5, 0.0f, 300.0f, kLeader);
             Ordered(e, 1);
         },
         S(AiState::EscortLeader), kAny, kLeader},
        {"disabled: nothing",
         [](GameState&, Ship& e) {
             // The state stays Attack although there is no target, because a disabled ship is left
             // as it is.
             e.armor = 100.0f;
             e.ai_state_code = S(AiState::Attack);
         },
         S(AiState::Attack)},
        {"assisting: nothing", [](GameState&, Ship& e) { e.ai_state_code = S(AiState::Assist); }, S(AiState::Assist)},
    };
    RunEscortCases(cases, kLeader);
}

// These escorts take their order from escort_group_commands, indexed by the escort group of their
// class. The guard class is group 0, so most rows set entry 0.
TEST(ShipStepEscortTest, ThePlayersEscortsByTheirGroupsCommand) {
    const std::vector<EscortCase> cases = {
        {"no command: it keeps with the player, of no government now",
         [](GameState& g, Ship&) { g.escort_group_commands[0] = -1; }, S(AiState::EscortLeader), -1, 0,
         [](const GameState&, const Ship& e) { EXPECT_EQ(e.government_id, -1); }},
        {"a mission's escort keeps its government",
         [](GameState&, Ship& e) { e.mission_fleet_slot = 2; }, S(AiState::EscortLeader), -1, 0,
         [](const GameState&, const Ship& e) { EXPECT_EQ(e.government_id, testkit::kAiNavy); }},
        {"its group's hold",
         [](GameState& g, Ship&) {
             g.escort_group_commands[0] = 4;
             // A different order for the neighbouring group, which must not be picked up.
             g.escort_group_commands[1] = 1;
         },
         S(AiState::Hold), -1, -1},
        {"a group above 3 obeys group 0",
         [](GameState& g, Ship&) {
             // Commands exist for groups 0 to 3, so 7 must fall back to group 0 and not be used as
             // an index.
             g.scenario.ship_classes[testkit::kBhEscort].escort_group = 7;
             g.escort_group_commands[0] = 4;
         },
         S(AiState::Hold)},
        {"a fighter obeys its own group",
         [](GameState& g, Ship& e) {
             e.ship_class_id = testkit::kAiFighter;  // escort group 1
             e.ai_behavior_code = 5;
             // Group 0 is told to hold while group 1 has no command. Ending in Hold would mean
             // that the fighter had read the wrong entry.
             g.escort_group_commands[0] = 4;
             g.escort_group_commands[1] = -1;
         },
         S(AiState::EscortLeader), -1, 0},
        {"a standing recall: an escort keeps with the player",
         [](GameState& g, Ship& e) {
             g.escort_group_commands[0] = 3;
             // The pending mark makes no difference to an escort, but it decides whether a fighter
             // returns, as the two rows below show.
             e.escort_command_pending = 1;
         },
         S(AiState::EscortLeader), -1, 0},
        {"a standing recall: a fighter that was told returns",
         [](GameState& g, Ship& e) {
             g.escort_group_commands[0] = 3;
             e.ai_behavior_code = 5;
             // A recall that stays in force sends home just the fighters marked when it was given.
             // Without the mark, as in the next row, a fighter flies with the player, so one
             // launched later is not sent straight back.
             e.escort_command_pending = 1;
         },
         S(AiState::ReturnToCarrier), -1, 0},
        {"a standing recall: a fighter that was not told keeps with the player",
         [](GameState& g, Ship& e) {
             g.escort_group_commands[0] = 3;
             e.ai_behavior_code = 5;
         },
         S(AiState::EscortLeader), -1, 0},
        {"engage: a ship hostile to the player",
         [](GameState& g, Ship&) {
             g.escort_group_commands[0] = 1;
             PlacePirate(g, 5, 300.0f, 0.0f, 0);
         },
         S(AiState::Attack), 5},
        {"no command: it does not fire for the player itself",
         [](GameState& g, Ship&) { PlacePirate(g, 5, 250.0f, 0.0f, 0); }, S(AiState::EscortLeader), 5, 0,
         ExpectHeldFire},
        {"the player jumping: it follows",
         [](GameState& g, Ship&) {
             g.player->hyperspace_jump_timer = 10.0f;
             // The player's secondary target is handed on in the same way as a ship leader's: the
             // follower ends up with 4.
             g.player->ai_secondary_target_slot = 4;
         },
         S(AiState::FollowLeaderJump), -1, 4},
        {"a class that leaves on its own still follows the player",
         [](GameState& g, Ship&) {
             g.player->hyperspace_jump_timer = 10.0f;
             // With a ship leader this flag makes the escort depart alone. Under the player it has
             // no such effect, and the escort keeps its leader.
             g.scenario.ship_classes[testkit::kBhEscort].flags2 = 0x0040;
         },
         S(AiState::FollowLeaderJump), -1, kAny,
         [](const GameState&, const Ship& e) { EXPECT_EQ(e.squad_leader_ship_slot, 0); }},
        {"refuelling the player: nothing",
         [](GameState& g, Ship& e) {
             // A hold order that must not interrupt the refuelling.
             g.escort_group_commands[0] = 4;
             e.ai_state_code = S(AiState::Refuel);
         },
         S(AiState::Refuel)},
    };
    RunEscortCases(cases, 0);
}

// A chain of two: the leader is itself an escort of the player. Its follower takes over engage and
// attack, but attack only while the leader is really attacking; other orders turn into a recall,
// so that the follower does not stay behind on hold or fight alone.
TEST(ShipStepEscortTest, AnEscortOfAPlayersEscortInheritsItsCommand) {
    struct Case {
        std::string name;
        std::int16_t leader_command;
        AiState leader_state;
        std::int16_t behaviour;
        std::int16_t state;
    };
    const std::vector<Case> cases = {
        {"engage", 1, AiState::Attack, 6, S(AiState::Attack)},
        {"attack", 2, AiState::Attack, 6, S(AiState::Attack)},
        {"attack, but the leader keeps with the player: recall", 2, AiState::EscortLeader, 5,
         S(AiState::ReturnToCarrier)},
        {"hold: recall", 4, AiState::Attack, 5, S(AiState::ReturnToCarrier)},
        {"none: recall, which an escort takes as keeping with its leader", 0, AiState::Attack, 6,
         S(AiState::EscortLeader)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto game = testkit::MakeBehaviorGame();
        Ship& leader = PlaceAiShip(*game, kLeader, testkit::kAiWarship, -1, 0.0f, 0.0f);
        leader.ai_behavior_code = 6;
        leader.squad_leader_ship_slot = 0;
        leader.escort_command_code = c.leader_command;
        leader.ai_state_code = AiCode(c.leader_state);
        Ship& escort = PlaceAiShip(*game, kEscort, testkit::kAiFighter, -1, 50.0f, 0.0f);
        // The behaviour decides how a recall shows: 5, a fighter, returns to its carrier, while 6,
        // an escort, keeps station with its leader.
        escort.ai_behavior_code = c.behaviour;
        escort.squad_leader_ship_slot = kLeader;
        escort.escort_command_code = 4;  // its own is not asked
        // Within 550 px of the leader at the origin, so the engage row has somebody to attack.
        PlacePirate(*game, 5, 300.0f, 0.0f, kLeader);
        game::Ship_StepEscort(*game, escort, 0);
        EXPECT_EQ(escort.ai_state_code, c.state);
    }
}

// Variants 0 and 1 are kept without a draw; other values, such as 5 or -1, are replaced by a drawn
// 0 or 1.
TEST(ShipStepEscortTest, APlayersEscortOfNoVariantDrawsOne) {
    for (const std::int16_t variant : {0, 1, 5, -1}) {
        SCOPED_TRACE(variant);
        const auto game = testkit::MakeBehaviorGame();
        Ship& escort = PlaceAiShip(*game, kEscort, testkit::kBhEscort, testkit::kAiNavy, 50.0f, 0.0f);
        escort.ai_behavior_code = 6;
        escort.squad_leader_ship_slot = 0;
        escort.government_variant = variant;
        // Seeded like a new game, so it runs in step with the game's own generator as long as both
        // make the same number of draws.
        std::mt19937 reference{game::kGameRandomSeed};
        const bool drawn = variant != 0 && variant != 1;
        // The top bit of a 32-bit draw, so the result is 0 or 1. The generator moves on only if a
        // draw is due.
        const auto expected = drawn ? static_cast<std::int16_t>(reference() >> 31) : variant;
        game::Ship_StepEscort(*game, escort, 0);
        EXPECT_EQ(escort.government_variant, expected);
        // Comparing the next draws shows that the step used exactly one draw, or none when the
        // variant was kept. An extra draw anywhere would shift later random results.
        EXPECT_EQ(game->random(), reference());
    }
}

// The lowest score wins. It is the squared distance from the escort, plus the squared distance
// from the leader when a radius is given, divided for ships of another escort group. With pirates
// at 400 and 300, the scores are 300² = 90000 and 200² = 40000, so slot 6 is chosen.
TEST(EscortFindTargetForLeaderTest, ScoresByDistanceRadiusAndEscortGroups) {
    struct Case {
        std::string name;
        std::function<void(GameState&, Ship& escort)> set_up;
        // A radius of 0 means no limit, and also leaves the distance to the leader out of the
        // score.
        int radius;
        int chosen;
    };
    // The escort (group 0) at (0, 100), its navy leader at the origin.
    const std::vector<Case> cases = {
        {"the nearer of two attackers",
         [](GameState& g, Ship&) {
             PlacePirate(g, 5, 0.0f, 400.0f, kLeader);
             PlacePirate(g, 6, 0.0f, 300.0f, kLeader);
         },
         0, 6},
        {"equal scores: the lower slot",
         [](GameState& g, Ship&) {
             // Placed in descending slot order on purpose, with both pirates 300 px away. Slot 5
             // must win by its number and not because it was placed first.
             PlacePirate(g, 6, 300.0f, 100.0f, kLeader);
             PlacePirate(g, 5, -300.0f, 100.0f, kLeader);
         },
         0, 5},
        {"ships that do not threaten the leader do not count",
         [](GameState& g, Ship&) { PlacePirate(g, 5, 0.0f, 200.0f, -1); }, 0, -1},
        {"nor do its squad, itself or a cloaked attacker",
         [](GameState& g, Ship&) {
             // One pirate is in the leader's own squad and the other is cloaked, so both are
             // passed over although each has the leader as its target.
             PlacePirate(g, 5, 0.0f, 200.0f, kLeader).squad_leader_ship_slot = kLeader;
             PlacePirate(g, 6, 0.0f, 250.0f, kLeader).cloak_level = 32.0f;
         },
         0, -1},
        {"nor a ship that leads itself",
         [](GameState& g, Ship&) { PlacePirate(g, 5, 0.0f, 200.0f, kLeader).squad_leader_ship_slot = 5; }, 0, -1},
        {"a disabled attacker is no threat",
         [](GameState& g, Ship&) {
             Ship& disabled = PlacePirate(g, 5, 0.0f, 200.0f, kLeader);
             disabled.armor = 100.0f;
             // Even an order to attack does not make a disabled ship a threat, so the choice falls
             // on the healthy pirate 800 px away.
             disabled.escort_command_code = 2;
             PlacePirate(g, 6, 0.0f, 900.0f, kLeader);
         },
         0, 6},
        {"beyond the radius from the leader",
         [](GameState& g, Ship&) { PlacePirate(g, 5, 0.0f, 551.0f, kLeader); }, 550, -1},
        {"within the radius the distance to the leader counts too",
         [](GameState& g, Ship&) {
             // 5: 50 from the escort, 150 from the leader: 2500 + 22500; 6: 140 from the escort,
             // 40 from the leader: 19600 + 1600.
             PlacePirate(g, 5, 0.0f, 150.0f, kLeader);
             // The sums are 25000 for slot 5 and 21200 for slot 6, so the ship closer to the
             // leader wins although it is farther from the escort.
             PlacePirate(g, 6, 0.0f, -40.0f, kLeader);
         },
         550, 6},
        {"without radius the same two by distance alone",
         [](GameState& g, Ship&) {
             PlacePirate(g, 5, 0.0f, 150.0f, kLeader);
             // Now just 2500 against 19600, which turns the choice round.
             PlacePirate(g, 6, 0.0f, -40.0f, kLeader);
         },
         0, 5},
        {"a ship of another escort group counts half",
         [](GameState& g, Ship&) {
             PlacePirate(g, 5, 0.0f, 200.0f, kLeader);                                    // 10000
             // 19600 / 2 = 9800 is slightly below 10000, so halving is what lets the farther ship
             // win.
             PlacePirate(g, 6, 0.0f, 240.0f, kLeader).ship_class_id = testkit::kAiFighter;  // 19600 / 2
         },
         0, 6},
        {"a group-2 escort counts a group-0 ship a quarter",
         [](GameState& g, Ship& e) {
             e.ship_class_id = testkit::kBhGunboat;
             // Moves the class of pirate 5 into the escort's group so that its score stays
             // undivided at 10000. The group-0 ship scores 32400 / 4 = 8100; halving alone would
             // give 16200 and lose.
             g.scenario.ship_classes[testkit::kAiWarship].escort_group = 2;
             PlacePirate(g, 5, 0.0f, 200.0f, kLeader);                                     // 10000
             PlacePirate(g, 6, 0.0f, 280.0f, kLeader).ship_class_id = testkit::kBhEscort;  // 32400 / 4
         },
         0, 6},
        {"a score below 1 counts 1, so the lower slot wins a tie with 1",
         [](GameState& g, Ship&) {
             // Exactly at the escort's position, so its distance is 0. Raised to 1, it ties with
             // the pirate one pixel away, and the lower slot wins.
             PlacePirate(g, 6, 0.0f, 100.0f, kLeader);
             PlacePirate(g, 5, 1.0f, 100.0f, kLeader);
         },
         0, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto game = testkit::MakeBehaviorGame();
        PlaceAiShip(*game, kLeader, testkit::kAiWarship, testkit::kAiNavy, 0.0f, 0.0f).ai_behavior_code = 3;
        Ship& escort = PlaceAiShip(*game, kEscort, testkit::kBhEscort, testkit::kAiNavy, 0.0f, 100.0f);
        escort.ai_behavior_code = 6;
        escort.squad_leader_ship_slot = kLeader;
        c.set_up(*game, escort);
        EXPECT_EQ(game::Escort_FindTargetForLeader(*game, escort, c.radius), c.chosen);
    }
}

// Being hostile to somebody else is not enough: the pirate 50 px away hunts the trader in slot 7,
// so the one 300 px away that attacks the player is chosen.
TEST(EscortFindTargetForLeaderTest, ThePlayersEscortTakesShipsHostileToThePlayer) {
    const auto game = testkit::MakeBehaviorGame();
    Ship& escort = PlaceAiShip(*game, kEscort, testkit::kBhEscort, -1, 0.0f, 100.0f);
    escort.squad_leader_ship_slot = 0;
    PlacePirate(*game, 5, 0.0f, 150.0f, 7);  // near, but after another ship
    PlaceAiShip(*game, 7, testkit::kAiTrader, testkit::kAiNavy, 0.0f, 900.0f);
    PlacePirate(*game, 6, 0.0f, 400.0f, 0);
    EXPECT_EQ(game::Escort_FindTargetForLeader(*game, escort, 0), 6);
    // The same ships again with the leader removed. The function must return -1 and not use -1 as
    // a slot.
    escort.squad_leader_ship_slot = -1;
    EXPECT_EQ(game::Escort_FindTargetForLeader(*game, escort, 0), -1) << "no leader, no enemies";
}

// The random threat's draws: the top six bits of raw draws until a slot of `candidates`.
int ReplayThreat(std::mt19937& reference, const std::set<int>& candidates) {
    // Repeats the game's rejection sampling: six bits give a slot from 0 to 63, and slots that are
    // not candidates cost a draw and are tried again. With an empty set this would never end, so
    // the caller must not pass one.
    for (;;) {
        const int slot = static_cast<int>(reference() >> 26);
        if (candidates.count(slot) != 0) {
            return slot;
        }
    }
}

// The expected slot is found by replaying the same seed, so the test fixes both which ships are
// candidates and how many draws are used to pick one.
TEST(ShipTargetRandomLeaderThreatTest, DrawsAThreatToTheLeader) {
    struct Case {
        std::string name;
        std::int16_t leader;
        std::function<void(GameState&)> set_up;
        std::set<int> candidates;
    };
    const std::vector<Case> cases = {
        {"attackers of a ship leader", kLeader,
         [](GameState& g) {
             PlacePirate(g, 5, 0.0f, 500.0f, kLeader);
             PlacePirate(g, 9, 0.0f, -500.0f, kLeader);
             PlacePirate(g, 11, 0.0f, -800.0f, 4);                                      // another ship's
             PlacePirate(g, 12, 0.0f, 800.0f, kLeader).armor = 100.0f;                  // disabled
             PlacePirate(g, 13, 0.0f, 900.0f, kLeader).current_system_id = 9;           // elsewhere
         },
         {5, 9}},
        {"one attacker", kLeader, [](GameState& g) { PlacePirate(g, 40, 0.0f, 500.0f, kLeader); }, {40}},
        {"the player, when the leader is hostile to it", kLeader,
         [](GameState& g) {
             // Attacking the player makes the leader its enemy, so the player in slot 0 becomes a
             // threat to the leader alongside the pirate.
             g.ships[kLeader].ai_state_code = S(AiState::Attack);
             g.ships[kLeader].primary_target_ship_slot = 0;
             PlacePirate(g, 5, 0.0f, 500.0f, kLeader);
         },
         {0, 5}},
        {"ships hostile to the player as leader", 0,
         [](GameState& g) {
             PlacePirate(g, 6, 0.0f, 500.0f, 0);
             PlacePirate(g, 8, 0.0f, 500.0f, kLeader);  // attacks another ship
         },
         {6}},
        {"nobody", kLeader, [](GameState&) {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Several seeds, so that the replay goes through different runs of rejected slots and does
        // not depend on one lucky first draw.
        for (const std::uint32_t seed : {1u, 42u, 99u}) {
            const auto game = testkit::MakeBehaviorGame();
            PlaceAiShip(*game, kLeader, testkit::kAiWarship, testkit::kAiNavy, 0.0f, 0.0f).ai_behavior_code = 3;
            Ship& escort = PlaceAiShip(*game, kEscort, testkit::kBhEscort, testkit::kAiNavy, 50.0f, 0.0f);
            escort.squad_leader_ship_slot = c.leader;
            escort.ai_state_code = S(AiState::EscortLeader);
            escort.ai_secondary_target_slot = c.leader;
            // A leftover target that is in none of the candidate sets. It must be replaced in
            // every case, by the threat or by -1.
            escort.primary_target_ship_slot = 30;
            c.set_up(*game);
            game->random.seed(seed);
            std::mt19937 reference{seed};
            // With no candidates nothing may be drawn, and the comparison of the generators below
            // then expects the game's to be untouched.
            const int expected = c.candidates.empty() ? -1 : ReplayThreat(reference, c.candidates);

            EXPECT_EQ(game::Ship_TargetRandomLeaderThreat(*game, escort), expected);
            EXPECT_EQ(escort.primary_target_ship_slot, expected);
            EXPECT_EQ(game->random(), reference());
            if (expected != -1) {
                EXPECT_EQ(escort.ai_state_code, S(AiState::Attack));
                EXPECT_EQ(escort.ai_secondary_target_slot, -1);
            } else {
                // Without a threat the old target is still cleared, but the escort goes on keeping
                // station with its leader.
                EXPECT_EQ(escort.ai_state_code, S(AiState::EscortLeader));
                EXPECT_EQ(escort.ai_secondary_target_slot, c.leader);
            }
        }
    }
}

// The conditions are checked before the draw, so an escort that may not speak uses no random
// number. The rows close one condition at a time.
TEST(EscortMaybeQueueChatterTest, OneChanceInThreeAfterItsGates) {
    struct Case {
        std::string name;
        std::function<void(GameState&, Ship&)> set_up;
        // Whether the conditions let the escort draw, not whether it then speaks.
        bool draws;
    };
    const std::vector<Case> cases = {
        {"a fighting escort of the player", [](GameState&, Ship&) {}, true},
        {"group 1", [](GameState& g, Ship&) { g.scenario.ship_classes[testkit::kBhEscort].escort_group = 1; }, true},
        {"group 2", [](GameState& g, Ship&) { g.scenario.ship_classes[testkit::kBhEscort].escort_group = 2; }, false},
        {"a silent class", [](GameState& g, Ship&) { g.scenario.ship_classes[testkit::kBhEscort].flags2 = 0x0010; },
         false},
        {"a request waiting", [](GameState& g, Ship&) { g.chatter_request = {1, 2, 0}; }, false},
        {"a line playing", [](GameState& g, Ship&) { g.chatter_sound.emplace(); }, false},
        {"no target", [](GameState&, Ship& e) { e.primary_target_ship_slot = -1; }, false},
        {"an escort of another ship", [](GameState&, Ship& e) { e.squad_leader_ship_slot = 4; }, false},
    };
    // Counts the lines actually queued, because the checks in the loop would also pass if no seed
    // ever led to one.
    int queued = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (std::uint32_t seed = 1; seed <= 6; ++seed) {
            const auto game = testkit::MakeBehaviorGame();
            // Placed without a government, while the queued request is expected to hold kAiNavy;
            // that value is therefore not the ship's own government.
            Ship& escort = PlaceAiShip(*game, kEscort, testkit::kBhEscort, -1, 50.0f, 0.0f);
            escort.squad_leader_ship_slot = 0;
            escort.government_variant = 1;
            PlacePirate(*game, 5, 300.0f, 0.0f, 0);
            escort.primary_target_ship_slot = 5;
            c.set_up(*game, escort);
            // Taken after `set_up`, because one row fills in a waiting request, and "unchanged"
            // then means that this request survives.
            const auto request_before = game->chatter_request;
            game->random.seed(seed);
            std::mt19937 reference{seed};
            // The order of the two operands matters: with `draws` false the reference generator is
            // not advanced, just as the game's must not be. One of the three values 0 to 2 lets
            // the escort speak.
            const bool speaks = c.draws && game::Random_UniformInRange(reference, 0, 2) == 0;

            game::Escort_MaybeQueueChatter(*game, escort);
            // Checked whether it speaks or not, since a draw that ends in silence has been used
            // all the same.
            EXPECT_EQ(game->random(), reference());
            if (speaks) {
                ++queued;
                EXPECT_EQ(game->chatter_request, (std::array<std::int16_t, 3>{1, testkit::kAiNavy, 1}));
            } else {
                EXPECT_EQ(game->chatter_request, request_before);
            }
        }
    }
    EXPECT_GT(queued, 0) << "the seeds reach a line";
}

}  // namespace
