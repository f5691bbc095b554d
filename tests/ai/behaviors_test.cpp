// The behaviours of traders, armed traders, warships and boarding warships, and the choices they
// share: the stellar to visit (with its draws), landing or leaving, the arrival gate and the ship to
// board.
#include "ai/behaviors.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "ai/ai_codes.hpp"
#include "ai/ai_goals.hpp"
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

// Turns a state into the 16-bit code that a ship's ai_state_code holds, so that the tables below
// can set and compare states without a cast at each use.
constexpr std::int16_t S(AiState state) {
    return AiCode(state);
}

// Marks an expectation that a case leaves unchecked. It can't be -1, since -1 is itself a result
// the cases ask for (no target); the lowest 16-bit value is neither a ship slot nor a stellar id
// used here.
constexpr std::int16_t kAny = -32768;

// The stellar ids of the arena's entries, by entry.
constexpr std::array<std::int16_t, 8> kArenaEntries = {testkit::kBhPlainA,  testkit::kBhPlainB,   testkit::kBhBarren,
                                                       testkit::kBhGate,    testkit::kBhWormhole, testkit::kBhPirateBase,
                                                       testkit::kBhFar,     testkit::kBhEdge};

// Returns a reference into the game passed in, so a case that edits the arena changes its own
// world only; the next case builds a new one.
game::StarSystem& Arena(GameState& game) {
    return game.scenario.systems[testkit::kAiSystem];
}

// Stellar ids start at 128 while the table starts at 0, so id 130 is read from index 2. The id
// must be at least 128: a smaller one would turn into a huge index when cast to the unsigned type.
game::Stellar& StellarOf(GameState& game, std::int16_t id) {
    return game.scenario.stellars[static_cast<std::size_t>(id - 128)];
}

// Keeps only the arena entries listed.
void KeepEntries(GameState& game, std::set<std::size_t> keep) {
    // A system has 16 entries and -1 marks an empty one. The kept stellars stay at their own index
    // instead of moving up, which matters because the random draws name entries by index. An empty
    // `keep` leaves the system with no stellars.
    for (std::size_t i = 0; i < 16; ++i) {
        if (keep.count(i) == 0) {
            Arena(game).stellars[i] = -1;
        }
    }
}

// What the pick must give when the entries in `qualifying` (indexes) qualify: the reference engine's
// draws of the top four bits until one names a qualifying entry, up to 256, then the first in order.
std::int16_t ReplayPick(std::mt19937& reference, const game::StarSystem& system, const std::set<std::size_t>& qualifying) {
    // With nothing to pick, the engine is left untouched. The callers then compare the next output
    // of both engines, so a pick that drew a number before giving up would fail.
    if (qualifying.empty()) {
        return -1;
    }
    // The cap keeps the loop finite when the qualifying entries are rarely named. With one entry
    // of 16 qualifying, a single draw hits it once in 16 times on average, so the cap is seldom
    // reached.
    for (int draw = 0; draw < 256; ++draw) {
        // The engine gives 32 bits, and the shift keeps the top four: a value from 0 to 15, one
        // for each entry. For example 0x3FFFFFFF gives entry 3. A draw that names an entry outside
        // the set is spent and the loop draws again.
        const std::size_t entry = reference() >> 28;
        if (qualifying.count(entry) != 0) {
            return system.stellars[entry];
        }
    }
    // The set is ordered, so its first element is the lowest qualifying index. This keeps the
    // fallback independent of the order in which a case lists its entries.
    return system.stellars[*qualifying.begin()];
}

