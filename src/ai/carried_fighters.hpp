// The player's fighter bays.
#pragma once

#include <cstdint>

namespace game {

struct GameState;
struct Ship;

// Whether the player's bay for fighters of class index `fighter_class` has room for one more: the
// fighters aboard plus the player's fighters of that class in space are fewer than the capacity.
// With `outfit` and `bay_weapon` both -1 the bay (a mounted guidance-99 weapon launching that class)
// and its ammunition outfit are looked up, and the fighters aboard are the bay's ammunition; with
// both given they are the held count of the outfit; one of them alone answers false. For now the
// capacity is the outfit's maximum count: the bay weapon's own capacity comes with the fighters.
bool Player_FighterBayHasRoom(const GameState& game, std::int16_t fighter_class, std::int16_t outfit,
                              std::int16_t bay_weapon);

// Launches a fighter from the carrier's bay of weapon index `bay_weapon` (0..255): the new slot, or
// -1. For now no fighter is launched: -1.
std::int16_t Npc_SpawnCarriedFighter(GameState& game, Ship& carrier, int bay_weapon);

// Launches one fighter from the carrier's bays when it has a valid primary target, a bay whose
// reload has run out and fighters aboard: whether one was launched. The player's fire control calls
// it for a selected bay. For now none is launched: false.
bool Carrier_LaunchFighter(GameState& game, Ship& carrier);

}  // namespace game
