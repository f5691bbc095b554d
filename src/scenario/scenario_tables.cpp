// Loading the scenario tables from the resource archives, in the order the records depend on one
// another, and the lookups by resource id.
#include "scenario/scenario_tables.hpp"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/log.hpp"
#include "core/resource_db.hpp"
#include "scenario/record_parsers.hpp"
#include "scenario/resource_text.hpp"

namespace game {

namespace {

// Mission warnings spell the type's name with its 'i' as the single byte 0xEF (Latin-1), not as the
// Mac OS Roman byte of the type code; log readers search for it in that form.
constexpr std::string_view kMissionLogPrefix = "m\xEF";

// Rebuilds the scenario tables from the resource archives: a type's resources are located first,
// then parsed and stored in the slot equal to the id minus kFirstScenarioId, so a slot without a
// resource keeps its default record. One RecordFinder serves the whole load and its byte budget is
// shared, so the order of the types also decides which records go missing once it runs out. Later
// steps read what earlier ones stored: default equipment needs outfits and weapons, mission checks
// need stellars and dudes. The lookups turn an id or index into a pointer into a table, null when
// it is out of range.
enum class NameUse { kKeep, kSkip };

// One located resource waiting for its parser; slot is also its index in the table it goes to. The
// bytes are a view, so an entry must not be kept beyond the life of the archives.
struct FoundResource {
    std::size_t slot = 0;
    ByteSpan bytes;    // where the resource lies in its archive: the database is not changed during a load
    std::string name;  // empty unless asked for
};

// Finds the records of each type in turn. The references of an archive may share one resource's
// data, so that a small file could fill every slot of every table with one large record: the bytes
// are read where they lie, never copied, and the records of one load may together hold no more
// bytes than the archives do. In sound archives every record's data are stored once, so the bound
// is never reached; past it the records are left out and counted.
class RecordFinder {
public:
    // The budget is summed once, so the archives must be open before the finder is made. A second
    // finder within the same load would start with a full budget and defeat the bound.
    RecordFinder() {
        for (const ResourceArchive& archive : ResourceDb::Instance().Archives()) {
            bytes_left_ += archive.bytes.size();
        }
    }

    // The resources of one type found over `slots` slots from the first id, in ascending id order.
    std::vector<FoundResource> Each(ResType type, std::size_t slots, NameUse names) {
        std::vector<FoundResource> found;
        ResourceDb& db = ResourceDb::Instance();
        for (std::size_t slot = 0; slot < slots; ++slot) {
            // Slot 0 is the first scenario id, so with 128 as that id slot 5 looks up id 133. The
            // id must fit in 16 signed bits, which limits how many slots a type can have.
            const auto id = static_cast<std::int16_t>(kFirstScenarioId + static_cast<int>(slot));
            const ResourceDb::Located located = db.Locate(type, id);
            // A missing id is an ordinary gap in the numbering, not an error; it is neither
            // counted nor logged.
            if (located.entry == nullptr) {
                continue;
            }
            const ByteSpan bytes = ResourceArchive_EntryBytes(*located.archive, *located.entry);
            // An oversized record is skipped but the search goes on, so a smaller one after it may
            // still fit: with 100 bytes left, a record of 150 is left out and a following one of
            // 60 is taken, leaving 40. Comparing before subtracting keeps the unsigned budget from
            // wrapping.
            if (bytes.size() > bytes_left_) {
                ++left_out_;
                continue;
            }
            bytes_left_ -= bytes.size();
            found.push_back({slot, bytes, names == NameUse::kKeep ? located.entry->name : std::string()});
        }
        return found;
    }

