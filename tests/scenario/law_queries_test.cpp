// Stellar defence fire, reinforcements and friendliness toward the player.
#include "scenario/law_queries.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "law_fixture.hpp"

namespace {

using namespace law_test;
using game::GameState;
using game::Ship;

// A record id, not a slot: the stellar sits at 200 - 128 = slot 72 of the table.
constexpr std::int16_t kStellarId = 200;
constexpr std::int16_t kPlainClass = 0;
constexpr std::int16_t kEnemyClass = 1;  // defends for the enemy government

// A ship of another captain, of that government.
void MakeOther(Ship& ship, std::int16_t government) {
    // Clears whatever the ship copied from the player, so only the id and government set below
    // tell the query who it is.
    ship = Ship{};
    ship.ship_instance_id = 5;
    ship.government_id = government;
}

// One change to a common starting point: a Core stellar in a Core system, judging a copy of the
// player with a record of 0. `setup` makes the change and `fires` is the expected verdict.
struct DefenceCase {
    const char* name;
    std::function<void(GameState&, Ship&, game::Stellar&)> setup;
    bool fires;
};

TEST(StellarDefenceTest, WhoTheDefencesFireAt) {
    const std::vector<DefenceCase> cases = {
        {"an outlaw player", [](GameState& g, Ship&, game::Stellar&) { g.legal_status[0] = -51; }, true},
        {"a player within the tolerance", [](GameState& g, Ship&, game::Stellar&) { g.legal_status[0] = -50; }, false},
        {"a player flying an enemy-built ship",
         [](GameState& g, Ship& s, game::Stellar&) {
             // -50 is exactly the tolerance and would be forgiven, so the fire comes from the
             // ship's class alone, which defends for a government Core lists as an enemy.
             g.legal_status[0] = -50;
             s.ship_class_id = kEnemyClass;
         },
         true},
        {"a dominated stellar",
         [](GameState& g, Ship&, game::Stellar& st) {
             // -51 alone would draw fire, as the first row shows, so a false result proves that
             // domination overrides the record. The next three rows use the same record for the
             // same reason.
             g.legal_status[0] = -51;
             st.dominated = true;
         },
         false},
        {"a rank privilege",
         [](GameState& g, Ship&, game::Stellar&) {
             g.legal_status[0] = -51;
             // The privilege is set on the government that owns the stellar, the one whose
             // judgement is being tested.
             g.scenario.governments[kCore].rank_no_auto_attack = true;
         },
         false},
        {"an IFF scrambler",
         [](GameState& g, Ship&, game::Stellar&) {
             g.legal_status[0] = -51;
             g.scenario.governments[kCore].iff_scrambler_active = true;
         },
         false},
        {"the selected stellar",
         [](GameState& g, Ship&, game::Stellar&) {
             g.legal_status[0] = -51;
             // Matches the id passed as the last argument of the query. The stellar record itself
             // is left as it was.
             g.selected_stellar_id = kStellarId;
         },
         false},
        {"an escort of the outlaw",
         [](GameState& g, Ship& s, game::Stellar&) {
             g.legal_status[0] = -51;
             // Another instance id stops the copy from counting as the player, and leader slot 0
             // ties it to the player as an escort. The player's record then counts against it.
             s.ship_instance_id = 7;
             s.squad_leader_ship_slot = 0;
         },
         true},
        {"an escort of the outlaw in hyperspace",
         [](GameState& g, Ship& s, game::Stellar&) {
             g.legal_status[0] = -51;
             s.ship_instance_id = 7;
             s.squad_leader_ship_slot = 0;
             // State 8 is hyperspace in these rows. It shields an escort here and an enemy ship
             // further down, but not the player.
             s.ai_state_code = 8;
         },
         false},
        {"the player in hyperspace is still a target",
         [](GameState& g, Ship& s, game::Stellar&) {
             g.legal_status[0] = -51;
             // The instance id is still the player's, so the hyperspace exemption of other ships
             // doesn't apply.
             s.ai_state_code = 8;
         },
         true},
        {"an independent stellar judges by the system's government",
         [](GameState& g, Ship&, game::Stellar& st) {
             g.legal_status[0] = -51;
             // With no government of its own the stellar falls back on the one of system 0, Core,
             // whose tolerance of 50 is exceeded by -51.
             st.government = -1;
         },
         true},
        {"an independent stellar in an independent system",
         [](GameState& g, Ship&, game::Stellar& st) {
             g.legal_status[0] = -51;
             st.government = -1;
             // Now neither the stellar nor the system has a government, so nobody's tolerance is
             // there to be exceeded and the same record draws no fire.
             g.scenario.systems[0].government = -1;
         },
         false},
        {"a government hostile to all fires at any criminal",
         [](GameState& g, Ship&, game::Stellar& st) {
             // -1 is far inside the tolerance of 50 given to the zealots below, so the result
             // shows that flag 0x0001 makes the query disregard the tolerance.
             g.legal_status[0] = -1;
             st.government = kZealots;
         },
         true},
        {"a government hostile to all spares a clean record, whatever ship",
         [](GameState&, Ship& s, game::Stellar& st) {
             st.government = kZealots;
             // The record stays 0. An enemy-built ship draws fire from Core, but for a government
             // hostile to all only the record counts.
             s.ship_class_id = kEnemyClass;
         },
         false},
        {"an enemy ship", [](GameState&, Ship& s, game::Stellar&) { MakeOther(s, kEnemy); }, true},
        {"an allied ship", [](GameState&, Ship& s, game::Stellar&) { MakeOther(s, kAlly); }, false},
        {"an enemy ship in hyperspace",
         [](GameState&, Ship& s, game::Stellar&) {
             // The enemy's class 132 is in Core's enemy list, so this ship would be shot at if it
             // weren't for the state set next.
             MakeOther(s, kEnemy);
             s.ai_state_code = 8;
         },
         false},
        {"a stellar that defends only after launching, not launched",
         [](GameState& g, Ship&, game::Stellar& st) {
             g.legal_status[0] = -51;
             // The record would justify fire, but a stellar with flag 0x0200 holds back until its
             // defence has been launched.
             st.flags2 = 0x0200;
         },
         false},
        {"a stellar that defends only after launching, launched",
         [](GameState&, Ship&, game::Stellar& st) {
             st.flags2 = 0x0200;
             // The record is left at 0: once launched, such a stellar fires at the player without
             // any crime.
             st.defence_launched = true;
         },
         true},
        {"a launched stellar of that kind ignores other ships",
         [](GameState&, Ship& s, game::Stellar& st) {
             st.flags2 = 0x0200;
             st.defence_launched = true;
             // The same enemy ship is a target for an ordinary Core stellar, so the launched state
             // narrows the fire to the player.
             MakeOther(s, kEnemy);
         },
         false},
    };
    for (const DefenceCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row builds its own tables, because making the game takes them out of the builder
        // and the setups change the game.
        testkit::TablesBuilder tables = MakeLawTables();
        tables.Government(128 + kCore).crime_tol = 50;
        // Gives the zealots the same tolerance as Core, so that differences between their rows
        // come from the flag and not from the limit.
        tables.Government(128 + kZealots).crime_tol = 50;
        tables.Ship(128 + kPlainClass, "Plain");
        // Ties the class to the enemy government through the class record, independently of the
        // government the ship itself flies for.
        tables.Ship(128 + kEnemyClass, "Raider").defence_government = kEnemy;
        tables.System(128).government = kCore;
        game::Stellar& stellar = tables.Stellar(kStellarId, "Fort");
        stellar.government = kCore;
        const auto game = MakeLawGame(tables);
        // A copy, so a setup can turn it into an escort or a stranger while the player in the game
        // stays intact.
        Ship ship = *game->player;
        // Also a copy: setups that change the stellar reach the query only through this argument,
        // not through the game's table.
        game::Stellar judged = game->scenario.stellars[kStellarId - 128];
        c.setup(*game, ship, judged);
        EXPECT_EQ(game::Stellar_DefenceTargetsShip(*game, ship, judged, kStellarId), c.fires);
    }
}

struct ReinforcementCase {
    const char* name;
    std::function<void(GameState&, Ship&)> setup;
    // Passed on as the last argument of the call. It lets a ship whose odds are too low call for
    // help anyway.
    bool force;
    bool called;
    bool inhibited;  // an inhibitor held by the player marks the system
};

// Starts from a ship that may call reinforcements and breaks one condition per row, so a failure
// points at the check that went wrong. Beyond the verdict it checks the two things the call
// writes, the system's timer and its counter.
TEST(ReinforcementTest, OneFailingStepPerRow) {
    const auto hold_inhibitor = [](std::int16_t value) {
        // Captures the value by copy, because the returned setup runs long after this call has
        // ended.
        return [value](GameState& g, Ship&) {
            // Outfit slot 3 becomes an inhibitor through its second effect, kind 44.
            g.scenario.outfits[3].effect_kind_2 = 44;
            // The value selects whose reinforcements are blocked: -1 is everyone, otherwise a
            // class id. 130 is the class of the calling Core ship and 131 that of the Ally fleet,
            // so both block; 139 belongs to neither and doesn't.
            g.scenario.outfits[3].effect_value_2 = value;
            // The effect counts only while the player holds the outfit, which the last row checks
            // by setting this back to 0.
            g.outfit_counts[3] = 1;
        };
    };
    const std::vector<ReinforcementCase> cases = {
        {"called", [](GameState&, Ship&) {}, false, true, false},
        {"no government", [](GameState&, Ship& s) { s.government_id = -1; }, false, false, false},
        {"a system outside the table", [](GameState&, Ship& s) { s.current_system_id = 3000; }, false, false, false},
        {"no reinforcement fleet", [](GameState& g, Ship&) { g.scenario.systems[0].index_406 = -1; }, false, false,
         false},
        {"cooling down", [](GameState& g, Ship&) { g.system_reinforcement_timers[0] = 0.5f; }, false, false, false},
        {"inhibited", [](GameState& g, Ship&) { g.system_reinforcement_counts[0] = 2; }, false, false, false},
        {"no combat odds", [](GameState&, Ship& s) { s.combat_odds = 0.0f; }, false, false, false},
        {"a fleet without a government", [](GameState& g, Ship&) { g.scenario.fleet_defs[0].government = -1; }, false,
         false, false},
        {"a fleet of another side", [](GameState& g, Ship&) { g.scenario.fleet_defs[0].government = kEnemy; }, false,
         false, false},
        {"odds too low", [](GameState&, Ship& s) { s.combat_odds = 0.5f; }, false, false, false},
        {"odds too low but forced", [](GameState&, Ship& s) { s.combat_odds = 0.5f; }, true, true, false},
        {"an inhibitor against all", hold_inhibitor(-1), false, false, true},
        {"an inhibitor against the ship's class", hold_inhibitor(130), false, false, true},
        {"an inhibitor against the fleet's class", hold_inhibitor(131), false, false, true},
        {"an inhibitor against others", hold_inhibitor(139), false, true, false},
        {"an inhibitor not held",
         [&](GameState& g, Ship& s) {
             // Applies the inhibitor against everyone first, so that only the missing outfit can
             // explain why the call goes through.
             hold_inhibitor(-1)(g, s);
             g.outfit_counts[3] = 0;
         },
         false, true, false},
    };
    for (const ReinforcementCase& c : cases) {
        SCOPED_TRACE(c.name);
        testkit::TablesBuilder tables = MakeLawTables();
        // Sets the limit the odds are measured against. The default ship's 0.6 passes and 0.5
        // fails unless forced.
        tables.Government(128 + kAlly).max_odds = 1.0f;
        game::StarSystem& system = tables.System(128);
        // Slot 0 of the fleet table, which is fleet record 128 below. -1 would mean that the
        // system has no reinforcement fleet.
        system.index_406 = 0;
        // The cooldown a successful call starts: it comes back as 30.0 in the system's timer.
        system.value_410 = 30;
        // Core lists the Ally's class 131 among its allies, which puts the fleet on the calling
        // ship's side. The row that hands the fleet to the enemy breaks just this.
        tables.Fleet(128).government = kAlly;
        tables.Outfit(128 + 3, "Jammer");
        const auto game = MakeLawGame(tables);
        Ship ship;
        ship.ship_instance_id = 5;
        ship.government_id = kCore;
        ship.current_system_id = 0;
        ship.combat_odds = 0.6f;
        // Runs after the defaults so that a row can override each of them.
        c.setup(*game, ship);
        // Read after the setup, since two rows preset these: the timer to 0.5 and the counter to
        // 2. Taken earlier, the snapshots would hold 0 and those rows would fail.
        const std::int16_t counts_before = game->system_reinforcement_counts[0];
        const float timer_before = game->system_reinforcement_timers[0];
        // Despite its name the call changes the game, so it has to come before the two checks that
        // follow.
        EXPECT_EQ(game::System_CanCallReinforcements(*game, ship, c.force), c.called);
        // A refused call must leave the timer alone: the cooling row still reads 0.5 afterwards.
        EXPECT_EQ(game->system_reinforcement_timers[0], c.called ? 30.0f : timer_before);
        // An inhibitor held by the player raises the counter from 0 to 1. The row that starts at 2
        // is refused because of the counter and must stay at 2.
        EXPECT_EQ(game->system_reinforcement_counts[0], c.inhibited ? 1 : counts_before);
    }
}

struct FriendCase {
    const char* name;
    std::int16_t ship_government;
    std::int16_t system_government;
    // The player's legal record in system 0, where negative means criminal.
    std::int16_t record;
    std::function<void(GameState&, Ship&)> setup;
    bool friendly;
};

// Walks the checks in order, from ties to the player and missions down to the system's government.
// Many rows come in pairs one point either side of a tolerance, and extreme records such as -1000
// show that an earlier check decided before the record mattered.
TEST(FriendlinessTest, StepByStep) {
    const auto none = [](GameState&, Ship&) {};
    const auto scrambled = [](std::int16_t government) {
        // Sets the scrambler on the ship's own government. It turns a refusal into friendliness,
        // as in the row pairs that differ only in this setup.
        return [government](GameState& g, Ship&) { g.scenario.governments[government].iff_scrambler_active = true; };
    };
    const auto mission = [](std::int16_t goal, std::int16_t behaviour, bool active) {
        return [=](GameState& g, Ship& s) {
            // Ties the ship to mission 4, whose state lies in two tables: whether it is active in
            // one, its goal and behaviour in the other.
            s.mission_fleet_slot = 4;
            // An inactive mission doesn't return the ship to the ordinary rules: the Core ship in
            // that row is at home with a clean record and still counts as unfriendly.
            g.mission_status[4].active = active;
            g.mission_slots[4].ship_goal = goal;
            g.mission_slots[4].ship_behavior = behaviour;
        };
    };
    // Tolerances: Core 20, Zealots 10, Strict 30.
    const std::vector<FriendCase> cases = {
        {"hostile to the player", kAlly, kCore, 0, [](GameState&, Ship& s) { s.primary_target_ship_slot = 0; }, false},
        {"an escort of the player", kEnemy, kCore, -1000, [](GameState&, Ship& s) { s.squad_leader_ship_slot = 0; },
         true},
        {"a no-attack privilege", kEnemy, kCore, -1000,
         [](GameState& g, Ship&) { g.scenario.governments[kEnemy].rank_no_auto_attack = true; }, true},
        {"an escort mission's friendly ship", kEnemy, kCore, -1000, mission(3, 1, true), true},
        {"an observe mission's other ship", kCore, kCore, 0, mission(4, 0, true), false},
        {"a mission ship of another goal", kCore, kCore, 0, mission(0, 1, true), false},
        {"a ship of an inactive mission", kCore, kCore, 0, mission(3, 1, false), false},
        {"an independent", -1, kCore, -1000, none, true},
        {"a government outside the table", 300, kCore, 0, none, false},
        // Hostile to all (0x0001).
        {"zealots at home, above their tolerance", kZealots, kZealots, 11, none, true},
        {"zealots at home, within it", kZealots, kZealots, 10, none, true},   // step 8: allied with itself
        {"zealots at home, criminal", kZealots, kZealots, -11, none, false},  // step 8
        {"zealots abroad, above the local tolerance", kZealots, kCore, 21, none, false},
        {"zealots abroad, local criminal", kZealots, kCore, -21, none, true},  // step 8: enemy's outlaw
        {"zealots abroad, clean", kZealots, kCore, 0, none, false},            // step 8: hostile locals
        {"zealots abroad, clean, scrambled", kZealots, kCore, 0, scrambled(kZealots), true},
        {"zealots in open space, above government 0's tolerance", kZealots, -1, 21, none, false},
        {"zealots in open space, within it", kZealots, -1, 20, none, true},  // step 7
        // No system government (step 7).
        {"a plain government in open space", kCore, -1, -1000, none, true},
        {"a strict government in open space, clean", kStrict, -1, -30, none, true},
        {"a strict government in open space, criminal", kStrict, -1, -31, none, false},
        {"the same, scrambled", kStrict, -1, -31, scrambled(kStrict), true},
        // A system government (step 8).
        {"an ally of the locals, clean", kAlly, kCore, -20, none, true},
        {"an ally of the locals, criminal", kAlly, kCore, -21, none, false},
        {"an ally of the locals, criminal, scrambled", kAlly, kCore, -21, scrambled(kAlly), true},
        {"an enemy of the locals, clean", kEnemy, kCore, 0, none, false},
        {"an enemy of the locals, their outlaw", kEnemy, kCore, -21, none, true},
        {"a neutral government", kNeutral, kCore, -1000, none, true},
        {"a strict neutral, clean", kStrict, kCore, -20, none, true},
        {"a strict neutral, criminal", kStrict, kCore, -21, none, false},
    };
    for (const FriendCase& c : cases) {
        SCOPED_TRACE(c.name);
        testkit::TablesBuilder tables = MakeLawTables();
        // Core's tolerance governs all ships in Core systems, even strict ones: -20 passes and -21
        // fails there. As government 0 it also sets the limit for zealots in open space.
        tables.Government(128 + kCore).crime_tol = 20;
        tables.Government(128 + kZealots).crime_tol = 10;
        // Used when a strict ship is in open space, where it judges by its own limit: -30 passes
        // and -31 fails.
        tables.Government(128 + kStrict).crime_tol = 30;
        // Equal to the armour given to the ship below, so it starts undamaged and damage plays no
        // part in the verdict.
        tables.Ship(128 + kPlainClass, "Plain").max_armor = 100;
        // -1 leaves the system without a government, which the rows call open space.
        tables.System(128).government = c.system_government;
        const auto game = MakeLawGame(tables);
        // Must follow the creation of the game, which resets all legal records to 0.
        game->legal_status[0] = c.record;
        Ship ship;
        ship.in_use = true;
        ship.ship_instance_id = 5;
        ship.ship_class_id = kPlainClass;
        ship.armor = 100.0f;
        ship.government_id = c.ship_government;
        // Last, so that the setup can still add a target, a leader or a mission to the finished
        // ship.
        c.setup(*game, ship);
        EXPECT_EQ(game::Ship_IsFriendlyToPlayer(*game, ship), c.friendly);
    }
}

}  // namespace
