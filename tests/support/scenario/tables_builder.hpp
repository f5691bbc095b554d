// Builds scenario tables in memory for rule tests: every table at its full slot count of default
// records, as after a load that found nothing, with chosen records filled in by resource id.
#pragma once

#include <cstdint>
#include <string_view>

#include "scenario/scenario_tables.hpp"

namespace testkit {

class TablesBuilder {
public:
    TablesBuilder();

    // The record of that resource id, marked found the way the loader marks it (loaded, or present
    // and visible for a system) and named when a name is given. Throws std::out_of_range for an id
    // outside the table.
    game::ShipClass& Ship(std::int16_t id, std::string_view name = {});
    game::Outfit& Outfit(std::int16_t id, std::string_view name = {});
    game::Weapon& Weapon(std::int16_t id, std::string_view name = {});
    game::Stellar& Stellar(std::int16_t id, std::string_view name = {});
    game::StarSystem& System(std::int16_t id, std::string_view name = {});
    game::Nebula& Nebula(std::int16_t id);
    game::Government& Government(std::int16_t id, std::string_view name = {});
    game::FleetDef& Fleet(std::int16_t id);
    game::DudeDef& Dude(std::int16_t id);
    game::MissionDef& Mission(std::int16_t id, std::string_view name = {});
    game::Personality& Personality(std::int16_t id, std::string_view name = {});
    game::CronEvent& Cron(std::int16_t id);
    game::Disaster& Disaster(std::int16_t id, std::string_view name = {});
    game::JunkDef& Junk(std::int16_t id, std::string_view name = {});
    game::Rank& Rank(std::int16_t id, std::string_view name = {});
    game::AsteroidType& Asteroid(std::int16_t id);
    game::ImpactEffect& Impact(std::int16_t id);

    // Runs the loader's galaxy passes over what was filled in: stellars listed by no system become
    // undefined, then twin groups and link clean-up. Personalities are grouped by name.
    TablesBuilder& FinishGalaxy();
    TablesBuilder& GroupPersonalities();

    game::ScenarioTables& Tables() { return tables_; }
    game::ScenarioTables Take() { return std::move(tables_); }

private:
    game::ScenarioTables tables_;
};

}  // namespace testkit
