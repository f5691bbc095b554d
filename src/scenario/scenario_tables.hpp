// The scenario tables: every record of the game data, one table per resource type, indexed by
// resource id - 128. Built in one pass by Scenario_LoadTables and read through the lookups below.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

#include "core/four_cc.hpp"
#include "scenario/galaxy_records.hpp"
#include "scenario/government.hpp"
#include "scenario/minor_records.hpp"
#include "scenario/mission_def.hpp"
#include "scenario/outfit.hpp"
#include "scenario/ship_class.hpp"

namespace game {

// Resource type codes of the scenario records (Mac OS Roman letters written as bytes).
inline constexpr ResType kResTypeShip = FourCC(0x73, 0x68, kMacIUmlaut, 0x70);           // shïp
inline constexpr ResType kResTypeShan = FourCC(0x73, 0x68, kMacAUmlaut, 0x6E);           // shän
inline constexpr ResType kResTypeOutfit = FourCC(0x6F, kMacUUmlaut, 0x74, 0x66);         // oütf
inline constexpr ResType kResTypeWeapon = FourCC(0x77, kMacEUmlaut, 0x61, 0x70);         // wëap
inline constexpr ResType kResTypeStellar = FourCC(0x73, 0x70, kMacOUmlaut, 0x62);        // spöb
inline constexpr ResType kResTypeSystem = FourCC(0x73, kMacYUmlaut, 0x73, 0x74);         // sÿst
inline constexpr ResType kResTypeNebula = FourCC(0x6E, kMacEUmlaut, 0x62, 0x75);         // nëbu
inline constexpr ResType kResTypeGovernment = FourCC(0x67, kMacOUmlaut, 0x76, 0x74);     // gövt
inline constexpr ResType kResTypeFleet = FourCC(0x66, 0x6C, kMacEUmlaut, 0x74);          // flët
inline constexpr ResType kResTypeDude = FourCC(0x64, kMacUUmlaut, 0x64, 0x65);           // düde
inline constexpr ResType kResTypeMission = FourCC(0x6D, kMacIUmlaut, 0x73, 0x6E);        // mïsn
inline constexpr ResType kResTypePersonality = FourCC(0x70, kMacEUmlaut, 0x72, 0x73);    // përs
inline constexpr ResType kResTypeCron = FourCC(0x63, 0x72, kMacOUmlaut, 0x6E);           // crön
inline constexpr ResType kResTypeDisaster = FourCC(kMacOUmlaut, 0x6F, 0x70, 0x73);       // öops
inline constexpr ResType kResTypeJunk = FourCC(0x6A, kMacUUmlaut, 0x6E, 0x6B);           // jünk
inline constexpr ResType kResTypeRank = FourCC(0x72, kMacAUmlaut, 0x6E, 0x6B);           // ränk
inline constexpr ResType kResTypeAsteroid = FourCC(0x72, kMacOUmlaut, 0x69, 0x64);       // röid
inline constexpr ResType kResTypeImpact = FourCC(0x62, kMacOUmlaut, kMacOUmlaut, 0x6D);  // bööm

// The first resource id of every table; slot = id - kFirstScenarioId.
inline constexpr std::int16_t kFirstScenarioId = 128;

// Slot counts after a load.
inline constexpr std::size_t kShipClassSlots = 768;
inline constexpr std::size_t kOutfitSlots = 512;
inline constexpr std::size_t kWeaponSlots = 256;
inline constexpr std::size_t kStellarSlots = 2048;
inline constexpr std::size_t kSystemSlots = 2048;
inline constexpr std::size_t kNebulaSlots = 32;
inline constexpr std::size_t kGovernmentSlots = 256;
inline constexpr std::size_t kFleetSlots = 256;
inline constexpr std::size_t kDudeSlots = 512;
inline constexpr std::size_t kMissionSlots = 1000;
inline constexpr std::size_t kPersonalitySlots = 1024;
inline constexpr std::size_t kCronSlots = 512;
inline constexpr std::size_t kDisasterSlots = 256;
inline constexpr std::size_t kJunkSlots = 128;
inline constexpr std::size_t kRankSlots = 128;
inline constexpr std::size_t kAsteroidTypeSlots = 128;
inline constexpr std::size_t kImpactEffectSlots = 64;

// Only the first 1024 system slots and the first 16 asteroid-type slots can be filled from data.
inline constexpr std::size_t kSystemSlotsRead = 1024;
inline constexpr std::size_t kAsteroidTypeSlotsRead = 16;

// The seed of the loader's own engine when the caller passes none: "Tesk" read big-endian.
inline constexpr std::uint32_t kScenarioLocalSeed = FourCC('T', 'e', 's', 'k');

struct ScenarioTables {
    std::vector<ShipClass> ship_classes;
    std::vector<Outfit> outfits;
    std::vector<Weapon> weapons;
    std::vector<Stellar> stellars;
    std::vector<StarSystem> systems;
    std::vector<Nebula> nebulae;
    std::vector<Government> governments;
    std::vector<FleetDef> fleet_defs;
    std::vector<DudeDef> dude_defs;
    std::vector<MissionDef> missions;
    std::vector<Personality> personalities;
    std::vector<CronEvent> crons;
    std::vector<Disaster> disasters;
    std::vector<JunkDef> junk_defs;
    std::vector<Rank> ranks;
    std::vector<AsteroidType> asteroid_types;
    std::array<ImpactEffect, kImpactEffectSlots> impact_effects{};

