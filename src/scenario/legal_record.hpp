// The player's legal record in each star system: what a crime costs and how the cost spreads through
// the linked systems, what a mission's pay value does, and fines taken from the player's credits.
// Records are clamped to -32000..32000; positive is good standing, negative criminal.
#pragma once

#include <array>
#include <cstdint>

#include "scenario/government_relations.hpp"
#include "scenario/scenario_tables.hpp"

namespace game {

struct GameState;

inline constexpr std::int16_t kLegalRecordMin = -32000;
inline constexpr std::int16_t kLegalRecordMax = 32000;

// The systems one spread has reached, by system index.
using SystemVisitSet = std::array<bool, kSystemSlots>;

// Records one crime of the player against `government` (-1 an independent) in `system`: nothing
// against a government with flag 0x0800 or when the victim belongs to a mission (its mission slot
// is not -1); otherwise the cost spreads from the system and the held ranks of the offended
// government's allies that the crime forfeits are released.
void Government_ApplyPlayerCrime(GameState& game, std::int16_t system, std::int16_t government, CrimeType crime,
                                 std::int16_t victim_mission_slot);

// Applies the crime's cost, times `factor`, to the visible members of the system's twin group, and,
// when some record changed, spreads on over the system's own links with the factor times 0.65.
// Each system is visited at most once per spread.
void System_SpreadLegalRecordChange(GameState& game, std::int16_t system, std::int16_t government, CrimeType crime,
                                    double factor, SystemVisitSet& visited);

// A mission's pay value: above 0 credits; -10000 .. -39999 raise the negative records of the
// systems of a government, its allies or its class to 0; -40000 .. -40099 take 0..99 percent of
// the credits; anything else does nothing.
void Player_ApplyMissionPay(GameState& game, std::int32_t value);

// Takes `amount` from the player's credits, never below 0.
void Player_DeductCredits(GameState& game, std::int32_t amount);

}  // namespace game
