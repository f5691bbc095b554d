// Small pieces shared by the spawns of the non-player ships: record look-ups that tolerate any
// index, the random angle and render cadence of a new ship, and the arrival and disabled states.
#pragma once

#include <cstdint>

namespace game {

struct DudeDef;
struct GameState;
struct ScenarioTables;
struct Ship;
struct ShipClass;

// The dude of table index `dude` when the data defined it; null otherwise.
const DudeDef* Spawn_FindDude(const ScenarioTables& tables, std::int16_t dude);

// One random direction: U[0..359] degrees in radians.
float Spawn_RandomAngle(GameState& game);

// The render cadence of a new ship: U[0..2] XOR 2, so 2, 3 or 0.
std::uint16_t Spawn_RollRenderCadence(GameState& game);

// Whether government index `government` exists and flies derelicts (flag 0x0800).
bool Spawn_IsDerelictGovernment(const ScenarioTables& tables, std::int16_t government);

// 50 px per step along the ship's heading, the speed ships come out of hyperspace with.
void Spawn_SetArrivalVelocity(Ship& ship);

// The armour of a ship that spawns disabled: a tenth of the class's armour (class flag 0x0010) or a
// third, less one. Where that leaves nothing of a class with armour, half the disabled threshold
// (a twentieth or a sixth), so the ship is disabled rather than destroyed.
float Spawn_DisabledArmor(const ShipClass& ship_class);

}  // namespace game
