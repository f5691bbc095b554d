// Whom a non-player ship attacks and how it weighs a fight: the perceived strength of a ship's side,
// the choice of its primary target by its government's rules, and the two status-line texts of
// fighting ships (a combat line, and a patrol's warning before it scans illegal cargo).
#pragma once

#include <array>
#include <cstdint>

#include "scenario/ship.hpp"

namespace game {

struct GameState;
struct Ship;

// The class of escape pods, never a target of a ship that attacks everybody.
inline constexpr std::int16_t kEscapePodClass = 767;

// The special personality that always turns on the player.
inline constexpr std::int16_t kPlayerHunterPersonality = 1022;

// The ship's class strength and that of its followers and allies, each weighed by its shield
// fraction (0.25..1) and doubled while an enemy of the ship engages it.
int Ship_ComputePerceivedCombatStrength(const GameState& game, const Ship& ship);

// The same for every slot at once (0 for a free slot), sharing the work between the sides: what a
// report of all ships asks for.
std::array<int, kShipSlotCount> Ship_ComputePerceivedCombatStrengths(const GameState& game);

// Chooses the ship's primary target: a fight it is in, a personality's or mission's grudge against
// the player, an ally's enemy it can take on, the player by the government's law, a hostile ship it
// can take on (the nearest), or the nearest ship that threatens it. Returns the chosen slot, or -1
// with the primary target left as it was.
int Ship_ChooseTarget(GameState& game, Ship& ship);

// The ship's line in a fight, shown with its name and the hail sound while the status line is free,
// unless its government silences it, it is no friend of the player, the player threatens it, the
// player is destroyed or it is cloaked.
void Ship_SayCombatLine(GameState& game, Ship& ship);

// A patrol's warning before it scans the player for mission cargo its government forbids.
void Ship_WarnPlayerOfScan(GameState& game, Ship& ship);

}  // namespace game
