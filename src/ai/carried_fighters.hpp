// Fighters carried in bays: launch, spawn and docking, and the room in the player's bays.
#pragma once

#include <cstdint>

namespace game {

struct GameState;
struct Ship;

// Whether the player's bay for fighters of class index `fighter_class` has room for one more: the
// fighters aboard plus the player's fighters of that class in space are fewer than the capacity.
// With `outfit` and `bay_weapon` both -1 the bay (a mounted guidance-99 weapon launching that class,
// else one launching a class of the same family) and its ammunition outfit are looked up, and the
// fighters aboard are the bay's ammunition; with both given they are the held count of the outfit;
// one of them alone answers false. The capacity is the bay's capacity times the bays mounted, or the
// outfit's maximum count when the bay has none.
bool Player_FighterBayHasRoom(const GameState& game, std::int16_t fighter_class, std::int16_t outfit,
                              std::int16_t bay_weapon);

// Spawns a fighter from the carrier's bay of weapon index `bay_weapon` (0..255) at the carrier,
// led by it, aimed at its target (a non-player carrier's) and pushed out along a drawn heading: the
// new slot, or -1 (no such weapon, no free slot). The bay's count is the caller's business.
std::int16_t Npc_SpawnCarriedFighter(GameState& game, Ship& carrier, int bay_weapon);

// Launches one fighter from the carrier's first loaded bay when it has a target in its system and
// that bay has reloaded: whether one was launched. The player's fire control calls it for a
// selected bay.
bool Carrier_LaunchFighter(GameState& game, Ship& carrier);

// The first mounted bay of the carrier launching ship-class id `class_id` (resource id); -1 none.
int Carrier_FindBayForFighterClass(const GameState& game, const Ship& carrier, std::int16_t class_id);

// Takes the fighter back into its carrier's bay for its class (or its family's) and frees its slot;
// a fighter without carrier or matching bay stays in space.
void Ship_DockFighter(GameState& game, Ship& fighter);

}  // namespace game