    // A running total over the types asked for so far, so it is complete only after the last call
    // of Each.
    std::uint64_t LeftOut() const { return left_out_; }

private:
    // Never refilled after the constructor; an empty record costs nothing and is accepted even at
    // 0.
    std::uint64_t bytes_left_ = 0;
    std::uint64_t left_out_ = 0;
};

// Counts the records found, not the slots searched, so it can be at most the slot count given to
// Each.
int CountOf(const std::vector<FoundResource>& found) {
    return static_cast<int>(found.size());
}

// Tallies for the closing log line; ships and weapons also decide the result of the load. They
// count located resources, so a record too short for its format is still included.
struct LoadCounts {
    int ships = 0;
    int outfits = 0;
    int weapons = 0;
    int stellars = 0;
    int systems = 0;
    int nebulae = 0;
    int governments = 0;
    int fleets = 0;
    int dudes = 0;
    int missions = 0;
    int personalities = 0;
    int crons = 0;
    int disasters = 0;
    int junk = 0;
    int ranks = 0;
    int asteroids = 0;
    int impacts = 0;
};

// One body serves const and mutable tables: decltype(table.data()) is a pointer to const for a
// const table and a plain pointer otherwise. The slot is computed as an int, so an id below the
// first goes negative and is refused, as 100 - 128 = -28, instead of wrapping to a large index.
template <typename Table>
auto FindInSlot(Table& table, std::int16_t id) -> decltype(table.data()) {
    const int slot = id - kFirstScenarioId;
    if (slot < 0 || static_cast<std::size_t>(slot) >= table.size()) {
        return nullptr;
    }
    return &table[static_cast<std::size_t>(slot)];
}

// Takes a 0-based index where FindInSlot takes a resource id, so the two must not be mixed up.
template <typename Table>
auto FindGovernmentAt(Table& governments, std::int16_t index) -> decltype(governments.data()) {
    // The index is judged by its bits: -1 becomes 0xFFFF, whose top bit is set, so a "none"
    // reference yields null whatever the size of the table.
    const auto bits = static_cast<std::uint16_t>(index);
    if ((bits & 0x8000) != 0 || bits >= governments.size()) {
        return nullptr;
    }
    return &governments[bits];
}

// Callers start their text with "sn" and the mission id, which completes the type name begun by
// the two-byte prefix.
void LogMissionWarning(std::string_view text) {
    std::string line(kMissionLogPrefix);
    line += text;
    Log_Write(kLogWarn, line);
}

}  // namespace

// Drops the old contents and gives each vector its full slot count, which is what lets the loader
// store by slot without a bounds check. Pointers obtained from the lookups before a reset must not
// be used after it.
void Scenario_ResetTables(ScenarioTables& tables) {
    tables.ship_classes.assign(kShipClassSlots, ShipClass{});
    tables.outfits.assign(kOutfitSlots, Outfit{});
    tables.weapons.assign(kWeaponSlots, Weapon{});
    tables.stellars.assign(kStellarSlots, Stellar{});
    tables.systems.assign(kSystemSlots, StarSystem{});
    tables.nebulae.assign(kNebulaSlots, Nebula{});
    tables.governments.assign(kGovernmentSlots, Government{});
    tables.fleet_defs.assign(kFleetSlots, FleetDef{});
    tables.dude_defs.assign(kDudeSlots, DudeDef{});
    tables.missions.assign(kMissionSlots, MissionDef{});
    tables.personalities.assign(kPersonalitySlots, Personality{});
    tables.crons.assign(kCronSlots, CronEvent{});
    tables.disasters.assign(kDisasterSlots, Disaster{});
    tables.junk_defs.assign(kJunkSlots, JunkDef{});
    tables.ranks.assign(kRankSlots, Rank{});
    tables.asteroid_types.assign(kAsteroidTypeSlots, AsteroidType{});
    // This table has a fixed length, so its elements are overwritten in place rather than assigned
    // with a count.
    tables.impact_effects.fill(ImpactEffect{});
    // Rank rules identify a rank by this number, loaded or not.
    for (std::size_t slot = 0; slot < tables.ranks.size(); ++slot) {
        tables.ranks[slot].number = static_cast<std::int16_t>(slot);
    }
}

// Resets and refills the tables in an order the steps depend on; moving a block can make a later
// one read default records. There is no rollback: when the result is false, the tables hold
// whatever was found, not their earlier contents.
bool Scenario_LoadTables(ScenarioTables& tables, std::mt19937* random, bool ship_animation_sets) {
    // Without an engine from the caller the draws start from a fixed seed, so loading the same
    // data again gives the same weapon shades. A caller's engine is used by reference and its
    // state moves on with the draws.
    std::mt19937 local_engine(kScenarioLocalSeed);
    std::mt19937& engine = random != nullptr ? *random : local_engine;

    // Comes before any record is stored, so that nothing from an earlier load survives in a slot
    // the present archives leave empty.
    Scenario_ResetTables(tables);
    LoadCounts counts;
    RecordFinder finder;

    const std::vector<FoundResource> ship_classes = finder.Each(kResTypeShip, kShipClassSlots, NameUse::kKeep);
    // Declared outside the loop because one map must span all the classes. Since the slots arrive
    // in ascending order, the first user of a sprite id is the lowest slot that has it.
    ShipSpriteOwners sprite_owners;
    for (const FoundResource& found : ship_classes) {
        ShipClass ship_class = ShipClass_Parse(found.bytes);
        ship_class.name = Resource_StripNameComment(found.name);
        ShipClass_ApplyShan(ship_class, static_cast<std::int16_t>(found.slot), ship_animation_sets, sprite_owners);
        tables.ship_classes[found.slot] = std::move(ship_class);
    }
    counts.ships = CountOf(ship_classes);

    const std::vector<FoundResource> outfits = finder.Each(kResTypeOutfit, kOutfitSlots, NameUse::kKeep);
    for (const FoundResource& found : outfits) {
        Outfit outfit = Outfit_Parse(found.bytes);
        outfit.name = Resource_StripNameComment(found.name);
        tables.outfits[found.slot] = std::move(outfit);
    }
    counts.outfits = CountOf(outfits);
    // Grouping compares outfits with one another, so it has to wait until the last one is stored.
    Outfit_GroupByText(tables.outfits);

    const std::vector<FoundResource> weapons = finder.Each(kResTypeWeapon, kWeaponSlots, NameUse::kKeep);
    for (const FoundResource& found : weapons) {
        // The weapons share one engine and are parsed in ascending slot order, so adding or
        // removing a weapon record can change the shades of the weapons after it.
        Weapon weapon = Weapon_Parse(found.bytes, engine);
        weapon.name = Resource_StripNameComment(found.name);
        tables.weapons[found.slot] = std::move(weapon);
    }
    counts.weapons = CountOf(weapons);
    // The free-mass pass weighs launchers and ammunition, so it needs the weapons complete.
    Weapon_ComputeRanges(tables.weapons);
    ShipClass_AddDefaultEquipmentMass(tables);
    ShipClass_MapFlightValues(tables);

    const std::vector<FoundResource> stellars = finder.Each(kResTypeStellar, kStellarSlots, NameUse::kKeep);
    for (const FoundResource& found : stellars) {
        Stellar stellar = Stellar_Parse(found.bytes);
        stellar.name = Resource_StripNameComment(found.name);
        // Marks the slot as backed by a resource. The mission check further down relies on this to
        // tell a defined stellar from an empty slot.
        stellar.loaded = true;
        tables.stellars[found.slot] = std::move(stellar);
    }
    counts.stellars = CountOf(stellars);

    // The search covers kSystemSlotsRead slots while the table was sized with kSystemSlots. The
    // first must not exceed the second, because the store below does not check the slot; the same
    // holds for the two asteroid type constants.
    const std::vector<FoundResource> systems = finder.Each(kResTypeSystem, kSystemSlotsRead, NameUse::kKeep);
    for (const FoundResource& found : systems) {
        StarSystem system = StarSystem_Parse(found.bytes);
        system.name = Resource_StripNameComment(found.name);
        // Set after parsing and for found systems alone, so empty slots keep the defaults of
        // StarSystem.
        system.present = true;
        system.visible = true;
        tables.systems[found.slot] = std::move(system);
    }
    counts.systems = CountOf(systems);

    // Both passes run with stellars and systems stored but before the later types, so they must
    // not count on governments, missions or ranks: those slots still hold defaults.
    Scenario_KeepListedStellars(tables);
    Scenario_LinkSystems(tables);

    tables.nebulae.assign(kNebulaSlots, Nebula{});
    // Names are skipped for the types whose loops store none, which spares the string copies.
    const std::vector<FoundResource> nebulae = finder.Each(kResTypeNebula, kNebulaSlots, NameUse::kSkip);
    for (const FoundResource& found : nebulae) {
        tables.nebulae[found.slot] = Nebula_Parse(found.bytes);
    }
    counts.nebulae = CountOf(nebulae);

    const std::vector<FoundResource> governments = finder.Each(kResTypeGovernment, kGovernmentSlots, NameUse::kKeep);
    for (const FoundResource& found : governments) {
        Government government = Government_Parse(found.bytes);
        government.name = Resource_StripNameComment(found.name);
        government.loaded = true;
        tables.governments[found.slot] = std::move(government);
    }
    counts.governments = CountOf(governments);

    const std::vector<FoundResource> fleets = finder.Each(kResTypeFleet, kFleetSlots, NameUse::kSkip);
    for (const FoundResource& found : fleets) {
        tables.fleet_defs[found.slot] = FleetDef_Parse(found.bytes);
    }
    counts.fleets = CountOf(fleets);

    const std::vector<FoundResource> dudes = finder.Each(kResTypeDude, kDudeSlots, NameUse::kSkip);
    for (const FoundResource& found : dudes) {
        // The parser consults the ship classes, so dudes must come after them. No loaded flag is
        // set here, unlike for stellars: the mission check sees the one in the record
        // DudeDef_Parse returns.
        tables.dude_defs[found.slot] = DudeDef_Parse(found.bytes, tables);
    }
    counts.dudes = CountOf(dudes);

    const std::vector<FoundResource> missions = finder.Each(kResTypeMission, kMissionSlots, NameUse::kKeep);
    for (const FoundResource& found : missions) {
        MissionDef mission = MissionDef_Parse(found.bytes);
        mission.loaded = true;
        // The check only logs, so a mission with a bad reference is stored all the same. It may
        // run before the name is set because its warnings identify the mission by id.
        Scenario_CheckMissionReferences(tables, kFirstScenarioId + static_cast<int>(found.slot), mission);
        mission.name = Resource_StripNameComment(found.name);
        tables.missions[found.slot] = std::move(mission);
    }
    counts.missions = CountOf(missions);

    const std::vector<FoundResource> personalities =
        finder.Each(kResTypePersonality, kPersonalitySlots, NameUse::kKeep);
    for (const FoundResource& found : personalities) {
        // Consults the ship classes too, so this block must stay behind theirs.
        Personality personality = Personality_Parse(found.bytes, tables);
        personality.name = Resource_StripNameComment(found.name);
        tables.personalities[found.slot] = std::move(personality);
    }
    counts.personalities = CountOf(personalities);

    const std::vector<FoundResource> crons = finder.Each(kResTypeCron, kCronSlots, NameUse::kSkip);
    for (const FoundResource& found : crons) {
        CronEvent cron = CronEvent_Parse(found.bytes);
        cron.loaded = true;
        tables.crons[found.slot] = std::move(cron);
    }
    counts.crons = CountOf(crons);

    const std::vector<FoundResource> disasters = finder.Each(kResTypeDisaster, kDisasterSlots, NameUse::kKeep);
    for (const FoundResource& found : disasters) {
        Disaster disaster = Disaster_Parse(found.bytes);
        disaster.name = Resource_StripNameComment(found.name);
        disaster.loaded = true;
        tables.disasters[found.slot] = std::move(disaster);
    }
    counts.disasters = CountOf(disasters);

    const std::vector<FoundResource> junk_defs = finder.Each(kResTypeJunk, kJunkSlots, NameUse::kKeep);
    for (const FoundResource& found : junk_defs) {
        JunkDef junk = JunkDef_Parse(found.bytes);
        junk.name = Resource_StripNameComment(found.name);
        junk.loaded = true;
        tables.junk_defs[found.slot] = std::move(junk);
    }
    counts.junk = CountOf(junk_defs);

    const std::vector<FoundResource> ranks = finder.Each(kResTypeRank, kRankSlots, NameUse::kKeep);
    for (const FoundResource& found : ranks) {
        Rank rank = Rank_Parse(found.bytes);
        rank.name = Resource_StripNameComment(found.name);
        rank.loaded = true;
        // The move below replaces the whole record, including the number the reset gave this slot,
        // so the number has to be set again.
        rank.number = static_cast<std::int16_t>(found.slot);
        tables.ranks[found.slot] = std::move(rank);
    }
    counts.ranks = CountOf(ranks);

    Scenario_GroupPersonalities(tables);

    const std::vector<FoundResource> asteroid_types =
        finder.Each(kResTypeAsteroid, kAsteroidTypeSlotsRead, NameUse::kSkip);
    for (const FoundResource& found : asteroid_types) {
        tables.asteroid_types[found.slot] = AsteroidType_Parse(found.bytes);
    }
    counts.asteroids = CountOf(asteroid_types);

    const std::vector<FoundResource> impact_effects = finder.Each(kResTypeImpact, kImpactEffectSlots, NameUse::kSkip);
    for (const FoundResource& found : impact_effects) {
        // The table's length is fixed by its type, so kImpactEffectSlots must not be larger than
        // it.
        tables.impact_effects[found.slot] = ImpactEffect_Parse(found.bytes);
    }
    counts.impacts = CountOf(impact_effects);

    // Left-out records do not fail the load by themselves; their slots keep the defaults, and this
    // count is the only report of them.
    if (finder.LeftOut() > 0) {
        Log_Warn("scenario tables: {} records left out: the records share data beyond the size of the archives",
                 finder.LeftOut());
    }
    // The values match the placeholders by position. Asteroids and impacts stand before missions
    // here although they are loaded last, so a new type has to be added at the same place in both
    // lists.
    Log_Info(
        "scenario tables loaded: {} ships, {} outfits, {} weapons, {} stellars, {} systems, {} nebulae, "
        "{} governments, {} fleet defs, {} dude defs, {} asteroids types, {} impact effects, {} missions, "
        "{} personalities, {} cron events, {} disasters, {} junk defs, {} ranks",
        counts.ships, counts.outfits, counts.weapons, counts.stellars, counts.systems, counts.nebulae,
        counts.governments, counts.fleets, counts.dudes, counts.asteroids, counts.impacts, counts.missions,
        counts.personalities, counts.crons, counts.disasters, counts.junk, counts.ranks);
    // Only these two types are required. With 40 ships and 0 weapons the result is false, while
    // missing nebulae or ranks do not matter.
    return counts.ships > 0 && counts.weapons > 0;
}

// Gives personalities of the same name the slot of the first one as their group_index. The names
// must be stored already, and the loader has cut them at the ';', so "Ann;1" and "Ann;2" fall into
// one group as "Ann". The pass starts afresh from the slot numbers, so it can be repeated after
// names change.
void Scenario_GroupPersonalities(ScenarioTables& tables) {
    std::map<std::string, std::int16_t> first_with_name;
    for (std::size_t slot = 0; slot < tables.personalities.size(); ++slot) {
        Personality& personality = tables.personalities[slot];
        personality.group_index = static_cast<std::int16_t>(slot);
        // A nameless record stays a group of its own; without this, the empty slots would all be
        // joined into one.
        if (personality.name.empty()) {
            continue;
        }
        // try_emplace leaves an existing entry alone, so the lowest slot wins: names A, B, A in
        // slots 0, 1, 2 get the groups 0, 1, 0.
        const auto [it, inserted] = first_with_name.try_emplace(personality.name, personality.group_index);
        personality.group_index = it->second;
    }
}

// Reports doubtful references of one mission and changes nothing. Stellars and dude defs must be
// loaded beforehand, or the check would judge slots that still hold defaults. The id is used for
// the message text alone.
void Scenario_CheckMissionReferences(const ScenarioTables& tables, int mission_id, const MissionDef& mission) {
    for (const std::int16_t locator : {mission.travel_locator, mission.return_locator}) {
        const int slot = locator - kFirstScenarioId;
        // With 128 as the first id, 2175 is slot 2047. A locator outside that range is not treated
        // as a single stellar's id and passes without a warning. The range tests stand before the
        // table access, so a negative slot is never used as an index.
        if (locator >= kFirstScenarioId && locator <= 2175 && static_cast<std::size_t>(slot) < tables.stellars.size() &&
            !tables.stellars[static_cast<std::size_t>(slot)].loaded) {
            LogMissionWarning(fmt::format("sn {}: locator {:#x} names an undefined stellar", mission_id, locator));
        }
    }
    // Pairs each dude with its own ship count, so both groups go through the same tests.
    const std::pair<std::int16_t, std::int16_t> ship_groups[] = {
        {mission.ship_dude, mission.ship_count},
        {mission.second_ship_dude, mission.second_ship_count},
    };
    for (const auto& [dude, count] : ship_groups) {
        // Ids 128..639 name dude slots 0..511; the unsigned difference catches both sides at once.
        const auto slot = static_cast<std::uint16_t>(dude - kFirstScenarioId);
        // Dude 127 wraps to slot 65535 and dude 640 gives 512, both above 511, so this one
        // comparison refuses them.
        if (slot > kDudeSlots - 1) {
            // Out of range is only a fault when the mission actually asks for ships.
            if (count > 0) {
                LogMissionWarning(
                    fmt::format("sn {}: ship dude {:#x} out of range (count {}) and target_ship_count/max > 0",
                                mission_id, dude, count));
            }
        } else if (slot >= tables.dude_defs.size() || !tables.dude_defs[slot].loaded) {
            // Logged whatever the count is, unlike the case above: an id within range that leads
            // to an empty slot is reported even for a mission with 0 ships.
            LogMissionWarning(fmt::format("sn {}: ship dude {:#x} names an empty dude def", mission_id, dude));
        }
    }
}

// The lookups by id come in pairs, so that code holding const tables gets only const records. A
// result that is not null says just that the id lies within the table; the record may still be the
// default of an empty slot.
const ShipClass* Scenario_FindShipClass(const ScenarioTables& t, std::int16_t id) {
    return FindInSlot(t.ship_classes, id);
}
// Changes made through the mutable overloads go straight into the table and last until the next
// reset or load.
ShipClass* Scenario_FindShipClass(ScenarioTables& t, std::int16_t id) {
    return FindInSlot(t.ship_classes, id);
}
const Outfit* Scenario_FindOutfit(const ScenarioTables& t, std::int16_t id) {
    return FindInSlot(t.outfits, id);
}
Outfit* Scenario_FindOutfit(ScenarioTables& t, std::int16_t id) {
    return FindInSlot(t.outfits, id);
}
const Weapon* Scenario_FindWeapon(const ScenarioTables& t, std::int16_t id) {
    return FindInSlot(t.weapons, id);
}
Weapon* Scenario_FindWeapon(ScenarioTables& t, std::int16_t id) {
    return FindInSlot(t.weapons, id);
}
const Stellar* Scenario_FindStellar(const ScenarioTables& t, std::int16_t id) {
    return FindInSlot(t.stellars, id);
}
Stellar* Scenario_FindStellar(ScenarioTables& t, std::int16_t id) {
    return FindInSlot(t.stellars, id);
}
// Reaches the whole table, so it also returns slots past kSystemSlotsRead, which the loader never
// fills from a resource.
const StarSystem* Scenario_FindSystem(const ScenarioTables& t, std::int16_t id) {
    return FindInSlot(t.systems, id);
}
StarSystem* Scenario_FindSystem(ScenarioTables& t, std::int16_t id) {
    return FindInSlot(t.systems, id);
}
// Expects a resource id; for a 0-based government reference use Scenario_FindGovernmentByIndex.
// With 128 as the first id, id 130 and index 2 give the same record.
const Government* Scenario_FindGovernment(const ScenarioTables& t, std::int16_t id) {
    return FindInSlot(t.governments, id);
}
Government* Scenario_FindGovernment(ScenarioTables& t, std::int16_t id) {
    return FindInSlot(t.governments, id);
}
const FleetDef* Scenario_FindFleetDef(const ScenarioTables& t, std::int16_t id) {
    return FindInSlot(t.fleet_defs, id);
}
FleetDef* Scenario_FindFleetDef(ScenarioTables& t, std::int16_t id) {
    return FindInSlot(t.fleet_defs, id);
}
const DudeDef* Scenario_FindDudeDef(const ScenarioTables& t, std::int16_t id) {
    return FindInSlot(t.dude_defs, id);
}
DudeDef* Scenario_FindDudeDef(ScenarioTables& t, std::int16_t id) {
    return FindInSlot(t.dude_defs, id);
}
const MissionDef* Scenario_FindMission(const ScenarioTables& t, std::int16_t id) {
    return FindInSlot(t.missions, id);
}
MissionDef* Scenario_FindMission(ScenarioTables& t, std::int16_t id) {
    return FindInSlot(t.missions, id);
}
const JunkDef* Scenario_FindJunkDef(const ScenarioTables& t, std::int16_t id) {
    return FindInSlot(t.junk_defs, id);
}
JunkDef* Scenario_FindJunkDef(ScenarioTables& t, std::int16_t id) {
    return FindInSlot(t.junk_defs, id);
}
const AsteroidType* Scenario_FindAsteroidType(const ScenarioTables& t, std::int16_t id) {
    return FindInSlot(t.asteroid_types, id);
}
AsteroidType* Scenario_FindAsteroidType(ScenarioTables& t, std::int16_t id) {
    return FindInSlot(t.asteroid_types, id);
}

// For references already turned into slots, where -1 means none and yields null.
const Government* Scenario_FindGovernmentByIndex(const ScenarioTables& t, std::int16_t index) {
    return FindGovernmentAt(t.governments, index);
}
Government* Scenario_FindGovernmentByIndex(ScenarioTables& t, std::int16_t index) {
    return FindGovernmentAt(t.governments, index);
}

// The index is 0-based and unsigned, so a single comparison is enough. A -1 passed in arrives as
// 65535 and is refused as long as the table is smaller than that.
const ImpactEffect* Scenario_FindImpactEffect(const ScenarioTables& t, std::uint16_t index) {
    return index < t.impact_effects.size() ? &t.impact_effects[index] : nullptr;
}
ImpactEffect* Scenario_FindImpactEffect(ScenarioTables& t, std::uint16_t index) {
    return index < t.impact_effects.size() ? &t.impact_effects[index] : nullptr;
}

// This and the two counts below give the number of slots, not of loaded records. They suit loop
// bounds, but such a loop also visits default records.
int Scenario_PersonalityCount(const ScenarioTables& t) {
    return static_cast<int>(t.personalities.size());
}
int Scenario_OutfitCount(const ScenarioTables& t) {
    return static_cast<int>(t.outfits.size());
}
// Slots without a resource are included; the loaded flag of each stellar tells them apart.
int Scenario_StellarCount(const ScenarioTables& t) {
    return static_cast<int>(t.stellars.size());
}

}  // namespace game
