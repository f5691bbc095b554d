// The non-player ship slots 1..63: taking a free slot for a new ship, freeing the slots when the
// player leaves a system, and the single-ship spawns (a ship of a dude, a random dude ship of a
// system, a mission's special ship, an escort of the player and a mission ship's arrival).
#pragma once

#include <cstdint>
#include <random>

namespace game {

struct DudeDef;
struct GameState;
struct ScenarioTables;
struct ShipClass;
struct StarSystem;
struct Ship;

// The radius at which ships come out of hyperspace around the system centre: 1000 px plus the
// distance a ship coasts while it brakes from 50 px per step by 1.16 each step, summed in single
// precision as the arrival does it (2102.64 px).
float Npc_ArrivalRadius();

// The first free slot among 1 .. 63 - reserve, reset to a fresh ship in `system`: a trader with no
// government, targets or leader, with the escape pods, frames and skill of class index 0 and a
// random position within 750 px of the centre. Its draws, in order: the skill factor, the render
// cadence, the frame, the frame timer, x and y. -1 when none is free or the reserve is 63 or more;
// the top `reserve` slots are never handed out (spawners pass 8, stellar defences 2).
std::int16_t Npc_AllocateSlot(GameState& game, std::int16_t system, std::int16_t reserve);

// Frees the non-player slots 1..63, as on every change of the player's system. The player's
// healthy escorts and fighters (behaviour above 4, led by the player, from no stellar or mission
// fleet) are kept unless `include_escorts` is set. A freed auxiliary ship of an active mission goes
// back to the mission's remaining count, a freed defender to its stellar's, neither above its
// listed number; every ship still targeting a freed ship forgets it.
void Npc_ClearSlots(GameState& game, bool include_escorts);

// A multiplier near 1 for a ship's performance: (U[0..2v] - v + 100) / 100 for the class's skill
// variation v; 1 without a class or with v at 0 or below (no draw then).
float Ship_RollSkillFactor(GameState& game, const ShipClass* ship_class);

// A weighted choice among the dude's 16 entries: an entry counts when its class exists and is
// available (or `allow_unavailable`). The entry 0..15, or -1 without a draw when the counted
// probabilities sum to 0 or less.
std::int16_t Dude_PickShipClassIndex(const DudeDef& dude, const ScenarioTables& tables, bool allow_unavailable,
                                     std::mt19937& engine);

// A weighted choice among the system's 8 dude entries: the entry 0..7, or -1 without a draw when
// no entry counts.
std::int16_t System_PickDudeEntry(const StarSystem& system, std::mt19937& engine);

// A ship of dude `dude` in `system`: a class drawn from the dude, its government and AI type, and
// the class's shield and armour. -1 (the slot released) when the dude is missing or none of its
// classes counts.
std::int16_t Npc_SpawnDudeShip(GameState& game, std::int16_t dude, std::int16_t system, std::int16_t reserve,
                               bool allow_unavailable);

// A ship of a dude drawn from the system's entries, in the first free slot that a draw finds a
// dude for: placed at random (a stationary warship beside the system's first stellar), fuelled,
// armed and with its starting draws. -1 when no slot or no class is found.
std::int16_t Npc_SpawnRandomDudeShip(GameState& game, std::int16_t system, std::int16_t reserve);

// A special ship of mission slot `mission_slot` (0..15) from dude `dude`: the mission's fixed class
// when it has one (`class_override` fixes it for a one-ship mission that asks so), else a class
// drawn from the dude, falling back to its unavailable classes. The ship keeps the allocation's
// random position; the callers place it.
std::int16_t Npc_SpawnMissionShip(GameState& game, std::int16_t dude, std::int16_t class_override, std::int16_t system,
                                  std::int16_t mission_slot);

// A new escort of the player of class index `ship_class` (keeping 8 slots free): a hired escort
// with the class's shield and armour and no government, armed from its class, escorting the
// player. It starts at stellar `stellar_id` when that names one, else (-1) 50..99 px from the
// player in a random direction with the player's heading. -1 for a negative class (no slot taken)
// or when no slot is free.
std::int16_t Npc_SpawnPlayerEscort(GameState& game, std::int16_t ship_class, std::int16_t stellar_id);

// Puts an arriving mission ship at the system edge, the arrival radius out along `direction`
// (radians) with up to 256 px of jitter, heading for the centre at 50 px per step, and arms its
// arrival monitor. Its AI goal stays as it is.
void Npc_ArmMissionArrival(GameState& game, Ship& ship, float direction);

}  // namespace game
