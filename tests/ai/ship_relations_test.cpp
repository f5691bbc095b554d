// The AI's questions about two ships or a ship's goal: the goal predicates, hostility between ships,
// the cloak rules, who threatens whom, the cloak switch, the effective maxima and rates, and the
// small goal setters.
#include <gtest/gtest.h>

#include <array>
#include <utility>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ai/ai_codes.hpp"
#include "ai/ai_goals.hpp"
#include "ai/ship_queries.hpp"
#include "flight/targeting_queries.hpp"
#include "scenario/game_state.hpp"
#include "support/scenario/tables_builder.hpp"

namespace {

using game::GameState;
using game::Ship;

// These constants are zero-based table indexes, and they are also what ship_class_id and
// government_id hold. The tables themselves are built under index plus 128, so kCloakClass is
// built as 129 and stored on a ship as 1.
constexpr std::int16_t kPlainClass = 0;   // 300 armour, 300 shield
constexpr std::int16_t kCloakClass = 1;   // carries one cloaking device, cloaks during jumps
constexpr std::int16_t kFighterClass = 2;  // shield 100, recharges and regenerates from its outfits
constexpr std::int16_t kTraders = 0;
constexpr std::int16_t kMilitia = 1;   // allied with the traders
constexpr std::int16_t kPirates = 2;   // hostile to all, allied with the militia
constexpr std::int16_t kDerelicts = 3;  // ignores crimes: never hostile in the relation rules
constexpr std::int16_t kPersonality = 0;  // factor 1.5
// Outfits use the same numbering, and the order of the two cloaks matters: the draining one at
// index 1 comes after the plain one at index 0, which the cases about the player's last device
// depend on.
constexpr std::int16_t kCloakOutfit = 0;
constexpr std::int16_t kDrainingCloakOutfit = 1;  // fuel drain 0x0010
constexpr std::int16_t kRegenOutfit = 2;

// Builds a new scenario and game at every call. Several cases edit the outfit, class or government
// tables through the game, so sharing one instance between cases would let one case's edits decide
// the next one's result. The caller owns the game, and references to ships stay usable only as
// long as it lives.
std::unique_ptr<GameState> MakeGame() {
    testkit::TablesBuilder tables;
    auto& plain = tables.Ship(128 + kPlainClass, "Plain");
    plain.max_armor = 300;
    plain.max_shield = 300;
    plain.max_fuel = 300;
    auto& cloak = tables.Ship(128 + kCloakClass, "Shade");
    cloak.max_armor = 300;
    // This bit marks a class that may cloak while jumping. It matters for the player, who is
    // refused in the plain class and allowed in this one with the same device held.
    cloak.flags2 = 0x0400;
    // The id in this array carries the 128 base, unlike ship_class_id, and the count sits at the
    // same position in the parallel array. An id whose count is 0 contributes nothing.
    cloak.default_outfit_ids[0] = 128 + kCloakOutfit;
    cloak.default_outfit_counts[0] = 1;
    auto& fighter = tables.Ship(128 + kFighterClass, "Dart");
    fighter.max_shield = 100;
    fighter.max_armor = 50;
    fighter.max_fuel = 80;
    // The small numbers of this class are chosen so that each factor shows up in the expected
    // results: shield 100 becomes 100 * 1.5 * 1.333 = 199.95, and armour 50 becomes 50 * 1.5 *
    // 1.333 = 99.975.
    fighter.shield_recharge = 0.01f;
    fighter.armor_recharge = 0.02f;
    // Counted in steps per unit of fuel, so the rate is the reciprocal: 4 gives 0.25 per step, and
    // 0 means no regeneration from the class.
    fighter.fuel_regen = 4;
    // Entry 3 is used while 0 to 2 are not set here, so a sum that reads just the first entry, or
    // stops at the first unset one, would miss these two outfits.
    fighter.default_outfit_ids[3] = 128 + kRegenOutfit;
    fighter.default_outfit_counts[3] = 2;

    auto& device = tables.Outfit(128 + kCloakOutfit, "Veil");
    // Kind 17 is what makes an outfit a cloaking device; the value beside it is a set of bits that
    // say what the device costs. A ship without an outfit of this kind cannot activate a cloak.
    device.effect_kind_1 = 17;
    device.effect_value_1 = 0x0004;  // drops the shields
    auto& draining = tables.Outfit(128 + kDrainingCloakOutfit, "Old Veil");
    draining.effect_kind_1 = 17;
    draining.effect_value_1 = 0x0010;
    auto& regen = tables.Outfit(128 + kRegenOutfit, "Cells");
    regen.effect_kind_1 = 18;  // fuel regeneration, steps per unit
    regen.effect_value_1 = 8;
    regen.effect_kind_2 = 5;  // shield recharge
    // Recharge values are in thousandths per outfit, so two of these add 0.006 to the class rate
    // of 0.01.
    regen.effect_value_2 = 3;
    regen.effect_kind_3 = 29;  // armour recharge
    // A negative value pulls the rate down. Two outfits of -100 thousandths take 0.2 off a class
    // rate of 0.02, which would go below zero without the lower limit.
    regen.effect_value_3 = -100;

    tables.Government(128 + kTraders, "Traders").class_ids[0] = 10;
    auto& militia = tables.Government(128 + kMilitia, "Militia");
    militia.class_ids[0] = 20;
    // Alliances name class ids, not government indexes: 10 is the value the traders carry in
    // class_ids, so this line is what allies the militia with them.
    militia.ally_ids[0] = 10;
    auto& pirates = tables.Government(128 + kPirates, "Pirates");
    pirates.class_ids[0] = 30;
    pirates.ally_ids[0] = 20;
    // The bit for being hostile to all. It is read from the second ship's government, which makes
    // hostility depend on the order of the two ships.
    pirates.flags_primary = 0x0001;
    auto& derelicts = tables.Government(128 + kDerelicts, "Derelicts");
    derelicts.class_ids[0] = 40;
    derelicts.flags_primary = 0x0800;
    tables.Personality(128 + kPersonality, "Ace").factor_40 = 1.5f;

    auto game = std::make_unique<GameState>();
    game->scenario = tables.Take();
    // The player lives in ship slot 0, so a target or squad leader of 0 in the tests below means
    // the player. Only a few fields are filled in; the shield is left alone, and a test that
    // depends on it sets it first.
    Ship& player = *game->player;
    player.in_use = true;
    player.ship_class_id = kPlainClass;
    player.armor = 300.0f;
    player.fuel_points = 100.0f;
    return game;
}

// A healthy ship of the plain class in `slot`.
Ship& Place(GameState& game, std::int16_t slot, std::int16_t government = kTraders) {
    // The returned reference points into the game's own slot table, so a test can go on editing
    // the ship after later calls for other slots. Calling it again for the same slot wipes what
    // the test had set there.
    Ship& ship = game.ships[static_cast<std::size_t>(slot)];
    // The whole slot is reset before it is filled in, so nothing from an earlier use survives. The
    // launch test relies on this when it places slot 6 anew in each round.
    ship = Ship{};
    ship.in_use = true;
    // A ship's identity is this number, not its address: targets and squad leaders are compared
    // with it, and two ships carrying the same number count as one ship.
    ship.ship_instance_id = slot;
    ship.ship_class_id = kPlainClass;
    ship.government_id = government;
    // Full armour for the plain class keeps the ship from counting as disabled. Cases that need a
    // disabled ship set the armour to 1 out of 300.
    ship.armor = 300.0f;
    ship.shield = 300.0f;
    ship.fuel_points = 100.0f;
    ship.death_countdown = 0.0f;
    return ship;
}

// Walks goals 0 to 22 and writes the expected sets out by hand, so a goal that moves from one
// group to another shows up under its own number in the trace.
TEST(AiGoalPredicatesTest, BusyAndPassiveOverEveryGoal) {
    for (std::int16_t state = 0; state <= 22; ++state) {
        SCOPED_TRACE(state);
        Ship ship;
        ship.ai_state_code = state;
        // Goal 7 is in both groups: it is not busy, yet it is passive. Neither property can be
        // derived from the other, so a caller has to ask for the one it means.
        const bool idle_like = state == 0 || state == 1 || state == 2 || state == 7 || state == 20;
        EXPECT_EQ(ship.IsBusy(), !idle_like);
        const bool passive = state == 5 || state == 7 || state == 9 || state == 10 || state == 11 ||
                             state == 12 || state == 15;
        EXPECT_EQ(game::AiState_IsPassive(state, false), passive);
        // The second argument adds goal 18 to the passive ones and changes nothing else. Threat
        // questions treat 18 as harmless, while the question whether a hostile targets a ship
        // counts it.
        EXPECT_EQ(game::AiState_IsPassive(state, true), passive || state == 18);
        EXPECT_EQ(ship.IsAttackGoal(), state == 4);
        EXPECT_EQ(ship.IsInHyperspaceTransit(), state == 8);
    }
}

// Attacking and engaging are separate questions. Attacking needs goal 4 and this ship as the
// target; engaging needs goal 4 with control mode 15, or goal 13. Mode 15 under another goal, such
// as 10, is neither.
TEST(AiGoalPredicatesTest, AttackingEngagingAndReturning) {
    Ship other;
    // The target slot of each case is compared with this number, so target 9 means the other ship
    // and target 8 means some third ship.
    other.ship_instance_id = 9;
    struct Case {
        const char* name;
        std::int16_t target, state, mode, behaviour;
        bool attacking, engaging, returning;
    };
    const std::vector<Case> cases = {
        {"attacks it", 9, 4, 6, 3, true, false, false},
        {"attacks it matching its position", 9, 4, 15, 3, true, true, false},
        {"boards it", 9, 13, 0, 3, false, true, false},
        {"boards another", 8, 13, 0, 3, false, false, false},
        {"matches position while escorting", 9, 10, 15, 3, false, false, false},
        {"a fighter going home", -1, 5, 8, 5, false, false, true},
        {"a warship on that goal", -1, 5, 8, 3, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ship ship;
        ship.primary_target_ship_slot = c.target;
        ship.ai_state_code = c.state;
        ship.ai_control_mode = c.mode;
        // Goal 5 alone does not make a ship a returning one; behaviour 5, the carried fighter, is
        // needed too. The same goal and mode with behaviour 3 gives false.
        ship.ai_behavior_code = c.behaviour;
        EXPECT_EQ(ship.IsAttackingShip(other), c.attacking);
        EXPECT_EQ(ship.IsEngagingShip(other), c.engaging);
        EXPECT_EQ(ship.IsReturningToCarrier(), c.returning);
    }
}

// The question is directional. Derelicts are hostile towards pirates because the pirates carry the
// hostile-to-all bit, but with the ships swapped the answer is no. Callers must therefore keep the
// order of the arguments.
TEST(ShipIsHostileToShipTest, GovernmentsFlagsAlliesAndTheAllSeeing) {
    struct Case {
        const char* name;
        std::int16_t a_government, b_government;
        std::function<void(Ship& a, Ship& b)> adjust;
        bool hostile;
    };
    // For cases that the two governments decide alone.
    const auto none = [](Ship&, Ship&) {};
    const std::vector<Case> cases = {
        {"traders and pirates", kTraders, kPirates, none, true},
        {"pirates and traders", kPirates, kTraders, none, true},
        {"two pirates: one government", kPirates, kPirates, none, false},
        {"a without a government", -1, kPirates, none, false},
        {"b without a government", kPirates, -1, none, false},
        {"allies", kTraders, kMilitia, none, false},
        {"pirates allied with the militia", kMilitia, kPirates, none, false},
        // Only b's hostile-to-all flag counts, even where the relations see no hostility.
        {"derelicts towards pirates", kDerelicts, kPirates, none, true},
        {"pirates towards derelicts", kPirates, kDerelicts, none, false},
        {"b is the all-seeing", kTraders, kPirates, [](Ship&, Ship& b) { b.pers_def_slot = 1023; }, false},
        {"a is the all-seeing", kTraders, kPirates, [](Ship& a, Ship&) { a.pers_def_slot = 1023; }, true},
        {"b not in use", kTraders, kPirates, [](Ship&, Ship& b) { b.in_use = false; }, false},
        {"one slot", kTraders, kPirates, [](Ship& a, Ship& b) { b.ship_instance_id = a.ship_instance_id; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto game = MakeGame();
        Ship& a = Place(*game, 4, c.a_government);
        Ship& b = Place(*game, 5, c.b_government);
        // The adjustment runs after both ships are placed, because placing resets a ship and would
        // wipe it.
        c.adjust(a, b);
        EXPECT_EQ(game::Ship_IsHostileToShip(*game, a, b), c.hostile);
    }
}

// The goal of the target is checked first, then the observer's means of seeing it. A target on
// goal 21 stays hidden even from personality 1023, who otherwise sees through a cloak.
TEST(ShipCloakRulesTest, LaunchLeadersDevicesAndScanners) {
    struct Case {
        const char* name;
        std::function<void(Ship& target, Ship& observer)> adjust;
        bool visible;
    };
    const std::vector<Case> cases = {
        {"uncloaked", [](Ship& t, Ship&) { t.cloak_level = 0.0f; }, true},
        {"cloaked", [](Ship&, Ship&) {}, false},
        {"cloaked, seen by the all-seeing", [](Ship&, Ship& o) { o.pers_def_slot = 1023; }, true},
        {"taking off, even for the all-seeing",
         [](Ship& t, Ship& o) {
             // Goal 21 is the one that launching from a stellar sets.
             t.ai_state_code = 21;
             o.pers_def_slot = 1023;
         },
         false},
        {"its squad leader, with a device of its own",
         [](Ship&, Ship& o) {
             // Slot 4 is the target, so the target leads the observer. Being in its squad is not
             // enough: the observer's class must also carry a device, and a device without the
             // squad link does not help either.
             o.squad_leader_ship_slot = 4;
             o.ship_class_id = kCloakClass;
         },
         true},
        {"its squad leader, without a device", [](Ship&, Ship& o) { o.squad_leader_ship_slot = 4; }, false},
        {"a stranger, with a device", [](Ship&, Ship& o) { o.ship_class_id = kCloakClass; }, false},
        {"scanner, 200 px on both axes",
         [](Ship& t, Ship& o) {
             // The scanner's reach is tested on each axis by itself, so it is a square and not a
             // circle. At 200 px on both axes the target is about 283 px away and still seen,
             // while 201 px on one axis alone hides it.
             o.cloak_scanner_cache[0] = 1;
             t.pos_x = 200.0f;
             t.pos_y = -200.0f;
         },
         true},
        {"scanner, 201 px across",
         [](Ship& t, Ship& o) {
             o.cloak_scanner_cache[0] = 1;
             t.pos_x = -201.0f;
         },
         false},
        {"scanner, 201 px down",
         [](Ship& t, Ship& o) {
             o.cloak_scanner_cache[0] = 1;
             t.pos_y = 201.0f;
         },
         false},
        {"no nearby scanner answer",
         [](Ship& t, Ship& o) {
             // The first cache entry is the one that grants sight of a nearby ship. With only the
             // second one set, a target 10 px away stays hidden.
             o.cloak_scanner_cache = {0, 1};
             t.pos_x = 10.0f;
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto game = MakeGame();
        Ship& target = Place(*game, 4);
        // Level 32 is the fully cloaked state, the level at which starting the cloak again changes
        // nothing. It is set before the adjustment so that the uncloaked case can put it back to
        // 0.
        target.cloak_level = 32.0f;
        Ship& observer = Place(*game, 5);
        c.adjust(target, observer);
        EXPECT_EQ(game::Ship_CanEngageUnderCloakRules(*game, target, observer), c.visible);
    }
}

// The base case is a pirate in slot 4 attacking the player, and each case changes one thing about
// it. What counts is the target together with a goal that is not passive: an idle ship with the
// player as its target is still a threat.
TEST(ShipThreatTest, ThreatsToThePlayer) {
    struct Case {
        const char* name;
        std::function<void(GameState&, Ship&)> adjust;
        bool threat;
    };
    const std::vector<Case> cases = {
        {"attacks the player", [](GameState&, Ship&) {}, true},
        {"idle with the player as target", [](GameState&, Ship& s) { s.ai_state_code = 0; }, true},
        {"escorting", [](GameState&, Ship& s) { s.ai_state_code = 10; }, false},
        {"bombarding", [](GameState&, Ship& s) { s.ai_state_code = 18; }, false},
        {"attacks the player's escort", [](GameState&, Ship& s) { s.primary_target_ship_slot = 6; }, true},
        {"attacks a stranger", [](GameState&, Ship& s) { s.primary_target_ship_slot = 7; }, false},
        {"no target", [](GameState&, Ship& s) { s.primary_target_ship_slot = -1; }, false},
        {"target beyond the slots", [](GameState&, Ship& s) { s.primary_target_ship_slot = 64; }, false},
        {"manoeuvring", [](GameState&, Ship& s) { s.ai_maneuver_timer = 1.0f; }, false},
        {"disabled", [](GameState&, Ship& s) { s.armor = 1.0f; }, false},
        {"not in use", [](GameState&, Ship& s) { s.in_use = false; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto game = MakeGame();
        // Slot 6 becomes the player's escort and slot 7 a ship with no tie to the player.
        // Attacking the first counts as threatening the player, attacking the second does not.
        Place(*game, 6).squad_leader_ship_slot = 0;
        Place(*game, 7);
        Ship& ship = Place(*game, 4, kPirates);
        ship.primary_target_ship_slot = 0;
        ship.ai_state_code = 4;
        // One of the cases sets the target to 64, one past the last slot 63. The answer has to be
        // a plain no, without the ship table being read at that index.
        c.adjust(*game, ship);
        EXPECT_EQ(game::Ship_IsThreatToPlayer(*game, ship), c.threat);
        // The system-wide question gives the same answer because slot 4 is the only candidate: the
        // ships in slots 6 and 7 are given no goal or target of their own.
        EXPECT_EQ(game::System_AnyShipThreatensPlayer(*game), c.threat);
        // With the player as the second ship the question turns round.
        EXPECT_EQ(game::Ship_IsThreatToShip(*game, ship, *game->player), c.threat);
    }
}

// Here the first ship is the one asked for and the second is the possible threat. Attacking the
// first ship's follower counts like attacking the ship itself, but a ship that follows the first
// is no threat to it, even with it as its target.
TEST(ShipThreatTest, ThreatsBetweenShips) {
    struct Case {
        const char* name;
        std::function<void(GameState&, Ship& b)> adjust;
        bool threat;
    };
    const std::vector<Case> cases = {
        {"b attacks a", [](GameState&, Ship&) {}, true},
        {"b attacks a's follower", [](GameState&, Ship& b) { b.primary_target_ship_slot = 8; }, true},
        {"b attacks a stranger", [](GameState&, Ship& b) { b.primary_target_ship_slot = 9; }, false},
        {"b follows a", [](GameState&, Ship& b) { b.squad_leader_ship_slot = 4; }, false},
        {"b escorts its leader", [](GameState&, Ship& b) { b.ai_state_code = 10; }, false},
        {"b is disabled", [](GameState&, Ship& b) { b.armor = 1.0f; }, false},
        {"b is not in use", [](GameState&, Ship& b) { b.in_use = false; }, false},
        {"a's follower is gone",
         [](GameState& g, Ship& b) {
             b.primary_target_ship_slot = 8;
             // The follower's squad link stays in the slot after it is freed, so the in-use flag
             // has to be checked as well. Otherwise a leftover target of 8 would still make b a
             // threat.
             g.ships[8].in_use = false;
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto game = MakeGame();
        Ship& a = Place(*game, 4);
        // Slot 8 follows a, slot 9 follows nobody here; they differ only in that link.
        Place(*game, 8).squad_leader_ship_slot = 4;
        Place(*game, 9);
        Ship& b = Place(*game, 5, kPirates);
        b.primary_target_ship_slot = 4;
        b.ai_state_code = 4;
        c.adjust(*game, b);
        EXPECT_EQ(game::Ship_IsThreatToShip(*game, a, b), c.threat);
    }
}

TEST(ShipThreatTest, TheRankPrivilegeKeepsAGovernmentFromThreateningThePlayer) {
    const auto game = MakeGame();
    Ship& ship = Place(*game, 4, kPirates);
    ship.primary_target_ship_slot = 0;
    ship.ai_state_code = 4;
    EXPECT_TRUE(game::Ship_IsThreatToShip(*game, ship, *game->player));
    // The flag belongs to the government and is changed in the running game, so the same ship with
    // the same goal gives the opposite answer before and after this line.
    game->scenario.governments[kPirates].rank_no_auto_attack = true;
    EXPECT_FALSE(game::Ship_IsThreatToShip(*game, ship, *game->player));
    EXPECT_TRUE(game::Ship_IsThreatToPlayer(*game, ship));  // the plain threat ignores ranks
}

TEST(ShipSidesTest, FleetAssistanceTargetsAndSharedEnemies) {
    const auto game = MakeGame();
    Ship& escort = Place(*game, 6);
    escort.squad_leader_ship_slot = 0;
    Ship& wing = Place(*game, 7);
    // The wing ship follows slot 6, which follows the player. Membership of the fleet is passed
    // along the chain of leaders, so it counts although its direct leader is not the player.
    wing.squad_leader_ship_slot = 6;
    Ship& stranger = Place(*game, 8);
    // Its leader in slot 9 has no link to the player, so this chain ends outside the fleet.
    stranger.squad_leader_ship_slot = 9;
    Place(*game, 9);
    EXPECT_TRUE(game::Ship_IsInPlayerFleet(*game, *game->player));
    EXPECT_TRUE(game::Ship_IsInPlayerFleet(*game, escort));
    EXPECT_TRUE(game::Ship_IsInPlayerFleet(*game, wing));
    EXPECT_FALSE(game::Ship_IsInPlayerFleet(*game, stranger));

    Ship& helper = Place(*game, 10);
    helper.primary_target_ship_slot = 0;
    // Goal 15 is assistance and goal 9 is refuelling; both need the player as the target. A ship
    // on goal 15 must not be taken for one that brings fuel.
    helper.ai_state_code = 15;
    EXPECT_TRUE(game::Ship_IsComingToAssistPlayer(*game, helper));
    EXPECT_FALSE(game::Ship_IsComingToRefuelPlayer(*game, helper));
    helper.ai_state_code = 9;
    EXPECT_TRUE(game::Ship_IsComingToRefuelPlayer(*game, helper));
    // A disabled helper no longer counts as coming, even though its goal and target still say so.
    helper.armor = 1.0f;
    EXPECT_FALSE(game::Ship_IsComingToRefuelPlayer(*game, helper));

    // A pirate attacking the player is an enemy of the player and of the traders, not of the militia.
    Ship& pirate = Place(*game, 20, kPirates);
    pirate.primary_target_ship_slot = 0;
    pirate.ai_state_code = 4;
    Ship& trader = Place(*game, 21, kTraders);
    Ship& militia = Place(*game, 22, kMilitia);
    EXPECT_TRUE(game::Ship_SharesEnemyWithPlayer(*game, trader));
    // The militia is no enemy of the pirates, since the pirates list it as an ally. Nor does the
    // pirate share an enemy with the player: the attacker is the pirate itself.
    EXPECT_FALSE(game::Ship_SharesEnemyWithPlayer(*game, militia));
    EXPECT_FALSE(game::Ship_SharesEnemyWithPlayer(*game, pirate));
    // The second ship is the one under attack and the third is the side that judges the attacker.
    // Trader and militia look at the same attack on the player and answer differently.
    EXPECT_TRUE(game::Ship_IsEngagedByEnemyOf(*game, *game->player, trader));
    EXPECT_FALSE(game::Ship_IsEngagedByEnemyOf(*game, *game->player, militia));
    EXPECT_TRUE(game::Ship_IsEngagedByEnemyOf(*game, pirate, militia));  // the pirate is the player's enemy

    // A second pirate threatens the trader; only a side hostile to that pirate reckons with it.
    pirate.primary_target_ship_slot = -1;
    Ship& raider = Place(*game, 23, kPirates);
    raider.primary_target_ship_slot = 21;
    raider.ai_state_code = 4;
    EXPECT_FALSE(game::Ship_SharesEnemyWithPlayer(*game, trader));
    // The escort was placed with the traders' government, and that makes the raider its enemy. The
    // militia sees the same attack but is not hostile to the attacker.
    EXPECT_TRUE(game::Ship_IsEngagedByEnemyOf(*game, trader, escort));
    EXPECT_FALSE(game::Ship_IsEngagedByEnemyOf(*game, trader, militia));

    EXPECT_TRUE(game::Ship_IsTargetedByHostile(*game, trader));
    raider.ai_state_code = 10;  // a passive goal does not count
    EXPECT_FALSE(game::Ship_IsTargetedByHostile(*game, trader));
    // Goal 18 is no threat to the player in the test above, but here it does count as being
    // targeted. The two questions draw the line at different goals.
    raider.ai_state_code = 18;  // bombarding does
    EXPECT_TRUE(game::Ship_IsTargetedByHostile(*game, trader));
    trader.armor = 1.0f;
    EXPECT_FALSE(game::Ship_IsTargetedByHostile(*game, trader));
}

TEST(ShipEffectiveValuesTest, ClassPersonalityFighterAndOutfits) {
    const auto game = MakeGame();
    Ship& fighter = Place(*game, 4);
    fighter.ship_class_id = kFighterClass;
    fighter.pers_def_slot = kPersonality;
    // Behaviour 5 brings in the fighter factor 1.333, which applies to maxima and to rates. The
    // personality's 1.5 applies to shield and armour maxima only.
    fighter.ai_behavior_code = 5;
    // 100 from the class, times 1.5, times 1.333.
    EXPECT_FLOAT_EQ(game::Ship_GetMaxShield(*game, fighter), 199.95f);
    EXPECT_FLOAT_EQ(game::Ship_GetMaxArmor(*game, fighter), 99.975f);
    // Fuel takes neither factor, so it stays at the class figure.
    EXPECT_EQ(game::Ship_GetMaxFuel(*game, fighter), 80.0f);
    // Class 0.01 plus two outfits of 3 thousandths, times 1.333; no personality factor on rates.
    EXPECT_FLOAT_EQ(game::Ship_GetShieldRechargeRate(*game, fighter), 0.016f * 1.333f);
    // 0.02 - 0.2 is held at 0.
    EXPECT_EQ(game::Ship_GetArmorRechargeRate(*game, fighter), 0.0f);
    // Starts at a value the function cannot return, so that a missing write to the output would be
    // noticed.
    float rate = -1.0f;
    EXPECT_TRUE(game::Ship_GetFuelRegenRate(*game, fighter, rate));
    EXPECT_FLOAT_EQ(rate, 0.25f + 2.0f / 8.0f);
    // Two outfits with a shield recharge value of 3, times the scale 2.0, give 12. The scale is
    // applied to the sum, and outfit effects of other kinds do not enter it.
    EXPECT_FLOAT_EQ(game::ShipClass_SumDefaultOutfitEffect(*game, game->scenario.ship_classes[kFighterClass], 5, 2.0f),
                    12.0f);

    // Without the fighter behaviour and the personality both factors fall away, leaving the
    // class's 100 and the unscaled rate 0.01 + 0.006.
    fighter.ai_behavior_code = 3;
    fighter.pers_def_slot = -1;
    EXPECT_EQ(game::Ship_GetMaxShield(*game, fighter), 100.0f);
    EXPECT_FLOAT_EQ(game::Ship_GetShieldRechargeRate(*game, fighter), 0.016f);

    game->scenario.ship_classes[kFighterClass].default_outfit_counts[3] = 0;
    EXPECT_TRUE(game::Ship_GetFuelRegenRate(*game, fighter, rate));
    EXPECT_FLOAT_EQ(rate, 0.25f);
    // With no outfit and a class value of 0 there is no source left. The function then returns
    // false and also writes 0, so the rate from the call before does not linger in the output.
    game->scenario.ship_classes[kFighterClass].fuel_regen = 0;
    EXPECT_FALSE(game::Ship_GetFuelRegenRate(*game, fighter, rate));
    EXPECT_EQ(rate, 0.0f);

    fighter.ship_class_id = 700;  // no class: every class value is 0
    EXPECT_EQ(game::Ship_GetMaxShield(*game, fighter), 0.0f);
    EXPECT_EQ(game::Ship_GetShieldRechargeRate(*game, fighter), 0.0f);
    EXPECT_EQ(game::Ship_GetArmorRechargeRate(*game, fighter), 0.0f);
    EXPECT_FALSE(game::Ship_GetFuelRegenRate(*game, fighter, rate));
}

TEST(ShipEffectiveValuesTest, ThePlayersFromTheCachedFigures) {
    const auto game = MakeGame();
    game->player_stats_valid = true;
    // 410 differs from the class's 300 on purpose: the result shows whether the cached figure or
    // the class was used.
    game->max_shield = 410.0f;
    game->shield_recharge = 1.5f;
    game->armor_recharge = 0.5f;
    game->fuel_regen = 0.0f;
    game->max_armor = 300.0f;
    EXPECT_EQ(game::Ship_GetMaxShield(*game, *game->player), 410.0f);
    EXPECT_EQ(game::Ship_GetShieldRechargeRate(*game, *game->player), 1.5f);
    EXPECT_EQ(game::Ship_GetArmorRechargeRate(*game, *game->player), 0.5f);
    float rate = -1.0f;
    // A cached rate of 0 is reported as no regeneration, in the same way as for other ships.
    EXPECT_FALSE(game::Ship_GetFuelRegenRate(*game, *game->player, rate));
    game->fuel_regen = 0.125f;
    EXPECT_TRUE(game::Ship_GetFuelRegenRate(*game, *game->player, rate));
    EXPECT_EQ(rate, 0.125f);
    // The flag alone decides. The cached 410 is still stored, but it must not be used once the
    // figures are marked as out of date.
    game->player_stats_valid = false;  // computed from the class: shield 300
    EXPECT_EQ(game::Ship_GetMaxShield(*game, *game->player), 300.0f);
}

// The rules differ by who asks. Other ships take the device from their class's default outfits;
// the player's comes from the outfits held in the game, whatever the class. The device's bits then
// decide whether missing fuel or shields prevent the cloak.
TEST(ShipCanActivateCloakTest, DevicesDrainsSafetyAndJumps) {
    struct Case {
        const char* name;
        bool player;
        std::function<void(GameState&, Ship&)> adjust;
        bool can;
    };
    const auto holds = [](GameState& g, std::int16_t outfit) { g.outfit_counts[static_cast<std::size_t>(outfit)] = 1; };
    const std::vector<Case> cases = {
        {"a class device", false, [](GameState&, Ship&) {}, true},
        {"no device", false, [](GameState&, Ship& s) { s.ship_class_id = kPlainClass; }, false},
        {"disabled", false, [](GameState&, Ship& s) { s.armor = 1.0f; }, false},
        {"without safe, no fuel",
         false,
         [](GameState& g, Ship& s) {
             // With this switch off, an empty tank refuses the cloak although the device drains no
             // fuel. With it on, only a drain that the device has can refuse it.
             g.safe = false;
             s.fuel_points = 0.0f;
         },
         false},
        {"with safe, no fuel, no drain", false, [](GameState&, Ship& s) { s.fuel_points = 0.0f; }, true},
        {"with safe, no shield, no drain", false, [](GameState&, Ship& s) { s.shield = 0.0f; }, true},
        {"a fuel drain without fuel",
         false,
         [](GameState& g, Ship& s) {
             g.scenario.outfits[kCloakOutfit].effect_value_1 = 0x0030;
             s.fuel_points = 0.0f;
         },
         false},
        {"a shield drain without shields",
         false,
         [](GameState& g, Ship& s) {
             g.scenario.outfits[kCloakOutfit].effect_value_1 = 0x0200;
             s.shield = 0.0f;
         },
         false},
        {"a shield drain with shields",
         false,
         [](GameState& g, Ship&) { g.scenario.outfits[kCloakOutfit].effect_value_1 = 0x0200; },
         true},
        {"an outfit's first device pair counts",
         false,
         [](GameState& g, Ship& s) {
             // The outfit now describes two devices. The first pair, which drains nothing, is
             // used, so an empty tank does not matter; reading the second pair would refuse the
             // cloak.
             g.scenario.outfits[kCloakOutfit].effect_kind_2 = 17;
             g.scenario.outfits[kCloakOutfit].effect_value_2 = 0x0010;
             s.fuel_points = 0.0f;
         },
         true},
        {"a non-player ship jumping", false, [](GameState&, Ship& s) { s.hyperspace_jump_timer = 5.0f; }, true},
        {"the player's held device", true, [&](GameState& g, Ship&) { holds(g, kCloakOutfit); }, true},
        {"the player without a device", true, [](GameState&, Ship&) {}, false},
        {"the player's last device wins",
         true,
         [&](GameState& g, Ship& s) {
             // The order of these two calls has no effect, as they just set counts. What decides
             // is the position in the outfit table, and the swap below puts the plain device at
             // index 1, after the draining one.
             holds(g, kDrainingCloakOutfit);
             holds(g, kCloakOutfit);
             g.scenario.outfits[kCloakOutfit].effect_value_1 = 0x0000;
             // The plain device now comes later in the table than the draining one.
             std::swap(g.scenario.outfits[kCloakOutfit], g.scenario.outfits[kDrainingCloakOutfit]);
             s.fuel_points = 0.0f;
         },
         true},
        {"the player's last device wins, the other way round",
         true,
         [&](GameState& g, Ship& s) {
             // No swap this time, so the draining device at index 1 is the last one held and the
             // empty tank refuses the cloak.
             holds(g, kDrainingCloakOutfit);
             holds(g, kCloakOutfit);
             g.scenario.outfits[kCloakOutfit].effect_value_1 = 0x0000;
             s.fuel_points = 0.0f;
         },
         false},
        {"the player jumping in a plain class",
         true,
         [&](GameState& g, Ship& s) {
             holds(g, kCloakOutfit);
             s.hyperspace_jump_timer = 5.0f;
         },
         false},
        {"the player jumping in a class that cloaks in jumps",
         true,
         [&](GameState& g, Ship& s) {
             holds(g, kCloakOutfit);
             // The device is the same as in the case before; the class bit for cloaking during
             // jumps is what turns the answer round.
             s.ship_class_id = kCloakClass;
             s.hyperspace_jump_timer = 5.0f;
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto game = MakeGame();
        // Slot 4 is placed only for the cases about other ships. Either way the reference points
        // at the real slot, so the adjustment changes the game and not a copy.
        Ship& ship = c.player ? *game->player : Place(*game, 4);
        // The class is set before the adjustment, which lets the case without a device put the
        // ship back in the plain class.
        if (!c.player) {
            ship.ship_class_id = kCloakClass;
        }
        // Some shield must be present for the case where a shield drain succeeds; the cases about
        // missing shields set it to 0 themselves.
        ship.shield = 50.0f;
        c.adjust(*game, ship);
        EXPECT_EQ(game::Ship_CanActivateCloak(*game, ship), c.can);
    }
}

TEST(ShipWingLeaderTest, OnlyAWingmanWithAnotherLeaderFollowsIt) {
    const auto game = MakeGame();
    // The class must carry this bit for a ship to follow a wing leader at all. The last check of
    // the test clears it while the other conditions hold.
    game->scenario.ship_classes[kPlainClass].flags2 = 0x0001;
    Ship& ship = Place(*game, 9);
    ship.trail_target_slot = 3;
    ship.squad_leader_ship_slot = 2;
    ship.ai_control_mode = 6;
    EXPECT_TRUE(game::Ship_TryFollowWingLeader(*game, ship));
    EXPECT_EQ(ship.ai_control_mode, 18);
    // Each row breaks one condition: the ship trailed is the squad leader itself, it is the player
    // in slot 0, there is none, or the ship comes from a stellar.
    for (const auto& [leader, squad, origin] :
         std::vector<std::array<std::int16_t, 3>>{{3, 3, -1}, {0, 2, -1}, {-1, 2, -1}, {3, 2, 140}}) {
        ship.trail_target_slot = leader;
        ship.squad_leader_ship_slot = squad;
        ship.origin_stellar_id = origin;
        // Put back in every round, so that the check below proves that a refusal leaves the
        // control mode alone.
        ship.ai_control_mode = 6;
        EXPECT_FALSE(game::Ship_TryFollowWingLeader(*game, ship)) << leader << " " << squad << " " << origin;
        EXPECT_EQ(ship.ai_control_mode, 6);
    }
    ship.trail_target_slot = 3;
    ship.squad_leader_ship_slot = 2;
    // The last row left 140 here. Without this line the final check would fail on the origin and
    // say nothing about the class bit.
    ship.origin_stellar_id = -1;
    game->scenario.ship_classes[kPlainClass].flags2 = 0;
    EXPECT_FALSE(game::Ship_TryFollowWingLeader(*game, ship));
}

TEST(AiGoalSettersTest, AbortKeepsRefuellingAndAssisting) {
    for (const std::int16_t state : {4, 9, 15, 0}) {
        SCOPED_TRACE(state);
        Ship ship;
        ship.ai_state_code = state;
        ship.ai_control_mode = 6;
        ship.ai_secondary_target_slot = 140;
        ship.primary_target_ship_slot = 3;
        ship.hyperspace_jump_timer = 7.0f;
        ship.ai_forward_thrust_cmd = 1.0f;
        ship.ai_desired_speed = 4.0f;
        ship.AbortAiGoal();
        // Goals 9 and 15 survive together with their control mode. The secondary target, the jump
        // timer, the thrust and the desired speed are cleared for these goals too, while the ship
        // target stays for all four.
        const bool kept = state == 9 || state == 15;
        EXPECT_EQ(ship.ai_state_code, kept ? state : 0);
        EXPECT_EQ(ship.ai_control_mode, kept ? 6 : 0);
        EXPECT_EQ(ship.ai_secondary_target_slot, -1);
        EXPECT_EQ(ship.primary_target_ship_slot, 3);
        EXPECT_EQ(ship.hyperspace_jump_timer, 0.0f);
        EXPECT_EQ(ship.ai_forward_thrust_cmd, 0.0f);
        EXPECT_EQ(ship.ai_desired_speed, 0.0f);
    }
}

TEST(AiGoalSettersTest, CloakAndDecloakRequestTheirSoundsForThePlayerOnly) {
    const auto game = MakeGame();
    Ship& npc = Place(*game, 4);
    npc.ship_class_id = kPlainClass;
    // The return value does not say whether the cloak started: it is false here although the
    // transition is set to 1. It is true when the ship is already at level 32 or when the device
    // has just dropped its shields.
    EXPECT_FALSE(game::Ship_BeginCloak(*game, npc));
    EXPECT_EQ(npc.cloak_transition, 1);
    EXPECT_FALSE(game->snd381_requested);

    Ship& player = *game->player;
    EXPECT_FALSE(game::Ship_BeginCloak(*game, player));
    EXPECT_EQ(player.cloak_transition, 1);
    EXPECT_TRUE(game->snd381_requested);

    // Half faded out: starting the cloak again stops the fade, with the sound.
    player.cloak_level = 6.0f;
    player.cloak_transition = -1;
    game->snd381_requested = false;
    EXPECT_FALSE(game::Ship_BeginCloak(*game, player));
    EXPECT_EQ(player.cloak_transition, 0);
    EXPECT_TRUE(game->snd381_requested);
    // Fading in already: no second sound.
    player.cloak_transition = 1;
    game->snd381_requested = false;
    // The return value is left aside, since only the sound matters here. A fade already running in
    // the right direction must not request it a second time.
    game::Ship_BeginCloak(*game, player);
    EXPECT_FALSE(game->snd381_requested);

    // Already cloaked: nothing changes.
    player.cloak_level = 32.0f;
    player.cloak_transition = 0;
    EXPECT_TRUE(game::Ship_BeginCloak(*game, player));
    EXPECT_EQ(player.cloak_transition, 0);

    game::Ship_BeginDecloak(*game, player);
    EXPECT_EQ(player.cloak_transition, -1);
    EXPECT_TRUE(game->snd380_requested);
    // This ship is fully cloaked with a transition still at 1. Decloaking has to turn the
    // direction to -1 whatever it was, and without a sound, as this is not the player.
    npc.cloak_level = 32.0f;
    npc.cloak_transition = 1;
    game->snd380_requested = false;
    game::Ship_BeginDecloak(*game, npc);
    EXPECT_EQ(npc.cloak_transition, -1);
    EXPECT_FALSE(game->snd380_requested);
    // Not cloaked: nothing to do.
    Ship& plain = Place(*game, 5);
    // The level is 0, so the request is ignored and the odd value 1 stays. It is set so that an
    // untouched field can be told from a reset one.
    plain.cloak_transition = 1;
    game::Ship_BeginDecloak(*game, plain);
    EXPECT_EQ(plain.cloak_transition, 1);
}

TEST(AiGoalSettersTest, ADeviceThatZeroesShieldsDropsThemOnCloaking) {
    const auto game = MakeGame();
    Ship& ship = Place(*game, 4);
    // The class's device carries bit 0x0004, so the 300 points of shield from placing the ship go
    // to 0 as the cloak starts.
    ship.ship_class_id = kCloakClass;
    EXPECT_TRUE(game::Ship_BeginCloak(*game, ship));
    EXPECT_EQ(ship.shield, 0.0f);
    EXPECT_FALSE(game::Ship_BeginCloak(*game, ship));  // no shields left to drop
}

TEST(AiGoalSettersTest, TheSquadFollowsItsLeadersJump) {
    const auto game = MakeGame();
    Ship& leader = Place(*game, 3);
    leader.hyperspace_jump_timer = 5.0f;
    // A running jump is copied with its start tick: a follower must get 77 and not the 1000 passed
    // in, or its run would be timed apart from its leader's.
    leader.jump_run_start_tick = 77;
    Ship& follower = Place(*game, 4);
    follower.squad_leader_ship_slot = 3;
    follower.ai_state_code = 4;
    follower.ai_control_mode = 6;
    follower.primary_target_ship_slot = 9;
    follower.grudge = 3;
    Ship& defender = Place(*game, 5);
    defender.squad_leader_ship_slot = 3;
    // Ships that come from a stellar stay behind even when they follow this leader, so the goal
    // remains 0.
    defender.origin_stellar_id = 140;
    Ship& other = Place(*game, 6);
    other.squad_leader_ship_slot = 2;

    game::Ship_OrderSquadToFollowJump(*game, leader, 1000);
    EXPECT_EQ(follower.hyperspace_jump_timer, 5.0f);
    EXPECT_EQ(follower.jump_run_start_tick, 77);
    EXPECT_EQ(follower.ai_state_code, 11);
    EXPECT_EQ(follower.ai_control_mode, 6);
    EXPECT_EQ(follower.primary_target_ship_slot, -1);
    EXPECT_EQ(follower.grudge, 0);
    EXPECT_EQ(defender.ai_state_code, 0);
    EXPECT_EQ(other.ai_state_code, 0);

    // A timer that is not positive cannot be copied. The follower then gets a run of its own, with
    // timer 1 and the tick passed in, and this also applies to a ship already on goal 11.
    leader.hyperspace_jump_timer = -1.0f;
    game::Ship_OrderSquadToFollowJump(*game, leader, 1000);
    EXPECT_EQ(follower.hyperspace_jump_timer, 1.0f);
    EXPECT_EQ(follower.jump_run_start_tick, 1000);
}

TEST(AiGoalSettersTest, AttackOnThePlayerAndLaunchFromAStellar) {
    const auto game = MakeGame();
    Ship& ship = Place(*game, 4);
    ship.ai_state_code = 2;
    ship.ai_control_mode = 4;
    ship.ai_secondary_target_slot = 140;
    game::Ship_BeginAttackOnPlayer(*game, ship);
    EXPECT_EQ(ship.ai_state_code, 4);
    EXPECT_EQ(ship.ai_control_mode, 0);
    EXPECT_EQ(ship.primary_target_ship_slot, 0);
    EXPECT_EQ(ship.ai_secondary_target_slot, -1);
    ship.ai_state_code = 0;
    // Control mode 4 is cleared when goal 2 is replaced, as above, but kept when the ship was
    // idle. The goal before the call therefore decides, not the mode.
    ship.ai_control_mode = 4;  // jump steering while idle stays
    game::Ship_BeginAttackOnPlayer(*game, ship);
    EXPECT_EQ(ship.ai_control_mode, 4);

    // The leaders stand for the player, nobody and some other ship. Only the player's own ships
    // leave at half speed, -15 instead of -30.
    for (const std::int16_t leader : {0, -1, 5}) {
        SCOPED_TRACE(leader);
        Ship& launcher = Place(*game, 6);
        launcher.squad_leader_ship_slot = leader;
        launcher.ai_control_mode = 6;
        launcher.primary_target_ship_slot = 2;
        // The stellar becomes the secondary target and any ship target is dropped. The speed and
        // thrust set here are negative.
        game::Ship_BeginLaunchFromStellar(*game, launcher, 150);
        EXPECT_EQ(launcher.ai_state_code, 21);
        EXPECT_EQ(launcher.ai_control_mode, 0);
        EXPECT_EQ(launcher.primary_target_ship_slot, -1);
        EXPECT_EQ(launcher.ai_secondary_target_slot, 150);
        EXPECT_EQ(launcher.ai_maneuver_timer, 60.0f);
        EXPECT_EQ(launcher.hyperspace_jump_timer, -1.0f);
        EXPECT_EQ(launcher.ai_forward_thrust_cmd, -3.0f);
        EXPECT_EQ(launcher.ai_desired_speed, leader == 0 ? -15.0f : -30.0f);
    }
}

}  // namespace