    bool operator==(const ScenarioTables&) const = default;
};

// Rebuilds every table from the resource archives and logs a summary. `random` is the engine the
// weapon parser draws its colour shades from; null means a local engine seeded kScenarioLocalSeed.
// With `ship_animation_sets` false every ship class gets one animation set. Returns true when at
// least one ship class and one weapon were found; every table is filled either way.
bool Scenario_LoadTables(ScenarioTables& tables, std::mt19937* random, bool ship_animation_sets);

// Lookups by resource id (taken as signed 16-bit): the record in slot id - 128, or null when that
// slot lies outside the table. A slot whose resource was not found holds a default record.
const ShipClass* Scenario_FindShipClass(const ScenarioTables& tables, std::int16_t id);
ShipClass* Scenario_FindShipClass(ScenarioTables& tables, std::int16_t id);
const Outfit* Scenario_FindOutfit(const ScenarioTables& tables, std::int16_t id);
Outfit* Scenario_FindOutfit(ScenarioTables& tables, std::int16_t id);
const Weapon* Scenario_FindWeapon(const ScenarioTables& tables, std::int16_t id);
Weapon* Scenario_FindWeapon(ScenarioTables& tables, std::int16_t id);
const Stellar* Scenario_FindStellar(const ScenarioTables& tables, std::int16_t id);
Stellar* Scenario_FindStellar(ScenarioTables& tables, std::int16_t id);
const StarSystem* Scenario_FindSystem(const ScenarioTables& tables, std::int16_t id);
StarSystem* Scenario_FindSystem(ScenarioTables& tables, std::int16_t id);
const Government* Scenario_FindGovernment(const ScenarioTables& tables, std::int16_t id);
Government* Scenario_FindGovernment(ScenarioTables& tables, std::int16_t id);
const FleetDef* Scenario_FindFleetDef(const ScenarioTables& tables, std::int16_t id);
FleetDef* Scenario_FindFleetDef(ScenarioTables& tables, std::int16_t id);
const DudeDef* Scenario_FindDudeDef(const ScenarioTables& tables, std::int16_t id);
DudeDef* Scenario_FindDudeDef(ScenarioTables& tables, std::int16_t id);
const MissionDef* Scenario_FindMission(const ScenarioTables& tables, std::int16_t id);
MissionDef* Scenario_FindMission(ScenarioTables& tables, std::int16_t id);
const JunkDef* Scenario_FindJunkDef(const ScenarioTables& tables, std::int16_t id);
JunkDef* Scenario_FindJunkDef(ScenarioTables& tables, std::int16_t id);
const AsteroidType* Scenario_FindAsteroidType(const ScenarioTables& tables, std::int16_t id);
AsteroidType* Scenario_FindAsteroidType(ScenarioTables& tables, std::int16_t id);

// By the 0-based index that ships, stellars and systems store: null when bit 0x8000 is set (so
// -1, "no government", gives null) or the index is not below the slot count.
const Government* Scenario_FindGovernmentByIndex(const ScenarioTables& tables, std::int16_t index);
Government* Scenario_FindGovernmentByIndex(ScenarioTables& tables, std::int16_t index);

// Entry `index` of the 64 impact effects; null from 64 on (so -1 passed in gives null too).
const ImpactEffect* Scenario_FindImpactEffect(const ScenarioTables& tables, std::uint16_t index);
ImpactEffect* Scenario_FindImpactEffect(ScenarioTables& tables, std::uint16_t index);

// Slot counts of the tables (full after a load, 0 for fresh tables).
int Scenario_PersonalityCount(const ScenarioTables& tables);
int Scenario_OutfitCount(const ScenarioTables& tables);
int Scenario_StellarCount(const ScenarioTables& tables);

// The loader's passes, also for tests and tools that build tables in memory.

// Every table at its full slot count of default records, the impact effects at their defaults,
// and every rank numbered with its own slot.
void Scenario_ResetTables(ScenarioTables& tables);

// A stellar stays loaded only when some system slot lists it; the others count as undefined.
void Scenario_KeepListedStellars(ScenarioTables& tables);

// Twin groups of co-located systems, pruning of links to absent systems, then canonical links
// (into each group's leader, no duplicates) and links back from every linked group.
void Scenario_LinkSystems(ScenarioTables& tables);

// Personalities that share a non-empty name carry the slot of the first of them as their group.
void Scenario_GroupPersonalities(ScenarioTables& tables);

// Logs the mission's locators that name undefined stellars and its ship groups whose dude is out
// of range or empty. Only logs.
void Scenario_CheckMissionReferences(const ScenarioTables& tables, int mission_id, const MissionDef& mission);

}  // namespace game