// Checks two things for each case: the stellar returned, and how many random numbers were used to
// get it. The qualifying entries are written out by hand, and ReplayPick turns them into the one
// stellar that the seed must lead to.
TEST(ShipPickStellarToVisitTest, CountsAndChoicesByTheGovernmentsLandingBits) {
    struct Case {
        std::string name;
        std::int16_t government;
        bool prefer_gates;
        bool plain_only;
        // Changes the world after the ship has been placed. It may be left empty, so the loop
        // tests it first; calling an empty std::function would throw.
        std::function<void(GameState&)> set_up;
        std::set<std::size_t> qualifying;  // entries the pick may take; empty: -1 without a draw
    };
    // The entry numbers follow the order of the arena's stellars: 0 and 1 plain, 2 barren, 3 the
    // gate, 4 the wormhole, 5 the pirate base, 6 the one too far out and 7 the one at the edge.
    const std::vector<Case> cases = {
        // The navy: the pirate base is hostile, the barren world empty, x 1000 out of range.
        {"landing anywhere but wormholes", testkit::kAiNavy, false, false, {}, {0, 1, 3, 7}},
        {"gates preferred by the caller: still no wormholes", testkit::kAiNavy, true, false, {}, {0, 1, 3, 7}},
        // The plain count leaves out the barren world, but the pick itself does not.
        {"plain stellars only", testkit::kAiNavy, false, true, {}, {0, 1, 2, 7}},
        {"no government: nothing is hostile", -1, false, false, {}, {0, 1, 3, 5, 7}},
        {"wormholes first", testkit::kBhWormFolk, false, false, {}, {4}},
        {"gates first", testkit::kBhGateFolk, true, false, {}, {3}},
        // Those without a navy's enemies land at the pirate base too.
        {"no gates", testkit::kBhNoGates, false, false, {}, {0, 1, 5, 7}},
        {"no gates even when the caller prefers them", testkit::kBhNoGates, true, false, {}, {0, 1, 5, 7}},
        {"wormholes first, but the wormhole is hostile: none then",
         testkit::kBhWormFolk, false, false,
         [](GameState& g) {
             // The wormhole has to belong to somebody before it can be hostile, so it is given to
             // the pirates and the pirates are made enemies of the worm folk. With no wormhole
             // left the pick falls back to entries 0, 1, 3 and 7; the pirate base, entry 5, is
             // missing from the set as well.
             StellarOf(g, testkit::kBhWormhole).government = testkit::kAiPirates;
             g.scenario.governments[testkit::kBhWormFolk].enemy_ids[0] = 20;  // the pirates' class
         },
         {0, 1, 3, 7}},
        {"gates first without a usable gate", testkit::kBhGateFolk, false, false,
         [](GameState& g) { StellarOf(g, testkit::kBhGate).x = 1000; }, {0, 1, 5, 7}},
        {"only the barren world and the hostile base: nothing landable", testkit::kAiNavy, false, false,
         [](GameState& g) { KeepEntries(g, {2, 5}); }, {}},
        {"only a gate, for a government without gates", testkit::kBhNoGates, false, false,
         [](GameState& g) { KeepEntries(g, {3}); }, {}},
        {"only a gate, plain only", testkit::kAiNavy, false, true, [](GameState& g) { KeepEntries(g, {3}); }, {}},
        {"only a gate: it will do", testkit::kAiNavy, false, false, [](GameState& g) { KeepEntries(g, {3}); }, {3}},
        {"a destroyed stellar that takes landings only then",
         testkit::kAiNavy, false, true,
         [](GameState& g) {
             // Two entries are kept so that the destroyed stellar has to qualify beside an
             // ordinary one. Were it refused, the set would be {1} and a draw of 0 would be passed
             // over.
             KeepEntries(g, {0, 1});
             game::Stellar& a = StellarOf(g, testkit::kBhPlainA);
             // The flag and the strengths work together. Flag 0x80 alone closes an intact stellar,
             // as the next case shows; a current strength below zero, with a full strength of 100,
             // makes it count as destroyed and so opens it.
             a.flags |= 0x80;
             a.strength = 100;
             a.current_strength = -1;
         },
         {0, 1}},
        {"an intact stellar that takes landings only when destroyed", testkit::kAiNavy, false, true,
         [](GameState& g) {
             // The same flag as above with the strengths left as they were, so the stellar is
             // intact. It is the only entry, hence -1 and no draw.
             KeepEntries(g, {0});
             StellarOf(g, testkit::kBhPlainA).flags |= 0x80;
         },
         {}},
        {"a ship in a system without entries", testkit::kAiNavy, false, false,
         [](GameState& g) { g.ships[1].current_system_id = testkit::kBhEmptySystem; }, {}},
        {"a ship in no system", testkit::kAiNavy, false, false,
         [](GameState& g) { g.ships[1].current_system_id = -1; }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto game = testkit::MakeBehaviorGame();
        Ship& ship = PlaceAiShip(*game, 1, testkit::kAiTrader, c.government, 0.0f, 0.0f);
        // The set-up runs after the ship is placed, because some cases change the ship in slot 1,
        // such as moving it to another system.
        if (c.set_up) {
            c.set_up(*game);
        }
        // The game's engine is not seeded here, so the reference starts from the seed that a new
        // game uses. The two run in step only if building the world and placing the ship draw
        // nothing.
        std::mt19937 reference{game::kGameRandomSeed};
        // Has to come after the set-up, since ReplayPick reads the stellar ids from the changed
        // system. For the cases where the ship is in another system or in none, the qualifying set
        // is empty and the arena isn't read.
        const std::int16_t expected = ReplayPick(reference, Arena(*game), c.qualifying);
        EXPECT_EQ(game::Ship_PickStellarToVisit(*game, ship, c.prefer_gates, c.plain_only), expected);
        // Both engines give their next number. One draw too many or too few in the pick would
        // shift the game's engine and the numbers would differ, even where the stellar happened to
        // be right.
        EXPECT_EQ(game->random(), reference()) << "the draws of the pick and no more";
    }
}

TEST(ShipPickStellarToVisitTest, AfterTwoHundredFiftySixMissesTheFirstQualifyingEntry) {
    // A seed whose first 256 draws never name entry 14 (checked here): the one stellar there is
    // taken after the last draw.
    constexpr std::uint32_t kSeed = 228103;
    // This engine is also the yardstick at the end: after the loop it stands exactly 256 draws
    // past the seed, so it must not be used for anything in between.
    std::mt19937 check{kSeed};
    for (int draw = 0; draw < 256; ++draw) {
        // An ASSERT rather than an EXPECT, as the rest of the test means nothing if the seed does
        // name entry 14 within the limit.
        ASSERT_NE(check() >> 28, 14u);
    }
    const auto game = testkit::MakeBehaviorGame();
    // Clears the arena and then puts a plain stellar at index 14, an entry that is not among those
    // the arena normally fills. The pick can reach it only through a draw of 14 or through the
    // fallback.
    KeepEntries(*game, {});
    Arena(*game).stellars[14] = testkit::kBhPlainB;
    Ship& ship = PlaceAiShip(*game, 1, testkit::kAiTrader, testkit::kAiNavy, 0.0f, 0.0f);
    // Seeded last, so that whatever the set-up did with the engine can't move the starting point
    // of the 256 draws.
    game->random.seed(kSeed);

    EXPECT_EQ(game::Ship_PickStellarToVisit(*game, ship, false, false), testkit::kBhPlainB);
    EXPECT_EQ(game->random(), check()) << "exactly 256 draws";
}

// The gate choice is a pick like the one above, made after one extra draw and then thrown away
// unless it is a gate or a wormhole. The test repeats those steps on a second, equal world and
// expects the same stellar and the same engine position.
TEST(ShipPickArrivalGateTest, OnlyAHypergateOrWormholeAfterTheOneInThreeDraw) {
    struct Case {
        std::string name;
        std::int16_t government;
        std::function<void(GameState&)> set_up;
    };
    const std::vector<Case> cases = {
        {"the navy lands at gates and plain stellars alike", testkit::kAiNavy, {}},
        {"gate folk take the gate", testkit::kBhGateFolk, {}},
        {"worm folk take the wormhole", testkit::kBhWormFolk, {}},
        {"a government without gates", testkit::kBhNoGates, {}},
        {"no stellars", testkit::kAiNavy, [](GameState& g) { KeepEntries(g, {}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Several seeds let the first draw fall on both sides and send the navy's pick to
        // different entries. The results for the other governments are the same for each seed.
        for (const std::uint32_t seed : {1u, 2u, 3u, 42u, 77u, 1000u}) {
            const auto game = testkit::MakeBehaviorGame();
            Ship& ship = PlaceAiShip(*game, 1, testkit::kAiTrader, c.government, 0.0f, 0.0f);
            if (c.set_up) {
                c.set_up(*game);
            }
            // The seed is set after the set-up, and the reference gets the same one, so the next
            // number from either engine is the same.
            game->random.seed(seed);
            std::mt19937 reference{seed};
            // A uniform draw from 0, 1 and 2, with 0 meaning that gates are preferred: one chance
            // in three. It advances the reference by what the function under test should spend
            // before its pick.
            const bool prefer_gates = game::Random_UniformInRange(reference, 0, 2) == 0;
            // The same pick on a copy of the world, from the engine after the first draw.
            const auto twin = testkit::MakeBehaviorGame();
            // The second ship gets the same slot, class, government and set-up as the first. Any
            // difference between the two worlds could change which entries qualify, and with them
            // the draws.
            Ship& twin_ship = PlaceAiShip(*twin, 1, testkit::kAiTrader, c.government, 0.0f, 0.0f);
            if (c.set_up) {
                c.set_up(*twin);
            }
            // Copies the whole engine state, not a seed, so the twin goes on right after the
            // one-in-three draw. Running the pick on the first game instead would use up the
            // numbers that the function under test needs.
            twin->random = reference;
            const std::int16_t pick = game::Ship_PickStellarToVisit(*twin, twin_ship, prefer_gates, false);
            const bool gate = pick == testkit::kBhGate || pick == testkit::kBhWormhole;

            const std::int16_t result = game::Ship_PickArrivalGate(*game, ship);
            // A plain stellar counts as no arrival gate. If the pick gives plain stellar A the
            // function must return -1, yet the draws of that pick are still spent, which the next
            // check confirms.
            EXPECT_EQ(result, gate ? pick : -1) << "seed " << seed;
            EXPECT_EQ(game->random(), twin->random()) << "seed " << seed;
            // These checks don't lean on the twin. They state the results that hold for any seed,
            // so a mistake shared by both picks would still be seen. The navy has none, because
            // its result depends on the draws.
            if (c.government == testkit::kBhGateFolk) {
                EXPECT_EQ(result, testkit::kBhGate);
            } else if (c.government == testkit::kBhWormFolk) {
                EXPECT_EQ(result, testkit::kBhWormhole);
            } else if (c.government == testkit::kBhNoGates || c.set_up) {
                // The second half of the condition catches the case without stellars, the only one
                // here with a set-up.
                EXPECT_EQ(result, -1);
            }
        }
    }
}

// Follows the choice between landing, leaving and holding. The deciding value is
// jump_destination_stellar_id: -2 or a stellar of another system lets the ship land, one of this
// system sends it out again.
TEST(ShipChooseLandOrDepartTest, LandsWhereItHasNotBeenElseLeavesOrHolds) {
    struct Case {
        std::string name;
        std::function<void(GameState&, Ship&)> set_up;
        std::int16_t state;
        bool lands_somewhere;
    };
    const std::vector<Case> cases = {
        {"a newcomer lands", [](GameState&, Ship& s) { s.jump_destination_stellar_id = -2; }, S(AiState::Land), true},
        {"one that launched here leaves",
         [](GameState&, Ship& s) { s.jump_destination_stellar_id = testkit::kBhPlainA; }, S(AiState::Depart), false},
        {"a stellar of another system does not count",
         [](GameState&, Ship& s) { s.jump_destination_stellar_id = 200; }, S(AiState::Land), true},
        {"one that cannot jump out holds",
         [](GameState& g, Ship& s) {
             // Both lines are needed: the first takes away the wish to land, the second shrinks
             // the fuel tank of the class so that leaving is ruled out too. With only the first
             // the ship would depart, as in the case above.
             s.jump_destination_stellar_id = testkit::kBhPlainA;
             g.scenario.ship_classes[testkit::kAiTrader].max_fuel = 50;
         },
         S(AiState::Hold), false},
        {"nowhere to land: it leaves", [](GameState& g, Ship&) { KeepEntries(g, {}); }, S(AiState::Depart), false},
        {"in a system without entries every stellar counts as listed",
         [](GameState&, Ship& s) {
             // The destination 300 is not in the arena either, but here it leads to leaving, while
             // 200 in the arena leads to landing. The empty system makes the difference.
             s.current_system_id = testkit::kBhEmptySystem;
             s.jump_destination_stellar_id = 300;
         },
         S(AiState::Depart), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto game = testkit::MakeBehaviorGame();
        Ship& ship = PlaceAiShip(*game, 1, testkit::kAiTrader, testkit::kAiNavy, 0.0f, 0.0f);
        // The target and the timer are given values that differ from what leaving sets, so the
        // checks below can tell a reset from a field that was never touched.
        ship.primary_target_ship_slot = 4;
        ship.hyperspace_jump_timer = -1.0f;
        c.set_up(*game, ship);
        game::Ship_ChooseLandOrDepart(*game, ship);
        EXPECT_EQ(ship.ai_state_code, c.state);
        if (c.lands_somewhere) {
            // These are entries 0, 1, 3 and 7, the ones open to the navy in the first pick test.
            // Which of them comes up depends on the draws, so the test accepts any of the four.
            EXPECT_TRUE(ship.ai_secondary_target_slot == testkit::kBhPlainA ||
                        ship.ai_secondary_target_slot == testkit::kBhPlainB ||
                        ship.ai_secondary_target_slot == testkit::kBhGate ||
                        ship.ai_secondary_target_slot == testkit::kBhEdge)
                << ship.ai_secondary_target_slot;
            EXPECT_EQ(ship.nav_mode, 2);
            // Landing keeps the target that was set before the call, whereas leaving clears it.
            // The pair of checks guards that difference.
            EXPECT_EQ(ship.primary_target_ship_slot, 4);
        } else if (c.state == S(AiState::Depart)) {
            EXPECT_EQ(ship.primary_target_ship_slot, -1);
            // The timer was -1 before the call, so 0 shows that leaving starts from a fresh timer.
            // A ship that holds takes neither branch and is checked by its state alone.
            EXPECT_EQ(ship.hyperspace_jump_timer, 0.0f);
        }
    }
}

// One behaviour step from a set-up: the ship in slot 1 at the origin, others placed by the set-up.
struct StepCase {
    std::string name;
    // Runs after the ship has its class, government and behaviour code, so it can override any of
    // them. RunStepCases calls it without a test, so a case that needs no changes passes an empty
    // lambda rather than {}.
    std::function<void(GameState&, Ship&)> set_up;
    std::int16_t state;
    // The defaults let a case stop after the fields it cares about. An explicit -1 is different
    // from leaving the field out: it demands that the ship ends with no target.
    std::int16_t primary = kAny;
    std::int16_t secondary = kAny;
    // Extra checks on the whole game, such as the status message or a timer. Left empty, it is
    // skipped.
    std::function<void(const GameState&, const Ship&)> check = {};
};

// Runs one table against one behaviour. The step is passed in as a function, so traders, armed
// traders, warships, boarding warships and patrols share the same loop and differ in class,
// government and behaviour code only.
void RunStepCases(const std::vector<StepCase>& cases, std::int16_t ship_class, std::int16_t government,
                  std::int16_t behaviour, const std::function<void(GameState&, Ship&)>& step) {
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto game = testkit::MakeBehaviorGame();
        Ship& ship = PlaceAiShip(*game, 1, ship_class, government, 0.0f, 0.0f);
        ship.ai_behavior_code = behaviour;
        // Makes the ship a newcomer by default: with -2 an idle ship with nothing else to do
        // chooses to land. Cases that want it to leave put a stellar of the arena here instead.
        ship.jump_destination_stellar_id = -2;
        c.set_up(*game, ship);
        // Exactly one step is taken. The expected values therefore describe what a single call
        // decides, including cases where it drops a target and picks a new state in the same call.
        step(*game, ship);
        EXPECT_EQ(ship.ai_state_code, c.state);
        // Compared only when the case names a value. The state above is always compared.
        if (c.primary != kAny) {
            EXPECT_EQ(ship.primary_target_ship_slot, c.primary);
        }
        if (c.secondary != kAny) {
            EXPECT_EQ(ship.ai_secondary_target_slot, c.secondary);
        }
        if (c.check) {
            c.check(*game, ship);
        }
    }
}

// A pirate warship in slot 2 at (x, y) attacking slot `target`.
Ship& PlacePirate(GameState& game, float x, float y, std::int16_t target = 1, std::int16_t slot = 2) {
    // By default the pirate aims at slot 1, where the ship under test sits, so it counts as an
    // attacker. A target of -1 gives a pirate that is after nobody.
    Ship& pirate = PlaceAiShip(game, slot, testkit::kAiWarship, testkit::kAiPirates, x, y);
    pirate.ai_behavior_code = 3;
    pirate.ai_state_code = S(AiState::Attack);
    pirate.primary_target_ship_slot = target;
    return pirate;
}

// Being provoked takes both fields: a grudge and a target to hold it against. The target's slot
// may be filled before or after this call, since only the number is stored.
void Provoke(Ship& ship, std::int16_t target) {
    ship.grudge = 1;
    ship.primary_target_ship_slot = target;
}

// Looks for a part of the text, so whatever stands around the line in the message doesn't matter.
// The unused ship parameter is there to fit the signature of StepCase::check.
void ExpectCombatLine(const GameState& game, const Ship&) {
    EXPECT_TRUE(game.status_message_active);
    EXPECT_NE(game.status_message_text.find("Prepare to be destroyed!"), std::string::npos)
        << game.status_message_text;
}

void ExpectSilence(const GameState& game, const Ship&) {
    EXPECT_FALSE(game.status_message_active) << game.status_message_text;
}

// The arena's reinforcement fleet is the navy's, called in by the ship's step when it can be.
void ArmReinforcements(GameState& game, Ship& ship) {
    // The call for help depends on several values together: fleet 3 must have a government and a
    // lead class, the system must name that fleet, and the ship must face bad odds. The 300 set
    // for the system is the value the timer shows once the fleet has been called.
    game.scenario.fleet_defs[3].government = testkit::kAiNavy;
    game.scenario.fleet_defs[3].lead_class = testkit::kAiWarship;
    Arena(game).index_406 = 3;
    Arena(game).value_410 = 300;
    ship.combat_odds = 5.0f;
}

// The 300 is the system's value_410 from ArmReinforcements, carried over into the timer. The timer
// is read right after the step, before any time has passed.
void ExpectReinforcementsCalled(const GameState& game, const Ship&) {
    EXPECT_EQ(game.system_reinforcement_timers[testkit::kAiSystem], 300.0f);
}

// A timer at 0 means that no fleet was called. This says something only in a case that used
// ArmReinforcements first; without it there would be no fleet to call.
void ExpectNoReinforcements(const GameState& game, const Ship&) {
    EXPECT_EQ(game.system_reinforcement_timers[testkit::kAiSystem], 0.0f);
}

// A trader never fights here. The cases change who provokes it and who leads it, and check the
// state it ends in along with whether its line was shown.
TEST(ShipStepTraderTest, LandsLeavesAndFleesWhenProvoked) {
    const std::vector<StepCase> cases = {
        {"an idle newcomer lands", [](GameState&, Ship&) {}, S(AiState::Land)},
        {"an idle trader that launched here leaves",
         [](GameState&, Ship& s) { s.jump_destination_stellar_id = testkit::kBhPlainB; }, S(AiState::Depart), -1},
        {"provoked with a target it flees and says its line",
         [](GameState& g, Ship& s) {
             // The ship starts out landing, not idle, so the change to fleeing must come from the
             // provocation and not from the choice an idle trader makes.
             s.ai_state_code = S(AiState::Land);
             PlacePirate(g, 300.0f, 0.0f);
             Provoke(s, 2);
         },
         S(AiState::Flee), 2, kAny, ExpectCombatLine},
        {"the player's wingman falls back to the player instead",
         [](GameState& g, Ship& s) {
             s.ai_state_code = S(AiState::Land);
             // Slot 0 is the player, so this makes the ship the player's wingman. It still keeps
             // slot 2 as its target, but its secondary target becomes 0, the leader it falls back
             // to, and no line is shown.
             s.squad_leader_ship_slot = 0;
             PlacePirate(g, 300.0f, 0.0f);
             Provoke(s, 2);
         },
         S(AiState::EscortLeader), 2, 0, ExpectSilence},
        {"provoked without a live target it goes on",
         [](GameState& g, Ship& s) {
             // The grudge and the target number are set, but slot 2 holds no ship in use. That
             // isn't enough to make it flee, so the landing goes on.
             s.ai_state_code = S(AiState::Land);
             Provoke(s, 2);
             g.ships[2].in_use = false;
         },
         S(AiState::Land)},
        {"a fleeing trader keeps saying its line",
         [](GameState&, Ship& s) { s.ai_state_code = S(AiState::Flee); }, S(AiState::Flee), kAny, kAny,
         ExpectCombatLine},
        {"disabled: nothing",
         [](GameState& g, Ship& s) {
             // An armor of 100 leaves the trader disabled without destroying it. The step then
             // changes nothing, so the target set by Provoke is still there afterwards.
             s.armor = 100.0f;
             PlacePirate(g, 300.0f, 0.0f);
             Provoke(s, 2);
         },
         S(AiState::Idle), 2, -1},
        {"refuelling the player: nothing",
         [](GameState& g, Ship& s) {
             // Refuelling the player outranks the provocation: the same pirate at the same place
             // makes a landing trader flee.
             s.ai_state_code = S(AiState::Refuel);
             PlacePirate(g, 300.0f, 0.0f);
             Provoke(s, 2);
         },
         S(AiState::Refuel)},
    };
    RunStepCases(cases, testkit::kAiTrader, testkit::kAiNavy, 1, game::Ship_StepTrader);
}

// Tells apart three answers to an attack: fighting, fleeing and falling back to the player.
// Distance, the jump timer and the leader decide between them, and fleeing must bring both the
// line and the call for help.
TEST(ShipStepArmedTraderTest, FightsBackWithinReachElseFleesAndCallsForHelp) {
    const std::vector<StepCase> cases = {
        {"an attacker just inside 1251 px: fight",
         [](GameState& g, Ship& s) {
             // The offset is 1250 on both axes, about 1768 px in a straight line, and the trader
             // still fights. The reach is therefore measured along each axis by itself, not as a
             // distance.
             PlacePirate(g, 1250.0f, -1250.0f);
             Provoke(s, 2);
         },
         S(AiState::Attack), 2, kAny, ExpectSilence},
        {"an attacker at 1251 px: flee, with the line and the reinforcements",
         [](GameState& g, Ship& s) {
             // One axis at 1251 is enough to be out of reach, even with 0 on the other. Together
             // with the case above this fixes the limit to the pixel.
             PlacePirate(g, 0.0f, 1251.0f);
             Provoke(s, 2);
             ArmReinforcements(g, s);
         },
         S(AiState::Flee), 2, kAny,
         [](const GameState& g, const Ship& s) {
             ExpectCombatLine(g, s);
             ExpectReinforcementsCalled(g, s);
         }},
        {"near, but its jump timer runs: flee",
         [](GameState& g, Ship& s) {
             PlacePirate(g, 100.0f, 0.0f);
             Provoke(s, 2);
             // At 100 px the pirate is well within reach, so the running timer is the only reason
             // left to flee.
             s.hyperspace_jump_timer = 5.0f;
         },
         S(AiState::Flee)},
        {"the player's wingman keeps with the player",
         [](GameState& g, Ship& s) {
             // At 2000 px a trader without a leader would flee, show its line and call the fleet.
             // All the conditions for the call are met, so the silence and the timer at 0 come
             // from being led by the player.
             PlacePirate(g, 2000.0f, 0.0f);
             Provoke(s, 2);
             s.squad_leader_ship_slot = 0;
             ArmReinforcements(g, s);
         },
         S(AiState::EscortLeader), 2, 0,
         [](const GameState& g, const Ship& s) {
             ExpectSilence(g, s);
             ExpectNoReinforcements(g, s);
         }},
        {"fleeing unprovoked: the line and the call",
         [](GameState& g, Ship& s) {
             // No grudge and no target here: the state alone brings the line and the call, so they
             // belong to fleeing and not to the moment of being provoked.
             s.ai_state_code = S(AiState::Flee);
             ArmReinforcements(g, s);
         },
         S(AiState::Flee), kAny, kAny,
         [](const GameState& g, const Ship& s) {
             ExpectCombatLine(g, s);
             ExpectReinforcementsCalled(g, s);
         }},
        {"attacking a warship unprovoked: the line",
         [](GameState& g, Ship& s) {
             // Provoke is not used, so the ship has no grudge. That sets this case apart from the
             // first one, where the fight back against the same kind of pirate stays silent.
             s.ai_state_code = S(AiState::Attack);
             s.primary_target_ship_slot = 2;
             PlacePirate(g, 100.0f, 0.0f);
         },
         S(AiState::Attack), 2, kAny, ExpectCombatLine},
        {"attacking a trader unprovoked: no line",
         [](GameState& g, Ship& s) {
             s.ai_state_code = S(AiState::Attack);
             s.primary_target_ship_slot = 2;
             // PlacePirate gives behaviour code 3, a warship's; code 1 turns the same ship into a
             // trader. The class stays a warship's, so the line depends on how the target behaves
             // and not on what it is built as.
             PlacePirate(g, 100.0f, 0.0f).ai_behavior_code = 1;
         },
         S(AiState::Attack), 2, kAny, ExpectSilence},
        {"idle without target: lands", [](GameState&, Ship&) {}, S(AiState::Land)},
        {"idle with a target: waits",
         [](GameState& g, Ship& s) {
             // Having a target keeps an idle armed trader from choosing to land, but without a
             // grudge it doesn't attack either. It stays idle and keeps the target.
             PlacePirate(g, 100.0f, 0.0f);
             s.primary_target_ship_slot = 2;
         },
         S(AiState::Idle), 2},
    };
    RunStepCases(cases, testkit::kBhArmedTrader, testkit::kAiNavy, 2, game::Ship_StepArmedTrader);
}

// A warship's target in slot 2: a pirate at (300, 0) that does not fight back.
Ship& PlaceQuietPirate(GameState& game) {
    // The target of -1 and the idle state remove any attack on the ship under test, but the pirate
    // government stays. It is hostile to the navy until a case sets its government to -1.
    Ship& pirate = PlacePirate(game, 300.0f, 0.0f, -1);
    pirate.ai_state_code = S(AiState::Idle);
    return pirate;
}

// Sets up an attack without a grudge, unlike Provoke. A warship in this state is judged by its
// target, its weapons and its odds.
void Attacking(Ship& ship, std::int16_t target) {
    ship.ai_state_code = S(AiState::Attack);
    ship.primary_target_ship_slot = target;
}

// Only a homing launcher: no direct-fire weapon, but something to fire.
void MissilesOnly(Ship& ship) {
    // The loop takes the banks by reference, as a copy would leave the ship armed. The guns go
    // first and the launcher is mounted afterwards; the other way round would remove the missiles
    // too.
    for (game::WeaponBank& bank : ship.weapon_banks) {
        bank.mounted = 0;
    }
    testkit::MountAiWeapon(ship, testkit::kAiMissile);
}

void Unarmed(Ship& ship) {
    for (game::WeaponBank& bank : ship.weapon_banks) {
        bank.mounted = 0;
    }
}

void ExpectGrudge(std::int16_t grudge, const Ship& ship) {
    EXPECT_EQ(ship.grudge, grudge);
}

// Walks a warship through one step from many starting states. Most cases put one reason to act
// next to one reason not to, so the result shows which of the two the step obeys.
TEST(ShipStepWarshipTest, GovernmentReactionsTargetsLandingAndLeaving) {
    const std::vector<StepCase> cases = {
        {"zealots attack the player on sight",
         [](GameState&, Ship& s) { s.government_id = testkit::kBhZealots; }, S(AiState::Attack), 0, -1,
         [](const GameState&, const Ship& s) { ExpectGrudge(1, s); }},
        {"zealots whose jump timer runs do not; nor do they choose",
         [](GameState&, Ship& s) {
             // A timer above zero stops both the attack on sight and the choice to land, so the
             // ship stays idle with no target and no grudge.
             s.government_id = testkit::kBhZealots;
             s.hyperspace_jump_timer = 5.0f;
         },
         S(AiState::Idle), -1, kAny, [](const GameState&, const Ship& s) { ExpectGrudge(0, s); }},
        {"zealots still arriving from hyperspace do not",
         [](GameState&, Ship& s) {
             s.government_id = testkit::kBhZealots;
             // A timer far below zero marks a ship still coming in. Unlike a running timer it
             // blocks only the attack: the ship goes on to choose a place to land.
             s.hyperspace_jump_timer = -950.0f;
         },
         S(AiState::Land), -1, kAny, [](const GameState&, const Ship& s) { ExpectGrudge(0, s); }},
        {"zealots do not see a cloaked player",
         [](GameState& g, Ship& s) {
             s.government_id = testkit::kBhZealots;
             // A cloak level of 32 is enough to hide the player, and the zealots then act like a
             // warship with nobody to fight.
             g.player->cloak_level = 32.0f;
         },
         S(AiState::Land), -1},
        {"the guild drops the player",
         [](GameState&, Ship& s) {
             s.government_id = testkit::kBhGuild;
             // The warship begins in the middle of an attack on the player. Within the same step
             // it gives up the target, becomes free and chooses to land, so the test never sees an
             // idle state.
             Attacking(s, 0);
         },
         S(AiState::Land), -1},
        {"steering into a jump means leaving",
         [](GameState&, Ship& s) {
             // The control mode and the timer both say that a jump is under way, while the state
             // is still idle. The step brings the state in line with them.
             s.ai_control_mode = AiCode(AiControlMode::Jump);
             s.hyperspace_jump_timer = 3.0f;
         },
         S(AiState::Depart)},
        {"idle: a hostile ship nearby becomes the target",
         [](GameState& g, Ship&) { PlaceQuietPirate(g); }, S(AiState::Attack), 2},
        {"idle with nobody to fight: it lands", [](GameState&, Ship&) {}, S(AiState::Land), -1},
        {"idle with a target already: attack",
         [](GameState& g, Ship& s) {
             // With its government at -1 the pirate is nobody's enemy and the search for hostile
             // ships won't find it. The attack can then come only from the target already set.
             PlaceQuietPirate(g).government_id = -1;
             s.primary_target_ship_slot = 2;
         },
         S(AiState::Attack), 2},
        {"provoked while inspecting: it goes on inspecting",
         [](GameState& g, Ship& s) {
             PlaceQuietPirate(g).government_id = -1;
             // Inspecting resists a provocation that makes a landing warship attack, as the next
             // case shows with the same pirate and grudge.
             s.ai_state_code = S(AiState::Inspect);
             Provoke(s, 2);
         },
         S(AiState::Inspect), 2},
        {"provoked while landing: attack",
         [](GameState& g, Ship& s) {
             PlaceQuietPirate(g).government_id = -1;
             s.ai_state_code = S(AiState::Land);
             Provoke(s, 2);
         },
         S(AiState::Attack), 2},
        {"landing, an enemy comes near: attack",
         [](GameState& g, Ship& s) {
             // Nothing provokes the warship and it has no target. The pirate keeps its government
             // here, so the step finds it by itself.
             s.ai_state_code = S(AiState::Land);
             PlaceQuietPirate(g);
         },
         S(AiState::Attack), 2},
        {"leaving, its jump timer running: it goes on leaving",
         [](GameState& g, Ship& s) {
             s.ai_state_code = S(AiState::Depart);
             // The same pirate at 300 px draws a landing warship into a fight. The running timer
             // is what keeps this one on its way out.
             s.hyperspace_jump_timer = 2.0f;
             PlaceQuietPirate(g);
         },
         S(AiState::Depart), -1},
        {"holding with nobody to fight and no fighters out: idle",
         [](GameState&, Ship& s) {
             s.ai_state_code = S(AiState::Hold);
             // Nobody was placed in slot 3, so the target is stale. It must be gone afterwards,
             // along with the hold.
             s.primary_target_ship_slot = 3;
         },
         S(AiState::Idle), -1},
        {"holding while its fighters are out",
         [](GameState& g, Ship& s) {
             s.ai_state_code = S(AiState::Hold);
             // A fighter counts as out when it is in use, behaves as a fighter (code 5) and is led
             // by slot 1. The hold then lasts until it is back, though there is nobody to fight.
             Ship& fighter = PlaceAiShip(g, 4, testkit::kAiFighter, testkit::kAiNavy, 50.0f, 0.0f);
             fighter.ai_behavior_code = 5;
             fighter.squad_leader_ship_slot = 1;
         },
         S(AiState::Hold), -1},
        {"a destroyed target: idle",
         [](GameState& g, Ship& s) {
             // Armor 0 is destroyed, where 100 is only disabled. The government is removed too, so
             // the wreck can't come back as a hostile target within the same step.
             PlaceQuietPirate(g).armor = 0.0f;
             g.ships[2].government_id = -1;
             Attacking(s, 2);
         },
         S(AiState::Idle), -1},
        {"a disabled target and guns: keep at it",
         [](GameState& g, Ship& s) {
             // The warship still has its guns, so it can finish a disabled ship. The next case
             // takes the guns away and changes nothing else that would end the attack.
             PlaceQuietPirate(g).armor = 100.0f;
             Attacking(s, 2);
         },
         S(AiState::Attack), 2},
        {"a disabled target and only missiles: idle",
         [](GameState& g, Ship& s) {
             PlaceQuietPirate(g).armor = 100.0f;
             g.ships[2].government_id = -1;
             Attacking(s, 2);
             MissilesOnly(s);
         },
         S(AiState::Idle), -1},
        {"unable to jump out, a leaving warship lands instead",
         [](GameState& g, Ship& s) {
             s.ai_state_code = S(AiState::Depart);
             // This timer is the one of the earlier case that goes on leaving. Here the tank of 50
             // is what turns leaving into landing.
             s.hyperspace_jump_timer = 2.0f;
             g.scenario.ship_classes[testkit::kAiWarship].max_fuel = 50;
         },
         S(AiState::Land), kAny, kAny, [](const GameState&, const Ship& s) { EXPECT_EQ(s.nav_mode, 2); }},
        {"unable to jump out and nowhere to land: hold",
         [](GameState& g, Ship& s) {
             s.ai_state_code = S(AiState::Depart);
             s.hyperspace_jump_timer = 2.0f;
             g.scenario.ship_classes[testkit::kAiWarship].max_fuel = 50;
             // Leaving is blocked by the tank and landing by the empty arena, so holding is the
             // last choice left. The secondary target must be -1, as there is no stellar to head
             // for.
             KeepEntries(g, {});
         },
         S(AiState::Hold), kAny, -1},
        {"nothing left to fire: the attack ends",
         [](GameState& g, Ship& s) {
             PlaceQuietPirate(g);
             Attacking(s, 2);
             // Both targets are set beforehand, so the check can show that ending the attack
             // clears the secondary one as well as the primary.
             s.ai_secondary_target_slot = 2;
             Unarmed(s);
         },
         S(AiState::Idle), -1, -1},
        {"disabled: nothing",
         [](GameState& g, Ship& s) {
             PlaceQuietPirate(g);
             s.armor = 100.0f;
         },
         S(AiState::Idle), -1},
        {"standing off: nothing",
         [](GameState& g, Ship& s) {
             PlaceQuietPirate(g);
             // The hostile pirate nearby would start an attack from an idle state. Standing off
             // leaves the ship as it is.
             s.ai_state_code = S(AiState::StandOff);
         },
         S(AiState::StandOff), -1},
    };
    RunStepCases(cases, testkit::kAiWarship, testkit::kAiNavy, 3, game::Ship_StepWarship);
}

// Gathers the reasons for a warship to run: bad odds with weak shields, shields below its courage,
// or a weapon without ammunition. Full shields are 400 here, so half is 200 and a value of 199 is
// the first to count as below.
TEST(ShipStepWarshipTest, RetreatByOddsAndCourage) {
    struct Case {
        std::string name;
        std::int16_t government;
        float shield;
        float odds;
        std::function<void(GameState&, Ship&)> set_up;
        bool flees;
    };
    const auto reinforcements_coming = [](GameState& g, Ship& s) {
        // Sets up the whole chain and then replaces the navy's fleet with the militia's. The timer
        // at 50 says that the fleet has been called and is still under way; without it the
        // alliance has no effect.
        ArmReinforcements(g, s);
        // A militia fleet, allied with the cautious government.
        g.scenario.fleet_defs[3].government = testkit::kAiMilitia;
        // The alliance doubles the limit on the odds from 1 to 2. Odds of 1.5 are then bearable,
        // while 2.5 still makes the ship flee.
        g.scenario.governments[testkit::kBhCautious].ally_ids[0] = 11;
        g.system_reinforcement_timers[testkit::kAiSystem] = 50.0f;
    };
    const std::vector<Case> cases = {
        {"half shields, odds above the limit", testkit::kBhCautious, 199.0f, 1.5f, {}, true},
        {"odds at the limit", testkit::kBhCautious, 199.0f, 1.0f, {}, false},
        {"shields at half", testkit::kBhCautious, 200.0f, 1.5f, {}, false},
        {"negative odds", testkit::kBhCautious, 100.0f, -1.0f, {}, false},
        {"a government whose warships do not retreat", testkit::kAiNavy, 100.0f, 9.0f, {}, false},
        {"reinforcements coming: twice the limit", testkit::kBhCautious, 199.0f, 1.5f, reinforcements_coming, false},
        {"reinforcements coming, odds above twice", testkit::kBhCautious, 199.0f, 2.5f, reinforcements_coming, true},
        {"a fleet of a government that is no ally does not count", testkit::kBhCautious, 199.0f, 1.5f,
         [](GameState& g, Ship& s) {
             // The fleet is on its way but stays the navy's, which is no ally of this government.
             // The limit remains 1, and odds of 1.5 are too high.
             ArmReinforcements(g, s);
             g.system_reinforcement_timers[testkit::kAiSystem] = 50.0f;
         },
         true},
        {"an allied fleet not on its way does not count", testkit::kBhCautious, 199.0f, 1.5f,
         [](GameState& g, Ship& s) {
             // The fleet is an ally's, but the timer is left at 0, so it isn't coming and the
             // limit remains 1.
             ArmReinforcements(g, s);
             g.scenario.fleet_defs[3].government = testkit::kAiMilitia;
             g.scenario.governments[testkit::kBhCautious].ally_ids[0] = 11;
         },
         true},
        // Courage: 30 % of 400 = 120 for the brave personality.
        {"below its courage", testkit::kBhCautious, 119.0f, 0.0f,
         [](GameState&, Ship& s) { s.pers_def_slot = testkit::kBhBrave; }, true},
        {"at its courage", testkit::kBhCautious, 120.0f, 0.0f,
         [](GameState&, Ship& s) { s.pers_def_slot = testkit::kBhBrave; }, false},
        {"below its courage, but led", testkit::kBhCautious, 119.0f, 0.0f,
         [](GameState& g, Ship& s) {
             s.pers_def_slot = testkit::kBhBrave;
             // Courage applies to ships without a leader. With a leader in slot 3 the ship fights
             // on at 119, one point below the 120 that makes it run when alone.
             s.squad_leader_ship_slot = 3;
             PlaceAiShip(g, 3, testkit::kAiWarship, testkit::kBhCautious, 0.0f, 50.0f);
         },
         false},
        {"below its courage, of a government that does not retreat", testkit::kAiNavy, 119.0f, 0.0f,
         [](GameState&, Ship& s) { s.pers_def_slot = testkit::kBhBrave; }, false},
        {"a personality outside the table has no courage", testkit::kBhCautious, 10.0f, 0.0f,
         [](GameState&, Ship& s) { s.pers_def_slot = 30000; }, false},
        {"cadence 1: 30 %", testkit::kBhCautious, 119.0f, 0.0f,
         [](GameState&, Ship& s) { s.random_ai_render_cadence = 1; }, true},
        {"cadence 2: 15 %", testkit::kBhCautious, 59.0f, 0.0f,
         [](GameState&, Ship& s) { s.random_ai_render_cadence = 2; }, true},
        {"cadence 2 above 15 %", testkit::kBhCautious, 61.0f, 0.0f,
         [](GameState&, Ship& s) { s.random_ai_render_cadence = 2; }, false},
        {"cadence 3: no courage", testkit::kBhCautious, 1.0f, 0.0f, {}, false},
        {"a class that runs with a weapon out of ammunition", testkit::kBhCautious, 400.0f, 0.0f,
         [](GameState&, Ship& s) {
             // Shields at the full 400 and odds of 0 rule out the other reasons, so the empty
             // missile bank alone makes this class flee. The case after it keeps the ammunition
             // and stays.
             s.ship_class_id = testkit::kBhGunboat;
             s.weapon_banks[testkit::kAiMissile].ammo = 0;
         },
         true},
        {"that class with everything loaded", testkit::kBhCautious, 400.0f, 0.0f,
         [](GameState&, Ship& s) { s.ship_class_id = testkit::kBhGunboat; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto game = testkit::MakeBehaviorGame();
        Ship& ship = PlaceAiShip(*game, 1, testkit::kAiWarship, c.government, 0.0f, 0.0f);
        ship.ai_behavior_code = 3;
        // The target has no government and doesn't fight back, so the result rests on the shields,
        // the odds and the ship's own traits.
        PlaceQuietPirate(*game).government_id = -1;
        Attacking(ship, 2);
        if (c.set_up) {
            c.set_up(*game, ship);
        }
        // The shield and the odds are written after the set-up on purpose: ArmReinforcements sets
        // the odds to 5, which would otherwise replace the value from the table.
        ship.shield = c.shield;
        ship.combat_odds = c.odds;
        game::Ship_StepWarship(*game, ship);
        EXPECT_EQ(ship.ai_state_code, c.flees ? S(AiState::Flee) : S(AiState::Attack));
        // The target stays the same whether the ship flees or fights, since fleeing also needs to
        // know whom to run from.
        EXPECT_EQ(ship.primary_target_ship_slot, 2);
    }
}

// A disabled ship of `ship_class` and `government` in `slot` at (x, y).
Ship& PlaceWreck(GameState& game, std::int16_t slot, std::int16_t ship_class, std::int16_t government, float x,
                 float y) {
    Ship& wreck = PlaceAiShip(game, slot, ship_class, government, x, y);
    // The value leaves the ship disabled but not destroyed, which is the condition a boarding
    // target has to meet.
    wreck.armor = 100.0f;
    // Takes the behaviour from the class, so a wrecked trader counts as a trader and a wrecked
    // warship as a warship. The search treats them differently when the boarder has only missiles.
    wreck.ai_behavior_code = game.scenario.ship_classes[static_cast<std::size_t>(ship_class)].default_ai_behavior;
    return wreck;
}

// The searching ship is a pirate warship at the origin. Skipped ships are mostly put at 10 px,
// closer than anything else, so being passed over can't be a matter of distance.
TEST(ShipFindBoardingTargetTest, TheNearestDisabledShipItMayTake) {
    struct Case {
        std::string name;
        std::function<void(GameState&, Ship&)> set_up;
        std::int16_t chosen;
    };
    const std::vector<Case> cases = {
        {"the nearest of two disabled traders",
         [](GameState& g, Ship&) {
             PlaceWreck(g, 3, testkit::kAiTrader, testkit::kAiNavy, 400.0f, 0.0f);
             PlaceWreck(g, 4, testkit::kAiTrader, testkit::kAiNavy, 0.0f, 300.0f);
         },
         4},
        {"equally near: the lower slot",
         [](GameState& g, Ship&) {
             // Both wrecks are 300 px away. Slot 4 is filled first, so the result follows the slot
             // number and not the order of placing.
             PlaceWreck(g, 4, testkit::kAiTrader, testkit::kAiNavy, 300.0f, 0.0f);
             PlaceWreck(g, 3, testkit::kAiTrader, testkit::kAiNavy, 0.0f, -300.0f);
         },
         3},
        {"a sound trader is no target",
         [](GameState& g, Ship&) { PlaceAiShip(g, 3, testkit::kAiTrader, testkit::kAiNavy, 10.0f, 0.0f); }, -1},
        {"one boarded already is skipped",
         [](GameState& g, Ship&) {
             // The nearer wreck has been boarded already and the search goes on to the one at 900
             // px, instead of stopping at the first ship it must refuse.
             PlaceWreck(g, 3, testkit::kAiTrader, testkit::kAiNavy, 10.0f, 0.0f).boarded_target_latch = true;
             PlaceWreck(g, 4, testkit::kAiTrader, testkit::kAiNavy, 900.0f, 0.0f);
         },
         4},
        {"a mission's ship is skipped",
         [](GameState& g, Ship&) {
             PlaceWreck(g, 3, testkit::kAiTrader, testkit::kAiNavy, 10.0f, 0.0f).mission_fleet_slot = 2;
         },
         -1},
        {"a class without crew is skipped",
         [](GameState& g, Ship&) {
             // The change is made to the class, not to the ship, so it holds for any trader in
             // this game.
             g.scenario.ship_classes[testkit::kAiTrader].crew = 0;
             PlaceWreck(g, 3, testkit::kAiTrader, testkit::kAiNavy, 10.0f, 0.0f);
         },
         -1},
        {"its own follower is skipped",
         [](GameState& g, Ship&) {
             PlaceWreck(g, 3, testkit::kAiTrader, testkit::kAiNavy, 10.0f, 0.0f).squad_leader_ship_slot = 1;
         },
         -1},
        {"an ally's ship is skipped",
         [](GameState& g, Ship&) { PlaceWreck(g, 3, testkit::kAiTrader, testkit::kAiPirates, 10.0f, 0.0f); }, -1},
        {"an ally's ship the player leads is not",
         [](GameState& g, Ship&) {
             // The wreck is an ally's as in the case before, but it follows the player in slot 0.
             // That lifts the protection the alliance gives.
             PlaceWreck(g, 3, testkit::kAiTrader, testkit::kAiPirates, 10.0f, 0.0f).squad_leader_ship_slot = 0;
         },
         3},
        {"a warship, with guns aboard",
         [](GameState& g, Ship&) { PlaceWreck(g, 3, testkit::kAiWarship, testkit::kAiNavy, 10.0f, 0.0f); }, 3},
        {"a warship, with only missiles aboard",
         [](GameState& g, Ship& s) {
             PlaceWreck(g, 3, testkit::kAiWarship, testkit::kAiNavy, 10.0f, 0.0f);
             // The same wreck is taken when guns are aboard. A disabled warship is therefore a
             // target only for a boarder with a direct-fire weapon, unless one of the exceptions
             // below applies.
             MissilesOnly(s);
         },
         -1},
        {"a warship its fleet may recover, with only missiles aboard",
         [](GameState& g, Ship& s) {
             // The value 0 is enough to lift the rule about guns, so the field must hold something
             // else when the ship is not to be recovered.
             PlaceWreck(g, 3, testkit::kAiWarship, testkit::kAiNavy, 10.0f, 0.0f).fleet_recovery_hint = 0;
             MissilesOnly(s);
         },
         3},
        {"a warship flying as a trader, with only missiles aboard",
         [](GameState& g, Ship& s) {
             // Code 2 is the armed trader's. The rule about guns looks at the behaviour, so the
             // warship class doesn't matter here.
             PlaceWreck(g, 3, testkit::kAiWarship, testkit::kAiNavy, 10.0f, 0.0f).ai_behavior_code = 2;
             MissilesOnly(s);
         },
         3},
        {"the disabled player, with only missiles aboard",
         [](GameState& g, Ship& s) {
             // No wreck is placed, and the player in slot 0 is disabled instead. The missing guns
             // don't protect the player from being chosen.
             g.player->armor = 100.0f;
             MissilesOnly(s);
         },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto game = testkit::MakeBehaviorGame();
        Ship& ship = PlaceAiShip(*game, 1, testkit::kAiWarship, testkit::kAiPirates, 0.0f, 0.0f);
        ship.ai_behavior_code = 3;
        // The mode starts as something other than none, so the last check can tell whether it was
        // cleared. A search that finds nothing must leave it alone.
        ship.ai_control_mode = AiCode(AiControlMode::Dogfight);
        c.set_up(*game, ship);
        game::Ship_FindBoardingTarget(*game, ship);
        EXPECT_EQ(ship.primary_target_ship_slot, c.chosen);
        EXPECT_EQ(ship.ai_state_code, c.chosen == -1 ? S(AiState::Idle) : S(AiState::Board));
        EXPECT_EQ(ship.ai_control_mode,
                  c.chosen == -1 ? AiCode(AiControlMode::Dogfight) : AiCode(AiControlMode::None));
    }
}

// Covers a pirate that prefers boarding to fighting. The order shown is: a disabled ship to board,
// then a hostile one to attack or chase, then landing or leaving. The later cases settle what
// happens when two ships want the same wreck.
TEST(ShipStepBoardingWarshipTest, BoardsStandsOffBehindAnotherBoarderAndLeavesAfterBoarding) {
    // Puts a disabled trader 20 px away with the ship already set to board it. The last argument
    // tells whether somebody has boarded it before, which turns the same scene from boarding into
    // attacking.
    const auto boarding = [](GameState& g, Ship& s, bool boarded) {
        Ship& wreck = PlaceWreck(g, 3, testkit::kAiTrader, testkit::kAiNavy, 20.0f, 0.0f);
        wreck.boarded_target_latch = boarded;
        s.ai_state_code = S(AiState::Board);
        s.primary_target_ship_slot = 3;
    };
    // Adds a second pirate after the same wreck, on its other side. It returns a pointer into the
    // game's ships so a case can change one field more; the pointer is good for as long as that
    // game lives.
    const auto second_boarder = [](GameState& g, AiState state, AiControlMode mode) {
        Ship& other = PlaceAiShip(g, 4, testkit::kAiWarship, testkit::kAiPirates, -20.0f, 0.0f);
        other.ai_behavior_code = 3;
        other.ai_state_code = AiCode(state);
        other.ai_control_mode = AiCode(mode);
        other.primary_target_ship_slot = 3;
        return &other;
    };
    const std::vector<StepCase> cases = {
        {"idle: a disabled trader to board",
         [](GameState& g, Ship&) { PlaceWreck(g, 3, testkit::kAiTrader, testkit::kAiNavy, 500.0f, 0.0f); },
         S(AiState::Board), 3},
        {"idle, nothing to board: a hostile warship to attack",
         [](GameState& g, Ship&) {
             // The navy's warship is sound, so it can't be boarded yet and is attacked. A sound
             // trader in its place, as in the next case, gives the boarding state at once.
             PlaceAiShip(g, 3, testkit::kAiWarship, testkit::kAiNavy, 500.0f, 0.0f).ai_behavior_code = 3;
         },
         S(AiState::Attack), 3},
        {"idle, nothing to board: a hostile trader is chased to be boarded",
         [](GameState& g, Ship&) {
             PlaceAiShip(g, 3, testkit::kAiTrader, testkit::kAiNavy, 500.0f, 0.0f).ai_behavior_code = 1;
         },
         S(AiState::Board), 3},
        {"nothing at all, never landed here: it lands",
         [](GameState&, Ship&) {}, S(AiState::Land), -1, kAny,
         [](const GameState&, const Ship& s) { EXPECT_EQ(s.nav_mode, 2); }},
        {"nothing at all, landed here before: it leaves",
         [](GameState&, Ship& s) { s.jump_destination_stellar_id = testkit::kBhPlainA; }, S(AiState::Depart), -1},
        {"nothing at all, on its way to a stellar: it leaves",
         [](GameState&, Ship& s) {
             // The ship had already chosen to land. Even with a newcomer's -2 it leaves now, while
             // the idle ship two cases above lands.
             s.ai_state_code = S(AiState::Land);
             s.ai_secondary_target_slot = testkit::kBhPlainA;
         },
         S(AiState::Depart), -1},
        {"nothing at all and nowhere to land: it leaves",
         [](GameState& g, Ship&) { KeepEntries(g, {}); }, S(AiState::Depart), -1},
        {"a target gone: it looks again",
         [](GameState& g, Ship& s) {
             s.ai_state_code = S(AiState::Attack);
             // Slot 5 is empty, so the attack has no object. The step drops it and finds the wreck
             // in slot 3 within the same call.
             s.primary_target_ship_slot = 5;
             PlaceWreck(g, 3, testkit::kAiTrader, testkit::kAiNavy, 500.0f, 0.0f);
         },
         S(AiState::Board), 3},
        {"its target not yet boarded: board", [&](GameState& g, Ship& s) { boarding(g, s, false); },
         S(AiState::Board), 3},
        {"its target boarded already: attack", [&](GameState& g, Ship& s) { boarding(g, s, true); },
         S(AiState::Attack), 3},
        {"its target boarded and another ship boarding it: stand off",
         [&](GameState& g, Ship& s) {
             boarding(g, s, true);
             // The secondary target and the grudge are filled in so that the checks can prove they
             // are cleared. Giving way leaves the ship with no target at all and a wait of 120.
             s.ai_secondary_target_slot = 3;
             s.grudge = 2;
             second_boarder(g, AiState::Board, AiControlMode::MatchPosition);
         },
         S(AiState::StandOff), -1, -1,
         [](const GameState&, const Ship& s) {
             EXPECT_EQ(s.ai_control_mode, 0);
             EXPECT_EQ(s.grudge, 0);
             EXPECT_EQ(s.ai_maneuver_timer, 120.0f);
         }},
        {"another ship stopped to fire at it: stand off",
         [&](GameState& g, Ship& s) {
             boarding(g, s, true);
             // A ship in the attacking state also counts as busy with the wreck when it has
             // stopped to fire. With the dogfight mode, two lines of table further on, it doesn't.
             second_boarder(g, AiState::Attack, AiControlMode::StopAndFire);
         },
         S(AiState::StandOff), -1, -1},
        {"another ship attacking it otherwise: attack",
         [&](GameState& g, Ship& s) {
             boarding(g, s, true);
             second_boarder(g, AiState::Attack, AiControlMode::Dogfight);
         },
         S(AiState::Attack), 3},
        {"the other boarder is one of the player's escorts: attack",
         [&](GameState& g, Ship& s) {
             boarding(g, s, true);
             // The other ship is in the boarding state, which would make this one stand off, but
             // it is led by the player. Escorts of the player are not given way to.
             second_boarder(g, AiState::Board, AiControlMode::None)->squad_leader_ship_slot = 0;
         },
         S(AiState::Attack), 3},
        {"the other boarder is disabled: attack",
         [&](GameState& g, Ship& s) {
             boarding(g, s, true);
             // A disabled ship can't go on boarding, so its claim on the wreck no longer counts.
             second_boarder(g, AiState::Board, AiControlMode::None)->armor = 100.0f;
         },
         S(AiState::Attack), 3},
        {"alongside the boarded ship with the timer out: it boards and leaves",
         [&](GameState& g, Ship& s) {
             boarding(g, s, true);
             // The boarding is finished only when the ship matches the wreck's position, has it as
             // its secondary target and has no time left to wait. The origin stellar is set to 140
             // so that its reset to -1 can be seen.
             s.ai_control_mode = AiCode(AiControlMode::MatchPosition);
             s.ai_secondary_target_slot = 3;
             s.origin_stellar_id = 140;
         },
         S(AiState::LeaveAfterBoarding), -1, -1,
         [](const GameState&, const Ship& s) {
             EXPECT_EQ(s.ai_control_mode, 0);
             EXPECT_EQ(s.ai_maneuver_timer, 100.0f);
             EXPECT_EQ(s.origin_stellar_id, -1);
         }},
        {"alongside while the boarding lasts: it stays",
         [&](GameState& g, Ship& s) {
             boarding(g, s, true);
             s.ai_control_mode = AiCode(AiControlMode::MatchPosition);
             s.ai_secondary_target_slot = 3;
             // The same scene as above with 30 left on the timer. The ship keeps both targets, so
             // the boarding can finish in a later step.
             s.ai_maneuver_timer = 30.0f;
         },
         S(AiState::Attack), 3, 3},
        {"leaving after boarding: it does not look for another",
         [](GameState& g, Ship& s) {
             s.ai_state_code = S(AiState::LeaveAfterBoarding);
             // The wreck at 100 px would be taken by an idle ship. While it is leaving after a
             // boarding, the ship doesn't search.
             s.ai_maneuver_timer = 50.0f;
             PlaceWreck(g, 3, testkit::kAiTrader, testkit::kAiNavy, 100.0f, 0.0f);
         },
         S(AiState::LeaveAfterBoarding), -1},
        {"a disabled warship and only missiles: it gives up",
         [](GameState& g, Ship& s) {
             PlaceWreck(g, 3, testkit::kAiWarship, testkit::kAiNavy, 100.0f, 0.0f);
             s.ai_state_code = S(AiState::Attack);
             s.primary_target_ship_slot = 3;
             // Without guns the pirate can neither wear down the disabled warship nor board it, so
             // the attack ends. The next case keeps the guns and goes on.
             MissilesOnly(s);
         },
         S(AiState::Idle), -1},
        {"a disabled warship, guns aboard: it fights on",
         [](GameState& g, Ship& s) {
             PlaceWreck(g, 3, testkit::kAiWarship, testkit::kAiNavy, 100.0f, 0.0f);
             s.ai_state_code = S(AiState::Attack);
             s.primary_target_ship_slot = 3;
         },
         S(AiState::Attack), 3},
        {"boarding with nothing left to fire: it gives up",
         [&](GameState& g, Ship& s) {
             boarding(g, s, false);
             // The approach mode must be cleared with the targets; otherwise the ship would keep
             // steering at a wreck it has given up.
             s.ai_control_mode = AiCode(AiControlMode::Approach);
             Unarmed(s);
         },
         S(AiState::Idle), -1, -1, [](const GameState&, const Ship& s) { EXPECT_EQ(s.ai_control_mode, 0); }},
        {"standing off: nothing",
         [](GameState& g, Ship& s) {
             s.ai_state_code = S(AiState::StandOff);
             PlaceWreck(g, 3, testkit::kAiTrader, testkit::kAiNavy, 100.0f, 0.0f);
         },
         S(AiState::StandOff), -1},
    };
    RunStepCases(cases, testkit::kAiWarship, testkit::kAiPirates, 3, game::Ship_StepBoardingWarship);
}

// The patrol's world: the patrol in slot 1, a navy trader in slot 2, another patrol in slot 3 and an
// independent trader in slot 4, none of them fighting.
void PlacePatrolNeighbours(GameState& game) {
    // Behaviour codes decide who may be inspected: the two traders (code 1) may, the other patrol
    // (code 4) may not. The ships stand 500 px away on different sides.
    PlaceAiShip(game, 2, testkit::kAiTrader, testkit::kAiNavy, 500.0f, 0.0f).ai_behavior_code = 1;
    PlaceAiShip(game, 3, testkit::kBhPatrol, testkit::kAiNavy, -500.0f, 0.0f).ai_behavior_code = 4;
    PlaceAiShip(game, 4, testkit::kAiTrader, -1, 0.0f, 500.0f).ai_behavior_code = 1;
}

// The inspection draws: the top six bits of raw draws until a slot of `candidates`, up to 256.
int ReplayInspection(std::mt19937& reference, const std::set<int>& candidates) {
    // Works like ReplayPick, but for ship slots and without a fallback: when the draws run out
    // nobody is inspected.
    for (int draw = 0; draw < 256; ++draw) {
        // The shift leaves six bits, a slot from 0 to 63. A draw that names an empty or unsuitable
        // slot is spent, so with few ships around many draws may be needed.
        const int slot = static_cast<int>(reference() >> 26);
        if (candidates.count(slot) != 0) {
            return slot;
        }
    }
    return -1;
}

// Runs 24 seeds and works out for each which ship the draws lead to. The collected slots then show
// that the choice really varies and doesn't settle on one ship.
TEST(ShipStepPatrolTest, InspectsARandomShipByTheDraws) {
    std::set<int> inspected;
    for (std::uint32_t seed = 1; seed <= 24; ++seed) {
        SCOPED_TRACE(seed);
        const auto game = testkit::MakeBehaviorGame();
        Ship& patrol = PlaceAiShip(*game, 1, testkit::kBhPatrol, testkit::kAiNavy, 0.0f, 0.0f);
        patrol.ai_behavior_code = 4;
        PlacePatrolNeighbours(*game);
        game->random.seed(seed);
        std::mt19937 reference{seed};
        // Slot 0 is the player, 2 and 4 are the traders. The patrol itself in slot 1 and the other
        // patrol in slot 3 are left out; a draw of either is passed over.
        const int expected = ReplayInspection(reference, {0, 2, 4});

        game::Ship_StepPatrol(*game, patrol);
        EXPECT_EQ(patrol.ai_state_code, S(AiState::Inspect));
        EXPECT_EQ(patrol.primary_target_ship_slot, expected);
        // The chosen slot is also remembered as the last one inspected, which is what keeps the
        // patrol from taking the same ship twice in a row.
        EXPECT_EQ(patrol.ai_last_inspected_slot, expected);
        EXPECT_EQ(game->random(), reference());
        inspected.insert(expected);
    }
    EXPECT_EQ(inspected, (std::set<int>{0, 2, 4})) << "the seeds reach every candidate";
}

// Slot 2 was inspected last, slot 3 is a patrol and the player is hidden, so slot 4 is the only
// ship left. Seeds 1 to 20 all name it within the 256 draws; another seed might not, as the next
// test shows for slot 5.
TEST(ShipStepPatrolTest, NeverAPatrolNorTheShipItInspectedLast) {
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE(seed);
        const auto game = testkit::MakeBehaviorGame();
        Ship& patrol = PlaceAiShip(*game, 1, testkit::kBhPatrol, testkit::kAiNavy, 0.0f, 0.0f);
        patrol.ai_behavior_code = 4;
        patrol.ai_last_inspected_slot = 2;
        PlacePatrolNeighbours(*game);
        game->player->cloak_level = 32.0f;  // out of sight
        game->random.seed(seed);
        game::Ship_StepPatrol(*game, patrol);
        EXPECT_EQ(patrol.primary_target_ship_slot, 4);
        EXPECT_EQ(patrol.ai_last_inspected_slot, 4);
    }
}

TEST(ShipStepPatrolTest, TwoHundredFiftySixDrawsAtMost) {
    // A seed whose first 256 slot draws all miss slot 5, the one candidate.
    std::uint32_t seed = 1;
    // Searches for the seed instead of naming it. A single draw misses one given slot 63 times in
    // 64, so all 256 miss in about 1.8 % of the seeds, and the loop usually ends within a few
    // hundred tries.
    for (;; ++seed) {
        // A new engine for each seed, because the replay uses it up.
        std::mt19937 probe{seed};
        if (ReplayInspection(probe, {5}) == -1) {
            break;
        }
    }
    const auto game = testkit::MakeBehaviorGame();
    Ship& patrol = PlaceAiShip(*game, 1, testkit::kBhPatrol, testkit::kAiNavy, 0.0f, 0.0f);
    patrol.ai_behavior_code = 4;
    patrol.ai_state_code = S(AiState::Land);  // so no stellar pick follows
    patrol.ai_secondary_target_slot = testkit::kBhPlainA;
    PlaceAiShip(*game, 5, testkit::kAiTrader, testkit::kAiNavy, 0.0f, 500.0f).ai_behavior_code = 1;
    // Hides the player, who would otherwise be a second candidate in slot 0 and break the
    // condition the seed was chosen for.
    game->player->cloak_level = 32.0f;
    game->random.seed(seed);
    std::mt19937 reference{seed};
    // Moves the reference on by the full limit. If the step drew once more, or stopped sooner, the
    // last comparison would fail.
    reference.discard(256);

    game::Ship_StepPatrol(*game, patrol);
    EXPECT_EQ(patrol.ai_state_code, S(AiState::Land));
    EXPECT_EQ(patrol.primary_target_ship_slot, -1);
    EXPECT_EQ(game->random(), reference());
}

// Checks what comes before and after an inspection: enemies and provocations first, then landing
// at a plain stellar, leaving or holding when there is nobody to inspect.
TEST(ShipStepPatrolTest, ReactionsRetreatLandingAndInspection) {
    // Cloaks the player, the only other ship in these cases. Without it the patrol would have
    // somebody to inspect and the choice of a stellar would not be reached.
    const auto alone = [](GameState& g) { g.player->cloak_level = 32.0f; };
    const std::vector<StepCase> cases = {
        {"zealot patrols attack the player on sight",
         [](GameState&, Ship& s) { s.government_id = testkit::kBhZealots; }, S(AiState::Attack), 0},
        {"a hostile ship near: attack",
         [](GameState& g, Ship&) { PlaceQuietPirate(g); }, S(AiState::Attack), 2},
        {"provoked while landing: attack",
         [](GameState& g, Ship& s) {
             PlaceQuietPirate(g).government_id = -1;
             s.ai_state_code = S(AiState::Land);
             Provoke(s, 2);
         },
         S(AiState::Attack), 2},
        {"provoked while inspecting: it goes on inspecting",
         [](GameState& g, Ship& s) {
             PlaceQuietPirate(g).government_id = -1;
             // The grudge and the pirate are those of the case before. Only the state differs, and
             // inspecting isn't broken off for a provocation.
             s.ai_state_code = S(AiState::Inspect);
             Provoke(s, 2);
         },
         S(AiState::Inspect), 2},
        {"the ship it inspected last is gone: forgotten",
         [](GameState& g, Ship& s) {
             PlaceQuietPirate(g);
             Attacking(s, 2);
             // No ship was placed in slot 6, so the memory of it is dropped, even while the patrol
             // is busy attacking. A later ship in that slot can then be inspected.
             s.ai_last_inspected_slot = 6;
         },
         S(AiState::Attack), 2, kAny,
         [](const GameState&, const Ship& s) { EXPECT_EQ(s.ai_last_inspected_slot, -1); }},
        {"nobody to inspect: it lands at a plain stellar",
         [&](GameState& g, Ship& s) {
             alone(g);
             // The stellar marks the patrol as having launched here, which would send a trader
             // away. The patrol puts the field back to -2 and lands again.
             s.jump_destination_stellar_id = testkit::kBhPlainA;
         },
         S(AiState::Land), kAny, kAny,
         [](const GameState&, const Ship& s) {
             EXPECT_EQ(s.jump_destination_stellar_id, -2);
             // These are the entries 0, 1, 2 and 7 of the plain-only pick, the barren world among
             // them. The test accepts any of the four, since the draws decide.
             const std::set<int> plain = {testkit::kBhPlainA, testkit::kBhPlainB, testkit::kBhBarren,
                                          testkit::kBhEdge};
             EXPECT_EQ(plain.count(s.ai_secondary_target_slot), 1u) << s.ai_secondary_target_slot;
         }},
        {"waiting after landing: nothing",
         [&](GameState& g, Ship& s) {
             alone(g);
             // With time left on this timer the patrol makes no choice at all, although it is idle
             // and could land.
             s.ai_maneuver_timer = 200.0f;
         },
         S(AiState::Idle), -1, -1},
        {"the only plain stellar destroyed (it takes landings only then): hold",
         [&](GameState& g, Ship&) {
             alone(g);
             // Keeps plain stellar A and the gate. The patrol holds here but leaves in the next
             // case, where only the gate and the wormhole remain: a destroyed plain stellar is
             // treated differently from having none.
             KeepEntries(g, {0, 3});
             game::Stellar& a = StellarOf(g, testkit::kBhPlainA);
             a.flags |= 0x80;
             a.strength = 100;
             a.current_strength = -1;
         },
         S(AiState::Hold), -1},
        {"no plain stellar: it leaves",
         [&](GameState& g, Ship&) {
             alone(g);
             KeepEntries(g, {3, 4});
         },
         S(AiState::Depart), -1},
        {"no plain stellar and no jump: it holds",
         [&](GameState& g, Ship&) {
             alone(g);
             KeepEntries(g, {3, 4});
             // Patrols have a class of their own, so its tank is the one to shrink; the warship's
             // would have no effect.
             g.scenario.ship_classes[testkit::kBhPatrol].max_fuel = 50;
         },
         S(AiState::Hold), -1},
        {"a government whose patrols retreat, odds against it",
         [](GameState& g, Ship& s) {
             s.government_id = testkit::kBhWary;
             PlaceQuietPirate(g).government_id = -1;
             Attacking(s, 2);
             // Shields of 150 are below half and odds of 1.5 are above the limit, the same mix
             // that makes a cautious warship run.
             s.shield = 150.0f;
             s.combat_odds = 1.5f;
         },
         S(AiState::Flee), 2},
        {"a government whose warships, not patrols, retreat",
         [](GameState& g, Ship& s) {
             // The numbers match the case above and only the government differs. It lets its
             // warships retreat, as the tests before show, but not its patrols.
             s.government_id = testkit::kBhCautious;
             PlaceQuietPirate(g).government_id = -1;
             Attacking(s, 2);
             s.shield = 150.0f;
             s.combat_odds = 1.5f;
         },
         S(AiState::Attack), 2},
        {"a disabled target and only missiles: idle",
         [](GameState& g, Ship& s) {
             PlaceQuietPirate(g).armor = 100.0f;
             g.ships[2].government_id = -1;
             Attacking(s, 2);
             MissilesOnly(s);
         },
         S(AiState::Idle), -1},
        {"the inspected ship cloaks: the inspection ends",
         [](GameState& g, Ship& s) {
             // The target vanishes from sight during the inspection. The patrol must drop both
             // targets and the approach mode, or it would go on steering at a ship it can't see.
             PlaceAiShip(g, 2, testkit::kAiTrader, testkit::kAiNavy, 500.0f, 0.0f).cloak_level = 32.0f;
             s.ai_state_code = S(AiState::Inspect);
             s.ai_control_mode = AiCode(AiControlMode::Approach);
             s.primary_target_ship_slot = 2;
             s.ai_secondary_target_slot = 2;
         },
         S(AiState::Idle), -1, -1, [](const GameState&, const Ship& s) { EXPECT_EQ(s.ai_control_mode, 0); }},
        {"inspecting with nobody to fight: it goes on",
         [](GameState& g, Ship& s) {
             PlaceAiShip(g, 2, testkit::kAiTrader, testkit::kAiNavy, 500.0f, 0.0f);
             s.ai_state_code = S(AiState::Inspect);
             // The approach mode is set so the check can show that the step leaves a running
             // inspection alone, steering included.
             s.ai_control_mode = AiCode(AiControlMode::Approach);
             s.primary_target_ship_slot = 2;
         },
         S(AiState::Inspect), 2, kAny,
         [](const GameState&, const Ship& s) { EXPECT_EQ(s.ai_control_mode, AiCode(AiControlMode::Approach)); }},
    };
    RunStepCases(cases, testkit::kBhPatrol, testkit::kAiNavy, 4, game::Ship_StepPatrol);
}

}  // namespace
