// Whom a non-player ship attacks: the perceived strength of a side, the target rules by government,
// personality, mission and distance, and the combat line and scan warning with their draws.
#include "ai/target_choice.hpp"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "ai/ai_codes.hpp"
#include "ai/ship_queries.hpp"
#include "scenario/game_random.hpp"
#include "scenario/game_state.hpp"
#include "support/scenario/ai_world.hpp"
#include "support/scenario/string_archive.hpp"

namespace {

using game::AiCode;
using game::AiState;
using game::GameState;
using game::Ship;
using testkit::PlaceAiShip;

// The ship's state field holds a plain 16-bit code, so the enum value is converted once here and
// used both to set ships up and to check results.
constexpr std::int16_t kAttack = AiCode(AiState::Attack);

TEST(PerceivedCombatStrengthTest, ClassStrengthByShieldWithFollowersAndAllies) {
    struct Case {
        std::string name;
        std::function<void(GameState&, Ship&)> set_up;
        int strength;
    };
    // A warship counts 400 at full shield, a fighter 100, a dreadnought 2000. The shield scales
    // this by its share of the class maximum, 400 for the warship: 300 / 400 gives 300, while 20 /
    // 400 would give 20 and is raised to a quarter, 100.
    const std::vector<Case> cases = {
        {"alone at full shield", [](GameState&, Ship&) {}, 400},
        {"three quarters of its shield", [](GameState&, Ship& s) { s.shield = 300.0f; }, 300},
        {"never below a quarter", [](GameState&, Ship& s) { s.shield = 20.0f; }, 100},
        {"a class without shield counts the shield value itself",
         [](GameState& g, Ship& s) {
             // With no maximum to divide by, the shield value itself serves as the share: 0.5 x
             // 400 = 200.
             g.scenario.ship_classes[testkit::kAiWarship].max_shield = 0;
             s.shield = 0.5f;
         },
         200},
        {"an allied ship",
         [](GameState& g, Ship&) { PlaceAiShip(g, 6, testkit::kAiWarship, testkit::kAiMilitia, 0, 0); }, 800},
        {"a destroyed ally",
         [](GameState& g, Ship&) { PlaceAiShip(g, 6, testkit::kAiWarship, testkit::kAiMilitia, 0, 0).armor = 0.0f; },
         400},
        {"a ship of another side", [](GameState& g, Ship&) { PlaceAiShip(g, 6, testkit::kAiWarship, -1, 0, 0); }, 400},
        {"a follower of another side",
         [](GameState& g, Ship&) {
             // Leader slot 5 is the ship under test, so the fighter counts for its side although
             // its government is another: 400 + 100 = 500.
             PlaceAiShip(g, 6, testkit::kAiFighter, testkit::kAiPirates, 0, 0).squad_leader_ship_slot = 5;
         },
         500},
        {"an ally engaged by the ship's enemy counts twice",
         [](GameState& g, Ship&) {
             // Half a shield brings the ally's 400 down to 200. The pirate in slot 7 attacks it
             // and is an enemy of the navy ship, so the ally counts double: 400 + 2 x 200 = 800.
             PlaceAiShip(g, 6, testkit::kAiWarship, testkit::kAiMilitia, 0, 0).shield = 200.0f;
             Ship& pirate = PlaceAiShip(g, 7, testkit::kAiWarship, testkit::kAiPirates, 0, 0);
             pirate.primary_target_ship_slot = 6;
             pirate.ai_state_code = kAttack;
         },
         800},
        {"past 16 bits",
         [](GameState& g, Ship&) {
             // Slots 10 to 39 hold 30 dreadnoughts of 2000 each: 60000 + 400 = 60400. A signed
             // 16-bit value ends at 32767, so the sum must not be narrowed to the width of the
             // other ship fields.
             for (std::int16_t slot = 10; slot < 40; ++slot) {
                 PlaceAiShip(g, slot, testkit::kAiDreadnought, testkit::kAiNavy, 0, 0);
             }
         },
         60400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto game = testkit::MakeAiGame();
        Ship& ship = PlaceAiShip(*game, 5, testkit::kAiWarship, testkit::kAiNavy, 0.0f, 0.0f);
        c.set_up(*game, ship);
        EXPECT_EQ(game::Ship_ComputePerceivedCombatStrength(*game, ship), c.strength);
    }
}

TEST(PerceivedCombatStrengthTest, ThePlayersSideGoesByItsHullsGovernment) {
    const auto game = testkit::MakeAiGame();
    PlaceAiShip(*game, 6, testkit::kAiWarship, testkit::kAiNavy, 0.0f, 0.0f);
    EXPECT_EQ(game::Ship_ComputePerceivedCombatStrength(*game, *game->player), 100);
    // The player alone counts 100. Once the hull's defence_government is the navy, the navy
    // warship counts as an ally: 100 + 400 = 500.
    game->scenario.ship_classes[testkit::kAiPlayerHull].defence_government = testkit::kAiNavy;
    EXPECT_EQ(game::Ship_ComputePerceivedCombatStrength(*game, *game->player), 500);
}

// Computing the strengths for the whole table in one go must give the same numbers as asking ship
// by ship, so a change to the rules in one has to be made in the other too. The comparison covers
// the player and slots not in use as well.
TEST(PerceivedCombatStrengthTest, AllAtOnceAgreesWithEachAloneThroughABattle) {
    testkit::AiBattleFixture battle;
    GameState& game = *battle.game;
    // Ships pick fights, a few are damaged, disabled or destroyed, and some attack the player.
    for (std::size_t i = 1; i < game::kShipSlotCount; ++i) {
        Ship& ship = game.ships[i];
        // Spreads the shields over 0 to 399 without drawing: slot 10 gets 370, slot 11 gets 407 %
        // 400 = 7. Of the two armour rules below, the later one wins where both apply and leaves
        // the ship destroyed.
        ship.shield = static_cast<float>((i * 37) % 400);
        if (i % 11 == 0) {
            ship.armor = 10.0f;
        }
        if (i % 13 == 0) {
            ship.armor = 0.0f;
        }
    }
    for (int round = 0; round < 3; ++round) {
        for (std::size_t i = 1; i < game::kShipSlotCount; ++i) {
            Ship& ship = game.ships[i];
            // The choice stands first in the condition, so it is made for every slot before the
            // remainder picks those that may attack: slots 3, 6, 9 and so on in round 0, then 2,
            // 5, 8, then 1, 4, 7. The loop resets no earlier state itself, so the rounds build on
            // one another.
            if (game::Ship_ChooseTarget(game, ship) != -1 && (i + static_cast<std::size_t>(round)) % 3 == 0) {
                ship.ai_state_code = kAttack;
            }
        }
        if (round == 1) {
            game.ships[40].primary_target_ship_slot = 0;
            game.ships[40].ai_state_code = kAttack;
        }
        const std::array<int, game::kShipSlotCount> all = game::Ship_ComputePerceivedCombatStrengths(game);
        for (std::size_t i = 0; i < game::kShipSlotCount; ++i) {
            EXPECT_EQ(all[i], game::Ship_ComputePerceivedCombatStrength(game, game.ships[i]))
                << "round " << round << " slot " << i;
        }
        // The sides are really weighed: some member of some side is engaged by that side's enemy.
        int engaged = 0;
        // Looks for two ships of one government where one is engaged by an enemy of the other.
        // Without such a pair the double counting would not come into play, and the two
        // computations could agree without having shown anything about it.
        for (std::size_t i = 1; i < game::kShipSlotCount; ++i) {
            for (std::size_t j = 1; j < game::kShipSlotCount; ++j) {
                engaged += i != j && game.ships[j].in_use &&
                                   game.ships[j].government_id == game.ships[i].government_id &&
                                   game::Ship_IsEngagedByEnemyOf(game, game.ships[j], game.ships[i])
                               ? 1
                               : 0;
            }
        }
        EXPECT_GT(engaged, 0) << "round " << round;
    }
}

// A navy warship in slot 5 at the origin, the player 1000 px above it (within its 1800 px reach).
struct Hunt {
    std::unique_ptr<GameState> game = testkit::MakeAiGame();
    // Must stay declared after game, because members are initialised in order of declaration and
    // this one is taken from *game. The reference points into the state the struct owns and ends
    // with it.
    Ship& ship = PlaceAiShip(*game, 5, testkit::kAiWarship, testkit::kAiNavy, 0.0f, 0.0f);

    Hunt() {
        ship.ai_behavior_code = 3;
        game->player->pos_y = -1000.0f;
    }

    void SetLegal(std::int16_t value) { game->legal_status[testkit::kAiSystem] = value; }
    void SetSystemGovernment(std::int16_t government) {
        game->scenario.systems[testkit::kAiSystem].government = government;
    }
};

// The side of the record that counts depends on who owns the system. In its own, an allied or an
// unowned system the ship hunts a player below -50, -75 (1.5 x 50) or -100 (2 x 50), the last with
// flag 0x0002. In a hostile system a good record, above 50, has the same effect. A record exactly
// at the limit is spared.
TEST(ShipChooseTargetTest, ThePlayerByTheLawOfTheSystem) {
    struct Case {
        std::string name;
        std::int16_t system_government;
        std::int16_t legal;
        std::uint16_t flags;
        float player_y;
        bool hunted;
    };
    // The navy's crime tolerance is 50.
    const std::vector<Case> cases = {
        {"own system, record below minus the tolerance", testkit::kAiNavy, -51, 0, -1000.0f, true},
        {"own system, record at minus the tolerance", testkit::kAiNavy, -50, 0, -1000.0f, false},
        {"own system, beyond the reach", testkit::kAiNavy, -51, 0, -1800.0f, false},
        {"own system, never starts on the player", testkit::kAiNavy, -51, 0x0040, -1000.0f, false},
        {"no government, without the wanted flag", -1, -200, 0, -1000.0f, false},
        {"no government, wanted beyond twice the tolerance", -1, -101, 0x0002, -1000.0f, true},
        {"no government, wanted up to twice the tolerance", -1, -100, 0x0002, -1000.0f, false},
        {"a hostile system, record above the tolerance", testkit::kAiPirates, 51, 0, -1000.0f, true},
        {"a hostile system, record at the tolerance", testkit::kAiPirates, 50, 0, -1000.0f, false},
        {"an allied system, below -1.5 x the tolerance", testkit::kAiMilitia, -76, 0, -1000.0f, true},
        {"an allied system, at -1.5 x the tolerance", testkit::kAiMilitia, -75, 0, -1000.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Hunt hunt;
        hunt.SetSystemGovernment(c.system_government);
        hunt.SetLegal(c.legal);
        // Replaces the navy's flags as a whole, so a case runs with just the bits it lists.
        hunt.game->scenario.governments[testkit::kAiNavy].flags_primary = c.flags;
        hunt.game->player->pos_y = c.player_y;
        const int chosen = game::Ship_ChooseTarget(*hunt.game, hunt.ship);
        // The same answer has to show in three places: the returned slot, where 0 is the player
        // and -1 nobody, the ship's own target, and its state.
        EXPECT_EQ(chosen, c.hunted ? 0 : -1);
        EXPECT_EQ(hunt.ship.primary_target_ship_slot, c.hunted ? 0 : -1);
        EXPECT_EQ(hunt.ship.ai_state_code, c.hunted ? kAttack : 0);
    }
}

TEST(ShipChooseTargetTest, PrivilegeAndTheScramblerSpareThePlayer) {
    for (const bool scrambler : {false, true}) {
        Hunt hunt;
        hunt.SetLegal(-200);
        game::Government& navy = hunt.game->scenario.governments[testkit::kAiNavy];
        // One of the two marks is set per round, so either must be enough by itself to spare a
        // player with a record of -200.
        navy.rank_no_auto_attack = !scrambler;
        navy.iff_scrambler_active = scrambler;
        EXPECT_EQ(game::Ship_ChooseTarget(*hunt.game, hunt.ship), -1) << scrambler;
    }
}

// The first seed whose first draw of 0..49 is 0, found with the same helper the game uses.
std::uint32_t SeedDrawingZeroFirst() {
    // A new engine per seed, since the draw that counts is the first one taken after seeding.
    // About one seed in 50 fits, so the open loop ends soon.
    for (std::uint32_t seed = 1;; ++seed) {
        std::mt19937 engine(seed);
        if (game::Random_UniformInRange(engine, 0, 49) == 0) {
            return seed;
        }
    }
}

// Two things are checked apart: whether the draw was used up, and whether it led to an attack. A
// privileged player is spared after the draw, an escort is passed over before it, so moving either
// test would shift the game's later draws.
TEST(ShipChooseTargetTest, OneChanceInFiftyAgainstAHullOfAHostileGovernment) {
    struct Case {
        std::string name;
        std::uint32_t seed;
        bool privileged;
        bool escort;
        bool draws;
        bool hunted;
    };
    const std::uint32_t lucky = SeedDrawingZeroFirst();
    const std::vector<Case> cases = {
        {"seed 42", 42, false, false, true, false},
        {"a seed drawing 0", lucky, false, false, true, true},
        {"privileged: drawn, then dropped", lucky, true, false, true, false},
        {"the player's escort never draws", lucky, false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Hunt hunt;
        hunt.game->scenario.ship_classes[testkit::kAiPlayerHull].defence_government = testkit::kAiPirates;
        hunt.game->scenario.governments[testkit::kAiNavy].rank_no_auto_attack = c.privileged;
        hunt.game->random.seed(c.seed);
        if (c.escort) {
            hunt.ship.squad_leader_ship_slot = 0;
        }
        std::mt19937 reference(c.seed);
        int expected_draw = -1;
        if (c.draws) {
            expected_draw = game::Random_UniformInRange(reference, 0, 49);
        }
        const int chosen = game::Ship_ChooseTarget(*hunt.game, hunt.ship);
        EXPECT_EQ(hunt.game->random, reference);
        EXPECT_EQ(chosen, c.hunted ? 0 : -1);
        // Seed 42 stands for an ordinary miss; if its first draw were 0, the case would no longer
        // show one.
        if (c.seed == 42) {
            EXPECT_NE(expected_draw, 0);
        }
    }
}

TEST(ShipChooseTargetTest, RulesBeforeTheLaw) {
    struct Case {
        std::string name;
        std::function<void(GameState&, Ship&)> set_up;
        int chosen;
        std::int16_t state;
        std::int16_t secondary;
    };
    // Pirates are hostile to the navy, and one of their warships weighs 400 like the hunter
    // itself, so a single one passes the odds. They stand on the x axis, while the player stays
    // 1000 px away on the y axis.
    const auto pirate_at = [](GameState& g, std::int16_t slot, float x) -> Ship& {
        return PlaceAiShip(g, slot, testkit::kAiWarship, testkit::kAiPirates, x, 0.0f);
    };
    // An attack state marks the rules that commit the ship at once: a fight under way, the player,
    // or the enemy of someone on its side. A choice by distance or by class sets the target and
    // leaves the state at 0.
    const std::vector<Case> cases = {
        {"a fight it is in stays",
         [&](GameState& g, Ship& s) {
             PlaceAiShip(g, 9, testkit::kAiTrader, -1, 100.0f, 0.0f);
             s.primary_target_ship_slot = 9;
             s.ai_state_code = kAttack;
         },
         9, kAttack, -1},
        {"the hunting personality always turns on the player",
         [](GameState&, Ship& s) { s.pers_def_slot = game::kPlayerHunterPersonality; }, 0, kAttack, -1},
        {"a personality with a grudge turns on the player",
         [](GameState& g, Ship& s) {
             s.pers_def_slot = 4;
             g.scenario.personalities[4].value_50 = 0x0001;
             g.scenario.personalities[4].grudge_mark = 1;
         },
         0, kAttack, -1},
        {"a personality without its grudge mark does not",
         [](GameState& g, Ship& s) {
             s.pers_def_slot = 4;
             g.scenario.personalities[4].value_50 = 0x0001;
         },
         -1, 0, -1},
        {"a mission ship out for the player",
         [](GameState& g, Ship& s) {
             s.mission_fleet_slot = 3;
             g.mission_status[3].active = true;
             g.mission_slots[3].ship_behavior = 0;
         },
         0, kAttack, -1},
        {"a protecting mission ship drops the player and escorts it",
         [](GameState& g, Ship& s) {
             s.mission_fleet_slot = 3;
             g.mission_status[3].active = true;
             g.mission_slots[3].ship_behavior = 1;
             // The target is taken away and the player moves to the secondary slot as the one to
             // escort, hence -1 as the result but 0 in the last column.
             s.primary_target_ship_slot = 0;
         },
         -1, AiCode(AiState::EscortPlayer), 0},
        {"a protecting mission ship attacks the player's attacker",
         [&](GameState& g, Ship& s) {
             s.mission_fleet_slot = 3;
             g.mission_status[3].active = true;
             g.mission_slots[3].ship_behavior = 1;
             // At 3000 px the raider is beyond the 1800 px within which the hunter goes for the
             // player; defending the player is not bound by that.
             Ship& raider = pirate_at(g, 12, 3000.0f);
             raider.primary_target_ship_slot = 0;
             raider.ai_state_code = kAttack;
         },
         12, kAttack, -1},
        {"nothing to fire",
         [&](GameState& g, Ship& s) {
             s.weapon_banks = {};
             pirate_at(g, 12, 300.0f);
         },
         -1, 0, -1},
        {"an ally's enemy it can take on",
         [&](GameState& g, Ship&) {
             Ship& ally = PlaceAiShip(g, 8, testkit::kAiWarship, testkit::kAiMilitia, -500.0f, 0.0f);
             ally.primary_target_ship_slot = 14;
             ally.ai_state_code = kAttack;
             pirate_at(g, 14, -3000.0f);
             pirate_at(g, 12, 300.0f);  // nearer, but the ally's fight comes first
         },
         14, kAttack, -1},
        {"an ally's enemy too strong is left alone",
         [&](GameState& g, Ship&) {
             Ship& ally = PlaceAiShip(g, 8, testkit::kAiTrader, testkit::kAiMilitia, -500.0f, 0.0f);
             ally.primary_target_ship_slot = 14;
             ally.ai_state_code = kAttack;
             // A strength of 2000 is too much for the odds, so the ally's fight is left alone and
             // the search goes on to the nearby pirate, whose choice sets no attack state.
             PlaceAiShip(g, 14, testkit::kAiDreadnought, testkit::kAiHunters, -3000.0f, 0.0f);
             pirate_at(g, 12, 300.0f);
         },
         12, 0, -1},
        {"a side too strong for the odds is dropped whole",
         [&](GameState& g, Ship&) {
             // Distance does not take the dreadnought out of the sum: it is 3000 px away and still
             // adds its 2000 to the side of the pirate at 900.
             PlaceAiShip(g, 12, testkit::kAiDreadnought, testkit::kAiPirates, 3000.0f, 0.0f);
             pirate_at(g, 13, 900.0f);  // 400 alone, but 2400 with its dreadnought
         },
         -1, 0, -1},
        {"an enemy side whose member is under attack counts it twice",
         [&](GameState& g, Ship&) {
             // The navy ship's own 400 x 2.5 makes the limit. Seen from 13, its side mate 14 is
             // the one under attack, so 1200 is over it; seen from 14, the mate 13 is not
             // attacked, so 800 passes and the farther ship is chosen.
             g.scenario.governments[testkit::kAiNavy].max_odds = 2.5f;  // a limit of 1000
             pirate_at(g, 13, 900.0f);                                  // 400 + 2 x 400: dropped
             pirate_at(g, 14, 1500.0f);                                 // 400 + 400
             Ship& hunter = PlaceAiShip(g, 9, testkit::kAiDreadnought, testkit::kAiHunters, 3000.0f, 0.0f);
             hunter.primary_target_ship_slot = 14;
             hunter.ai_state_code = kAttack;
         },
         14, 0, -1},
        {"the nearest hostile ship",
         [&](GameState& g, Ship&) {
             pirate_at(g, 12, 500.0f);
             pirate_at(g, 13, -300.0f);
             PlaceAiShip(g, 11, testkit::kAiTrader, -1, 50.0f, 0.0f);  // not hostile
         },
         13, 0, -1},
        {"ties keep the lower slot",
         [&](GameState& g, Ship&) {
             // Slot 13 is placed before 12 at the same distance of 300, so the result comes from
             // the slot order and not from the order of placing.
             pirate_at(g, 13, -300.0f);
             pirate_at(g, 12, 300.0f);
         },
         12, 0, -1},
        {"a hostile ship too strong for the odds is dropped",
         [&](GameState& g, Ship&) {
             PlaceAiShip(g, 12, testkit::kAiDreadnought, testkit::kAiHunters, 100.0f, 0.0f);
             pirate_at(g, 13, 900.0f);
         },
         13, 0, -1},
        {"a squad leader goes for the heaviest class",
         [&](GameState& g, Ship& s) {
             // Leading a squad changes the measure from nearness to class: the trader at 100 px
             // loses to the warship at 900.
             s.is_any_ships_squad_leader = true;
             PlaceAiShip(g, 12, testkit::kAiTrader, testkit::kAiPirates, 100.0f, 0.0f);
             pirate_at(g, 13, 900.0f);
         },
         13, 0, -1},
        {"without direct fire a disabled enemy is skipped",
         [&](GameState& g, Ship& s) {
             // Armour 10 makes a pirate warship count as disabled. With just a missile mounted the
             // hunter passes it over for the one at 900 px; with the weapons it starts with, the
             // next case takes it.
             s.weapon_banks = {};
             testkit::MountAiWeapon(s, testkit::kAiMissile);
             pirate_at(g, 12, 100.0f).armor = 10.0f;
             pirate_at(g, 13, 900.0f);
         },
         13, 0, -1},
        {"a disabled enemy is fair game for guns",
         [&](GameState& g, Ship&) {
             pirate_at(g, 12, 100.0f).armor = 10.0f;
             pirate_at(g, 13, 900.0f);
         },
         12, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Hunt hunt;
        c.set_up(*hunt.game, hunt.ship);
        EXPECT_EQ(game::Ship_ChooseTarget(*hunt.game, hunt.ship), c.chosen);
        if (c.chosen != -1) {
            EXPECT_EQ(hunt.ship.primary_target_ship_slot, c.chosen);
        }
        EXPECT_EQ(hunt.ship.ai_state_code, c.state);
        EXPECT_EQ(hunt.ship.ai_secondary_target_slot, c.secondary);
    }
}

// For the hunters' government the nearest ship is prey, navy or player alike, apart from the
// exceptions listed. The hunting ship is made a dreadnought, whose strength of 2000 keeps the odds
// from deciding these cases.
TEST(ShipChooseTargetTest, AGovernmentThatAttacksEverybody) {
    struct Case {
        std::string name;
        std::function<void(GameState&, Ship&)> set_up;
        int chosen;
    };
    const std::vector<Case> cases = {
        {"the player nearest", [](GameState&, Ship&) {}, 0},
        {"a nearer navy ship", [](GameState& g, Ship&) { PlaceAiShip(g, 9, testkit::kAiTrader, 0, 0.0f, -200.0f); }, 9},
        {"escape pods, the all-seeing, defence ships and followers are skipped",
         [](GameState& g, Ship&) {
             // These five are nearer than the player at 1000 px, so one that slipped through would
             // be chosen instead. The fourth follows the hunting ship itself, and the last is
             // ruled out by being in another system.
             PlaceAiShip(g, 9, testkit::kAiPodClass, testkit::kAiNavy, 0.0f, -100.0f);
             PlaceAiShip(g, 10, testkit::kAiTrader, testkit::kAiNavy, 0.0f, -110.0f).pers_def_slot = 1023;
             PlaceAiShip(g, 11, testkit::kAiTrader, testkit::kAiNavy, 0.0f, -120.0f).origin_stellar_id = 140;
             PlaceAiShip(g, 12, testkit::kAiTrader, testkit::kAiNavy, 0.0f, -130.0f).squad_leader_ship_slot = 5;
             PlaceAiShip(g, 13, testkit::kAiTrader, testkit::kAiNavy, 0.0f, -140.0f).current_system_id = 1;
         },
         0},
        {"a player in good standing in the hunters' own system is spared",
         [](GameState& g, Ship&) {
             // A record of 1 is enough for good standing. The player is still the nearer one, at
             // 1000 px against 1500, so slot 9 as the answer shows that the player was passed
             // over.
             g.scenario.systems[testkit::kAiSystem].government = testkit::kAiHunters;
             g.legal_status[testkit::kAiSystem] = 1;
             PlaceAiShip(g, 9, testkit::kAiTrader, testkit::kAiNavy, 0.0f, 1500.0f);
         },
         9},
        {"nothing left: the nearest threat",
         [](GameState& g, Ship&) {
             // Adds the flag that spares the player and keeps the others, hence the |=. The
             // attacker belongs to the hunters' own government, so it is chosen as a threat to
             // slot 5 and not as prey.
             g.scenario.governments[testkit::kAiHunters].flags_primary |= 0x0040;
             Ship& attacker = PlaceAiShip(g, 9, testkit::kAiTrader, testkit::kAiHunters, 0.0f, 1500.0f);
             attacker.primary_target_ship_slot = 5;
             attacker.ai_state_code = kAttack;
         },
         9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Hunt hunt;
        hunt.ship.government_id = testkit::kAiHunters;
        hunt.ship.ship_class_id = testkit::kAiDreadnought;
        c.set_up(*hunt.game, hunt.ship);
        EXPECT_EQ(game::Ship_ChooseTarget(*hunt.game, hunt.ship), c.chosen);
    }
}

// A ship without a government ignores the pirate at 100 px while it is idle. The one at 900 px
// counts because it is attacking slot 5.
TEST(ShipChooseTargetTest, WithoutGovernmentOnlyThreatsAndAnEscortTurnsOnUnseenOnes) {
    Hunt hunt;
    hunt.ship.government_id = -1;
    PlaceAiShip(*hunt.game, 12, testkit::kAiWarship, testkit::kAiPirates, 100.0f, 0.0f);  // hostile, idle
    EXPECT_EQ(game::Ship_ChooseTarget(*hunt.game, hunt.ship), -1);
    Ship& attacker = PlaceAiShip(*hunt.game, 13, testkit::kAiTrader, testkit::kAiPirates, 900.0f, 0.0f);
    attacker.primary_target_ship_slot = 5;
    attacker.ai_state_code = kAttack;
    EXPECT_EQ(game::Ship_ChooseTarget(*hunt.game, hunt.ship), 13);
    EXPECT_EQ(hunt.ship.ai_state_code, 0);  // the target only

    // Clears the result of the last call; otherwise a 13 below could be left over from it.
    hunt.ship.primary_target_ship_slot = -1;
    attacker.cloak_level = 32.0f;  // unseen: no threat rule for a warship
    EXPECT_EQ(game::Ship_ChooseTarget(*hunt.game, hunt.ship), -1);
    hunt.ship.ai_behavior_code = 6;  // an escort turns on it all the same
    EXPECT_EQ(game::Ship_ChooseTarget(*hunt.game, hunt.ship), 13);
    EXPECT_EQ(hunt.ship.ai_state_code, kAttack);
}

// A navy patrol in slot 5 that is friendly to the player, with the player unthreatened.
struct Talk {
    std::unique_ptr<GameState> game = testkit::MakeAiGame();
    Ship& ship = PlaceAiShip(*game, 5, testkit::kAiWarship, testkit::kAiNavy, 0.0f, 0.0f);
};

TEST(ShipSayCombatLineTest, ARandomLineOfTheListOrTheFallback) {
    for (const bool with_list : {true, false}) {
        SCOPED_TRACE(with_list);
        testkit::StringArchive archive;
        std::map<std::uint16_t, std::string> lines;
        for (std::uint16_t k = 1; k <= 20; ++k) {
            lines[k] = "Line " + std::to_string(k);
        }
        if (with_list) {
            archive.List(5003, lines);
        }
        archive.Open();
        Talk talk;
        talk.game->sim_time_ms = 1000;
        // Starts from the seed the new game has, so the test knows which entry comes up. Without a
        // list the draw is still expected: the fallback replaces the text, not the draw.
        std::mt19937 reference(game::kGameRandomSeed);
        const int entry = game::Random_UniformInRange(reference, 1, 20);
        game::Ship_SayCombatLine(*talk.game, talk.ship);
        EXPECT_EQ(talk.game->random, reference);
        const std::string line = with_list ? "Line " + std::to_string(entry) : "Prepare to be destroyed!";
        EXPECT_EQ(talk.game->status_message_text, "Frigate:  " + line);
        EXPECT_TRUE(talk.game->status_message_active);
        // The duration is added to the game clock, which was set to 1000: 1000 + 240 x 21 = 6040
        // ms.
        EXPECT_EQ(talk.game->status_message_expiry_ms, 1000u + 240u * 21u);
        EXPECT_EQ(talk.game->status_message_color, (game::TeskRgbColor{224, 224, 224}));
        ASSERT_EQ(talk.game->ui_sound_requests.size(), 1u);
        EXPECT_EQ(talk.game->ui_sound_requests[0], (game::UiSoundEvent{4, 1}));
    }
}

TEST(ShipSayCombatLineTest, GatesDrawNothing) {
    struct Case {
        std::string name;
        std::function<void(GameState&, Ship&)> set_up;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"a mission's special ship speaks under its mission name",
         [](GameState& g, Ship& s) {
             s.mission_fleet_slot = 2;
             g.mission_status[2].active = true;
             g.mission_slots[2].ship_behavior = 2;
             g.mission_slots[2].ship_goal = 3;
             g.mission_slots[2].ship_display_name = "Renegade";
         },
         ""},
        {"a personality stays silent", [](GameState&, Ship& s) { s.pers_def_slot = 3; }, ""},
        {"a silent government", [](GameState& g, Ship&) { g.scenario.governments[testkit::kAiNavy].flags2 = 0x0008; },
         ""},
        {"a silent class government",
         [](GameState& g, Ship&) {
             g.scenario.ship_classes[testkit::kAiWarship].government = testkit::kAiPirates;
             // The ship itself stays with the navy, whose flags are untouched; the flag on the
             // government of its class is enough to keep it silent.
             g.scenario.governments[testkit::kAiPirates].flags2 = 0x0008;
         },
         ""},
        {"no friend of the player", [](GameState& g, Ship&) { g.legal_status[testkit::kAiSystem] = -500; }, ""},
        {"attacking the player",
         [](GameState&, Ship& s) {
             s.primary_target_ship_slot = 0;
             s.ai_state_code = kAttack;
         },
         ""},
        {"the player destroyed", [](GameState& g, Ship&) { g.player->armor = 0.0f; }, ""},
        {"cloaked", [](GameState&, Ship& s) { s.cloak_level = 32.0f; }, ""},
        {"the status line busy",
         [](GameState& g, Ship&) {
             g.status_message_active = true;
             g.status_message_text = "busy";
         },
         "busy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Talk talk;
        c.set_up(*talk.game, talk.ship);
        // Drawing a line and then dropping it would leave the same text, so the engine is compared
        // as well: a closed gate must not shift the game's later draws.
        const std::mt19937 before = talk.game->random;
        game::Ship_SayCombatLine(*talk.game, talk.ship);
        EXPECT_EQ(talk.game->status_message_text, c.text);
        EXPECT_EQ(talk.game->random, before);
    }
}

TEST(ShipWarnPlayerOfScanTest, ForbiddenMissionCargoDrawsOneOfThreeWarnings) {
    testkit::StringArchive archive;
    archive.List(2002, {{381, "heave to"}, {382, "stand by for a scan"}, {383, "cut your engines"}});
    archive.Open();
    Talk talk;
    talk.game->mission_status[6].active = true;
    talk.game->mission_slots[6].carrying_resources = true;
    // Shared bits decide: 0x0002 & 0x0004 is 0 and gives no warning, while 0x0006 & 0x0004 is
    // 0x0004 and does.
    talk.game->mission_slots[6].scan_mask = 0x0002;  // the navy forbids 0x0004
    game::Ship_WarnPlayerOfScan(*talk.game, talk.ship);
    EXPECT_FALSE(talk.game->status_message_active);
    EXPECT_EQ(talk.game->random, std::mt19937(game::kGameRandomSeed));

    talk.game->mission_slots[6].scan_mask = 0x0006;
    // A fresh reference still fits, because the call above made no draw.
    std::mt19937 reference(game::kGameRandomSeed);
    const int entry = game::Random_UniformInRange(reference, 381, 383);
    game::Ship_WarnPlayerOfScan(*talk.game, talk.ship);
    EXPECT_EQ(talk.game->random, reference);
    const char* texts[] = {"heave to", "stand by for a scan", "cut your engines"};
    // Entry 381 is the first text, so 382 gives index 1, "stand by for a scan". The full stop is
    // not part of the list entry.
    EXPECT_EQ(talk.game->status_message_text, std::string("Frigate:  Wanderer, ") + texts[entry - 381] + ".");
    EXPECT_EQ(talk.game->status_message_expiry_ms, 400u * 21u);
    ASSERT_EQ(talk.game->ui_sound_requests.size(), 1u);
    EXPECT_EQ(talk.game->ui_sound_requests[0], (game::UiSoundEvent{4, 1}));

    talk.game->mission_slots[6].carrying_resources = false;  // cargo not aboard yet
    // The last warning has to be wiped first: its old text would spoil the comparison, and a busy
    // status line could be the reason for silence instead of the missing cargo.
    talk.game->status_message_active = false;
    talk.game->status_message_text.clear();
    game::Ship_WarnPlayerOfScan(*talk.game, talk.ship);
    EXPECT_EQ(talk.game->status_message_text, "");
}

}  // namespace
