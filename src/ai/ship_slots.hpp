// The non-player ship slots 1..63: taking a free slot for a new ship, and the single-ship spawns.
#pragma once

#include <cstdint>

namespace game {

struct GameState;

// The first free slot among 1 .. 63 - reserve, reset to a fresh ship in `system`: a trader with no
// government, class, targets or leader, at the system centre. -1 when none is free or the reserve
// is 63 or more; the top `reserve` slots are never handed out. For now the class values (escape
// pods, animation, skill) and the random start values and position are left out.
std::int16_t Npc_AllocateSlot(GameState& game, std::int16_t system, std::int16_t reserve);

// A new escort of the player of class index `ship_class` (keeping 8 slots free): a hired escort
// with the class's shield and armour and no government, armed from its class, escorting the
// player. It starts at stellar `stellar_id` when that names one, else (-1) at the player's
// position and heading. -1 for a negative class or when no slot is free. For now it makes no draws:
// the offset from the player, the hostility roll and the scoop answer come with the spawns.
std::int16_t Npc_SpawnPlayerEscort(GameState& game, std::int16_t ship_class, std::int16_t stellar_id);

// Frees the non-player slots 1..63, as on every change of the player's system. The player's
// healthy escorts and fighters (behaviour above 4, led by the player, from no stellar or mission
// fleet) are kept unless `include_escorts` is set. For now a freed ship is not returned to the
// stellar or mission it came from.
void Npc_ClearSlots(GameState& game, bool include_escorts);

}  // namespace game
