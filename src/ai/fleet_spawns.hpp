// Fleets (a lead ship with up to four groups of escorts) and personality ships (named captains),
// the link codes that tie both to systems, and the arrival population of a system: the active
// missions' fleets and the system's personalities.
#pragma once

#include <cstdint>
#include <random>

namespace game {

struct GameState;
struct ScenarioTables;
struct StarSystem;

// Whether a fleet's (or, with `personality`, a personality's) link code ties it to the system of
// table index `system` and government index `government` (-1 none): -1 always; the system's own
// index; 128..9999 a system id; 10000..14999 a government (for personalities from 9999, which
// matches the systems without one); 15000.. allies, 20000.. all but, 25000.. enemies of a
// government.
bool Spawn_LinkMatches(const ScenarioTables& tables, std::int16_t code, std::int16_t system, std::int16_t government,
                       bool personality);

// A weighted choice among the system's fleet entries that name an active fleet with a lead ship:
// the fleet index, or -1 without a draw when none counts.
std::int16_t System_PickFleet(const StarSystem& system, const ScenarioTables& tables, std::mt19937& engine);

// Fleet `fleet` arriving in `system`: its lead (behaviour `flags`, or its class's default AI when
// bit 0x8000 is set, as -1 does) comes out of hyperspace (or a gate), its escort groups around it,
// and with `show_quote` one of the fleet's quotes shows in the status line. The lead's slot or -1.
std::int16_t Npc_SpawnFleet(GameState& game, std::int16_t system, std::int16_t fleet, std::int16_t flags,
                            bool show_quote);

// One try at a random fleet for the system: the top byte of one draw names the fleet, which comes
// when it is active, has a lead ship and its link code ties it to the system. The lead's slot or -1.
std::int16_t Npc_SpawnRandomFleet(GameState& game, std::int16_t system, bool show_quote);

// A personality's ship in `system`. An index 0..1022 spawns that personality (made present) unless
// it already flies; -1 draws one among the candidates of the system (present, alive, active, with an
// AI type, linked to the system, its expression true and, with `exclude_derelicts`, not of a
// derelict government), which comes only when the draw hits a candidate. The slot or -1.
std::int16_t Npc_SpawnPersShip(GameState& game, std::int16_t system, bool exclude_derelicts, std::int16_t personality);

// Spawns the special ships of the active missions that start at once in `system` and places them
// as their goals say; `arrival` is true when the player has just come in on a new pilot, a relaunch
// or the return from the main menu (ships following the player then face the player's heading),
// `clock_ms` the gameplay clock.
void Npc_SpawnMissionFleets(GameState& game, std::int16_t system, bool arrival, std::uint64_t clock_ms);

// The arrival population: the system's average number of ships already in space (personalities,
// fleets and dude ships drawn as traffic), then each listed personality by its chance.
void Npc_SpawnSystemPersonalities(GameState& game, std::int16_t system);

}  // namespace game
