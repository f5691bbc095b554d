// Relations between governments: allied, hostile, sharing a class, the privileges the player's ranks
// give, and the penalties of crimes. Governments are 0-based indexes (resource id - 128); -1 is no
// government (independent). An index outside the table finds no record and gets the neutral answer.
#pragma once

#include <cstdint>

namespace game {

struct Government;
struct ScenarioTables;

// Government flag bits of the relation rules.
inline constexpr std::uint16_t kGovernmentFlagXenophobic = 0x0001;  // hostile to all but its allies
inline constexpr std::uint16_t kGovernmentFlagPunishesIndependentCrimes = 0x0002;
inline constexpr std::uint16_t kGovernmentFlagIgnoresCrimes = 0x0800;  // allied with none but itself

// The crimes the player can commit, as indexes of a government's five penalties.
enum class CrimeType : std::int16_t {
    Smuggling = 0,
    Disabling = 1,
    Boarding = 2,
    Destroying = 3,
    Fifth = 4,
};

// The record that relation tests use: null above 255 (as unsigned 16-bit, so also when negative),
// outside the table, or for a government with flag 0x0800.
const Government* Scenario_FindGovernmentForRelations(const ScenarioTables& tables, std::int16_t index);

// True for a == b (also both -1); otherwise when a class of one is among the other's ally classes.
bool Government_AreAllied(const ScenarioTables& tables, std::int16_t a, std::int16_t b);

// Listing each other as enemies wins over an alliance; flag 0x0001 makes a government hostile to
// everyone it is not allied with, independents included; flag 0x0800 is never hostile to a valid
// government.
bool Government_AreHostile(const ScenarioTables& tables, std::int16_t a, std::int16_t b);

// True for a == b; otherwise when some class position holds the same class id in both records.
bool Government_SharesClass(const ScenarioTables& tables, std::int16_t a, std::int16_t b);

// Selector 0: the player's ranks keep the government's ships from attacking on sight; 1: they let
// the player always land. False for any other selector or an index outside the table.
bool Government_RankPrivilege(const ScenarioTables& tables, std::int16_t index, int selector);

// The government exists and has flag 0x0800.
bool Government_IgnoresPlayerCrimes(const ScenarioTables& tables, std::int16_t index);

// The government's penalty for the crime; 0 without a government or for a type outside 0..4.
std::int16_t Government_CrimePenalty(const ScenarioTables& tables, std::int16_t index, CrimeType crime);

}  // namespace game
