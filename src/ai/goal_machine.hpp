// The goal state machine of a non-player ship: it advances the ship's goal (landing, leaving by
// hyperspace or gate, fleeing, attacking, boarding, escorting, refuelling, assisting, mining,
// bombarding) by one step and picks the steering mode that carries it out.
#pragma once

#include <cstdint>

namespace game {

struct GameState;
struct Ship;

// One step of the ship's goal; `clock_ms` is the gameplay clock, `step_scale` the step's scale.
// Runs the common rules first (the stand-off hold, the manoeuvre wait, the jump under way, the
// mission ship's attack on the player, the lost target, the landing approach), then the handler of
// the ship's goal. `Leaderless` and unknown goals do nothing.
void Ship_StepGoal(GameState& game, Ship& ship, std::uint64_t clock_ms, float step_scale);

// Takes a ship that has gone through a hypergate or wormhole into the system that the gate's entry
// in its system's lists links to, and launches it from the gate there that links back (or brings
// it in by hyperspace when none does). False, and nothing changed, when the gate leads nowhere or
// the ship cannot jump.
bool Ship_TryGateTransit(GameState& game, Ship& ship);

// Whether the ship's target (the player, or a fleeing ship of its system) is getting away from a
// ship heavy enough to care: it moves away, and is faster (at least as fast when the ship has no
// missile that could still catch it).
bool Ship_TargetIsEscaping(const GameState& game, const Ship& ship);

// The frame width of stellar graphic `graphic` (0..255) from its sprite description, 150 when that
// is missing, malformed or 0 wide. Each graphic is looked up once for the whole run.
std::int16_t Stellar_SpriteSize(std::int16_t graphic);

// For tests: forgets every cached size, and how many look-ups the cache made since.
void StellarSpriteSizeCache_ResetForTesting();
int StellarSpriteSizeCache_LookupCount();

}  // namespace game
