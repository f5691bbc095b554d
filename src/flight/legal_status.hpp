// The player's named standing with the law in one system: computed on demand from the system's
// legal record, the crime tolerance of its government and the stellars the player dominates there.
#pragma once

#include <cstdint>
#include <string>

namespace game {

struct GameState;

// 0 not applicable (a government hostile to all), 1 no record, 2..9 from no convictions to public
// enemy, 10..15 from citizen to virtuous citizen, 16 military dictator (some counted stellars
// dominated), 17 military governor (all of them).
using LegalStatus = std::int16_t;

inline constexpr LegalStatus kLegalStatusNotApplicable = 0;
inline constexpr LegalStatus kLegalStatusNoRecord = 1;
inline constexpr LegalStatus kLegalStatusMilitaryDictator = 16;
inline constexpr LegalStatus kLegalStatusMilitaryGovernor = 17;

// The string lists the status texts come from: the names by status + 1, and the flight list's
// entry for a system where no status applies.
inline constexpr std::int16_t kLegalStatusNameList = 134;
inline constexpr std::int16_t kFlightStringList = 2002;
inline constexpr std::uint16_t kLegalStatusNoneEntry = 396;

// The status of system `index`. An index outside the system table reads as a system without
// government or stellars.
LegalStatus System_ComputeLegalStatus(const GameState& game, std::int16_t index);

// The text shown for the status: STR# 134 entry status + 1; STR# 2002 entry 396 for status 0 or an
// index outside the system table; "N/A" when the entry is missing.
std::string System_GetLegalStatusText(const GameState& game, std::int16_t index);

}  // namespace game
