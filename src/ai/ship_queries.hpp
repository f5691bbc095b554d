// The read-only questions the AI, flight, the HUD and the rules ask about a ship: destroyed,
// disabled, hostile to the player, visible through a cloak, and its effective maxima.
#pragma once

#include <cstdint>

namespace game {

struct GameState;
struct Ship;

// The personality index of the one ship that sees through every cloak.
inline constexpr std::int16_t kAllSeeingPersonality = 1023;

// Its death countdown runs (above 0) or its armour is at or below 0.
bool Ship_IsDestroyed(const Ship& ship);

// A government with flag 0x0800 disables its ships; a mission's ship to be rescued (goal 5, not
// yet done, not yet boarded) is disabled; a stellar's defence ship never is by damage; otherwise
// the armour below 10% (class flag 0x0010) or 33.333% of the maximum armour.
bool Ship_IsDisabled(const GameState& game, const Ship& ship);

// A passive goal does not count as attacking: returning to a carrier, inspecting, refuelling,
// escorting, following a jump, assisting, and bombarding when `bombard_is_passive`.
bool AiState_IsPassive(std::int16_t state, bool bombard_is_passive);

// Whether a non-player ship is an enemy of the player now: it has a target, the player can see it,
// and it is a defence ship, attacks the player or the player's escorts, or leads a ship that does.
bool Ship_IsHostileToPlayer(const GameState& game, const Ship& ship);

// Whether `observer` may see and engage `target`: never a target taking off from a stellar; always
// for the all-seeing personality or an uncloaked target. The rules for squad members with a cloak
// and for cloak scanners come with the rest of the AI's queries; until then a cloaked target stays
// unseen.
bool Ship_CanEngageUnderCloakRules(const GameState& game, const Ship& target, const Ship& observer);

// The maximum armour: the player's from the player's ship figures (the cached ones while valid); a
// non-player ship's class armour times its personality's factor (when above 0), times 1.333 for a
// carried fighter, 0 without a class.
float Ship_GetMaxArmor(const GameState& game, const Ship& ship);

// The maximum fuel: the player's from the player's ship figures, a non-player ship's class value.
float Ship_GetMaxFuel(const GameState& game, const Ship& ship);

}  // namespace game
