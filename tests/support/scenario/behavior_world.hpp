// The world of the behaviour tests: the AI tables with governments for every flag the behaviours
// read, classes of every AI type, a personality of courage 30, and a system with plain stellars, an
// uninhabited one, a hypergate, a wormhole, a hostile base and two at the edge of the usable range.
#pragma once

#include <cstdint>
#include <memory>

#include "scenario/game_state.hpp"
#include "support/scenario/ai_world.hpp"

namespace testkit {

// Governments beside the four of the AI tables.
inline constexpr std::int16_t kBhZealots = 4;   // attack the player on sight (0x0004)
inline constexpr std::int16_t kBhGuild = 5;     // never start on the player (0x0040)
inline constexpr std::int16_t kBhCautious = 6;  // warships retreat (0x0010), odds 1.0
inline constexpr std::int16_t kBhWary = 7;      // patrols retreat (0x0100), odds 1.0
inline constexpr std::int16_t kBhNoGates = 8;   // landing: no gates (flags2 0x0020)
inline constexpr std::int16_t kBhGateFolk = 9;  // landing: gates first (flags2 0x0040)
inline constexpr std::int16_t kBhWormFolk = 10;  // landing: wormholes first (flags2 0x0080)

// Classes beside those of the AI tables (whose AI types are set: warship 3, fighter 5, trader 1).
inline constexpr std::int16_t kBhArmedTrader = 9;  // AI type 2
inline constexpr std::int16_t kBhPatrol = 10;      // AI type 4
inline constexpr std::int16_t kBhEscort = 11;      // AI type 6, escort group 0
inline constexpr std::int16_t kBhGunboat = 12;     // AI type 3, escort group 2, flees with ammunition out

// The personality of courage 30.
inline constexpr std::int16_t kBhBrave = 0;

// The stellar ids of the arena's entries 0..7.
inline constexpr std::int16_t kBhPlainA = 140;   // (100, 100)
inline constexpr std::int16_t kBhPlainB = 141;   // (-200, 50)
inline constexpr std::int16_t kBhBarren = 142;   // uninhabited
inline constexpr std::int16_t kBhGate = 143;     // hypergate
inline constexpr std::int16_t kBhWormhole = 144;
inline constexpr std::int16_t kBhPirateBase = 145;  // of the pirates, hostile to the navy
inline constexpr std::int16_t kBhFar = 146;         // at x 1000: out of the usable range
inline constexpr std::int16_t kBhEdge = 147;        // at (999, -999): just inside it

// A system of the behaviour world without any stellar entry.
inline constexpr std::int16_t kBhEmptySystem = 5;

std::unique_ptr<game::GameState> MakeBehaviorGame();

}  // namespace testkit
