// In-memory scenario tables for tests.
#include "support/scenario/tables_builder.hpp"

#include <stdexcept>
#include <string>

namespace testkit {

namespace {

// Hands out references to records in one owned set of tables, addressed by resource id. RecordAt
// turns the id into a checked slot, Named and Loaded then mark the record, and the accessors
// combine these three as their record type needs. A test fills in records through the references
// and afterwards runs FinishGalaxy or GroupPersonalities, which work on what is in the tables at
// that moment.
template <typename Table>
auto& RecordAt(Table& table, std::int16_t id) {
    // The first scenario id is slot 0, so an id below it gives a negative slot, which is refused
    // before the cast to an unsigned index.
    const int slot = id - game::kFirstScenarioId;
    if (slot < 0 || static_cast<std::size_t>(slot) >= table.size()) {
        throw std::out_of_range("no slot for resource id " + std::to_string(id));
    }
    return table[static_cast<std::size_t>(slot)];
}

// An empty name leaves the record's name as it is, so fetching a record again without a name keeps
// the one given earlier.
template <typename Record>
Record& Named(Record& record, std::string_view name) {
    if (!name.empty()) {
        record.name = std::string(name);
    }
    return record;
}

// Needs a record type with a loaded field; records without that mark go through the accessors that
// leave this step out.
template <typename Record>
Record& Loaded(Record& record) {
    record.loaded = true;
    return record;
}

}  // namespace

// The reset must come before the first accessor call, because RecordAt checks ids against the size
// of the tables.
TablesBuilder::TablesBuilder() {
    game::Scenario_ResetTables(tables_);
}

// No loaded mark is set for ships, outfits and weapons, so without a name the record comes back
// unchanged.
game::ShipClass& TablesBuilder::Ship(std::int16_t id, std::string_view name) {
    return Named(RecordAt(tables_.ship_classes, id), name);
}
game::Outfit& TablesBuilder::Outfit(std::int16_t id, std::string_view name) {
    return Named(RecordAt(tables_.outfits, id), name);
}
game::Weapon& TablesBuilder::Weapon(std::int16_t id, std::string_view name) {
    return Named(RecordAt(tables_.weapons, id), name);
}
game::Stellar& TablesBuilder::Stellar(std::int16_t id, std::string_view name) {
    return Loaded(Named(RecordAt(tables_.stellars, id), name));
}
// A system is marked by two flags in place of loaded.
game::StarSystem& TablesBuilder::System(std::int16_t id, std::string_view name) {
    game::StarSystem& system = Named(RecordAt(tables_.systems, id), name);
    system.present = true;
    system.visible = true;
    return system;
}
game::Nebula& TablesBuilder::Nebula(std::int16_t id) {
    return RecordAt(tables_.nebulae, id);
}
game::Government& TablesBuilder::Government(std::int16_t id, std::string_view name) {
    return Loaded(Named(RecordAt(tables_.governments, id), name));
}
game::FleetDef& TablesBuilder::Fleet(std::int16_t id) {
    return RecordAt(tables_.fleet_defs, id);
}
game::DudeDef& TablesBuilder::Dude(std::int16_t id) {
    return Loaded(RecordAt(tables_.dude_defs, id));
}
game::MissionDef& TablesBuilder::Mission(std::int16_t id, std::string_view name) {
    return Loaded(Named(RecordAt(tables_.missions, id), name));
}
game::Personality& TablesBuilder::Personality(std::int16_t id, std::string_view name) {
    return Loaded(Named(RecordAt(tables_.personalities, id), name));
}
game::CronEvent& TablesBuilder::Cron(std::int16_t id) {
    return Loaded(RecordAt(tables_.crons, id));
}
game::Disaster& TablesBuilder::Disaster(std::int16_t id, std::string_view name) {
    return Loaded(Named(RecordAt(tables_.disasters, id), name));
}
game::JunkDef& TablesBuilder::Junk(std::int16_t id, std::string_view name) {
    return Loaded(Named(RecordAt(tables_.junk_defs, id), name));
}
game::Rank& TablesBuilder::Rank(std::int16_t id, std::string_view name) {
    return Loaded(Named(RecordAt(tables_.ranks, id), name));
}
game::AsteroidType& TablesBuilder::Asteroid(std::int16_t id) {
    return Loaded(RecordAt(tables_.asteroid_types, id));
}
game::ImpactEffect& TablesBuilder::Impact(std::int16_t id) {
    return RecordAt(tables_.impact_effects, id);
}

// Call this after the last system or stellar is filled in. Unlisted stellars are dropped first,
// then the systems are linked.
TablesBuilder& TablesBuilder::FinishGalaxy() {
    game::Scenario_KeepListedStellars(tables_);
    game::Scenario_LinkSystems(tables_);
    return *this;
}

TablesBuilder& TablesBuilder::GroupPersonalities() {
    game::Scenario_GroupPersonalities(tables_);
    return *this;
}

}  // namespace testkit
