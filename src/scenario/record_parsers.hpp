// One parser per scenario resource format, and the per-family passes the loader runs between them.
// Every parser takes the resource's bytes as found (any length) and never fails: bytes past the
// end read 0, and a record too short for its format comes back with the format's defaults.
#pragma once

#include <cstdint>
#include <map>
#include <random>
#include <vector>

#include "core/byte_reader.hpp"
#include "scenario/scenario_tables.hpp"

namespace game {

// Ship classes, outfits and weapons.

// Sprite ids already met during one load, each with the first ship-class slot that used it.
using ShipSpriteOwners = std::map<std::uint16_t, std::int16_t>;

ShipClass ShipClass_Parse(ByteSpan bytes);
// The same-id "shän" values and the picture fall-backs of the class in `slot`, looked up in the
// resource database. `sprite_owners` carries the first slot of each sprite id through one load.
void ShipClass_ApplyShan(ShipClass& ship_class, std::int16_t slot, bool ship_animation_sets,
                         ShipSpriteOwners& sprite_owners);
Outfit Outfit_Parse(ByteSpan bytes);
// Outfits with equal group texts carry the slot of the first of them.
void Outfit_GroupByText(std::vector<Outfit>& outfits);
// Draws the weapon's colour shades from `random`.
Weapon Weapon_Parse(ByteSpan bytes, std::mt19937& random);
void Weapon_ComputeRanges(std::vector<Weapon>& weapons);
// Adds the mass of each class's default weapons, ammunition and outfits to its free mass.
void ShipClass_AddDefaultEquipmentMass(ScenarioTables& tables);
// The class values that flight and the AI use under their own names, read from the fields the data
// keeps them in: death delay (value_52), small and final explosion types (value_56, value_58) and
// combat value (strength); and the fighter class, the class slot that the linked weapon's bay
// carries (the bay's ammunition type - 128) when the linked weapon is a fighter bay naming a class
// of the table, else -1. Runs once the weapons are loaded.
void ShipClass_MapFlightValues(ScenarioTables& tables);

// The galaxy.
Stellar Stellar_Parse(ByteSpan bytes);
StarSystem StarSystem_Parse(ByteSpan bytes);
Nebula Nebula_Parse(ByteSpan bytes);

// Factions and populations. The dude and personality parsers consult the ship classes.
Government Government_Parse(ByteSpan bytes);
FleetDef FleetDef_Parse(ByteSpan bytes);
DudeDef DudeDef_Parse(ByteSpan bytes, const ScenarioTables& tables);
Personality Personality_Parse(ByteSpan bytes, const ScenarioTables& tables);

MissionDef MissionDef_Parse(ByteSpan bytes);

// Timed events, disasters, junk, ranks, asteroids and impact effects.
CronEvent CronEvent_Parse(ByteSpan bytes);
Disaster Disaster_Parse(ByteSpan bytes);
JunkDef JunkDef_Parse(ByteSpan bytes);
Rank Rank_Parse(ByteSpan bytes);
AsteroidType AsteroidType_Parse(ByteSpan bytes);
ImpactEffect ImpactEffect_Parse(ByteSpan bytes);

}  // namespace game
