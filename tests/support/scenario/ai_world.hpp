// Scenario tables and worlds for the tests and benchmarks of the non-player ships' AI: four
// governments (two allied navies, pirates who are their enemies, and hunters who attack everybody),
// ship classes of every AI role, weapons of every guidance the AI chooses between, and a full system
// of 63 ships fighting around the player.
#pragma once

#include <cstdint>
#include <memory>

#include "scenario/game_state.hpp"

namespace testkit {

// Government indexes.
inline constexpr std::int16_t kAiNavy = 0;
inline constexpr std::int16_t kAiMilitia = 1;  // allied with the navy
inline constexpr std::int16_t kAiPirates = 2;  // enemies of the navy and the militia
inline constexpr std::int16_t kAiHunters = 3;  // attack everybody (flag 0x0001)

// Ship-class indexes.
inline constexpr std::int16_t kAiPlayerHull = 0;   // strength 100
inline constexpr std::int16_t kAiWarship = 1;      // strength 400, mass 300, beam, gun, missile, turret
inline constexpr std::int16_t kAiFighter = 2;      // strength 100, mass 20, wingman, escort group 1
inline constexpr std::int16_t kAiTrader = 3;       // strength 50, mass 200, one gun
inline constexpr std::int16_t kAiMiner = 4;        // miner
inline constexpr std::int16_t kAiCollector = 5;    // cargo collector with 20 tons of hold
inline constexpr std::int16_t kAiDreadnought = 6;  // strength 2000, mass 900
inline constexpr std::int16_t kAiCarrier = 7;      // strength 600, mass 800, a fighter bay
inline constexpr std::int16_t kAiPodClass = 767;   // the escape pod

// Weapon indexes, one per guidance kind the AI chooses between.
inline constexpr int kAiBeam = 0;         // guidance 0, range 300, armour 10, shield 20
inline constexpr int kAiGun = 1;          // guidance -1, speed 10 px/step, range 600, armour 30, shield 5
inline constexpr int kAiMissile = 2;      // guidance 1, range 800, turn 3.0, own ammunition
inline constexpr int kAiTurret = 3;       // guidance 4, range 400
inline constexpr int kAiRocket = 4;       // guidance 6, speed 5 px/step, range 700, minimum unit 20
inline constexpr int kAiFrontTurret = 5;  // guidance 7, range 400
inline constexpr int kAiRearTurret = 6;   // guidance 8, range 400
inline constexpr int kAiBomb = 7;         // guidance 5 with the marked-class bit 0x0400, own ammunition
inline constexpr int kAiBay = 8;          // guidance 99, launches fighters

// The player's system.
inline constexpr std::int16_t kAiSystem = 3;

// A game with the AI tables, seed 42, the player in use in `kAiSystem` at the origin with the
// player hull, full shield and armour.
std::unique_ptr<game::GameState> MakeAiGame();

// Puts a live ship of `ship_class` and `government` into `slot` at (x, y): full shield and armour,
// fuel 400, the class's weapons mounted with ammunition, no goal and no targets.
game::Ship& PlaceAiShip(game::GameState& game, std::int16_t slot, std::int16_t ship_class, std::int16_t government,
                        float x, float y);

// Mounts `count` guns of weapon `index` on the ship, with 20 rounds in its own bank.
void MountAiWeapon(game::Ship& ship, int index, std::int16_t count = 1);

// The full system of the AI benchmark: 63 ships of mixed types fighting round the player (two
// hostile blocs of warships, boarding warships, patrols, traders, squads with fighters, hunters and
// a carrier), seed 42.
std::unique_ptr<game::GameState> MakeAiBattle();

// The battle held for a test or a benchmark.
struct AiBattleFixture {
    std::unique_ptr<game::GameState> game = MakeAiBattle();
};

// The target choice's worst case: a navy ship in slot 1 whose 31 allies (slots 2..32) each attack
// a different pirate dreadnought (slots 33..63), every one too strong for the navy's odds.
std::unique_ptr<game::GameState> MakeAiTargetChoiceWorstCase();

}  // namespace testkit
