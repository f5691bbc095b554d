// Legal status from the legal record, the government's crime tolerance and domination.
#include "flight/legal_status.hpp"

#include <array>
#include <cstddef>
#include <optional>

#include "core/string_lookup.hpp"
#include "flight/targeting_queries.hpp"
#include "scenario/game_state.hpp"
#include "scenario/government_relations.hpp"
#include "scenario/table_index.hpp"

namespace game {

namespace {

// Only the first stellar entries count when deciding whether the player rules a system.
constexpr std::size_t kDominationEntries = 3;

// Offender thresholds are multiples of the tolerance, in status order from 3 to 9; citizen
// thresholds from 11 to 15.
constexpr std::array<std::int32_t, 7> kOffenderFactors = {1, 4, 16, 64, 256, 1024, 4096};
constexpr std::array<std::int32_t, 5> kCitizenFactors = {4, 16, 64, 256, 1024};
constexpr LegalStatus kFirstOffenderStatus = 3;
constexpr LegalStatus kFirstCitizenStatus = 10;

std::int32_t RecordOf(const GameState& game, std::int16_t index) {
    if (index < 0 || static_cast<std::size_t>(index) >= game.legal_status.size()) {
        return 0;
    }
    return game.legal_status[static_cast<std::size_t>(index)];
}

// Every comparison is strict and in 32 bits, so the rules hold for a negative tolerance too.
LegalStatus StatusFromRecord(std::int32_t record, std::int32_t tolerance) {
    LegalStatus status = record < 0 ? 2 : 0;
    for (std::size_t k = 0; k < kOffenderFactors.size(); ++k) {
        if (record < -(kOffenderFactors[k] * tolerance)) {
            status = static_cast<LegalStatus>(kFirstOffenderStatus + k);
        }
    }
    if (record == 0) {
        status = kLegalStatusNoRecord;
    } else if (record > 0) {
        status = kFirstCitizenStatus;
    }
    for (std::size_t k = 0; k < kCitizenFactors.size(); ++k) {
        if (record > kCitizenFactors[k] * tolerance) {
            status = static_cast<LegalStatus>(kFirstCitizenStatus + 1 + k);
        }
    }
    return status;
}

}  // namespace

LegalStatus System_ComputeLegalStatus(const GameState& game, std::int16_t index) {
    const ScenarioTables& tables = game.scenario;
    const StarSystem* system = Table_AtIndex(tables.systems, index);
    const std::int32_t record = RecordOf(game, index);

    const Government* government = nullptr;
    if (system != nullptr && system->government >= 0 && system->government < 256) {
        government = Scenario_FindGovernmentByIndex(tables, system->government);
        if (government != nullptr && !government->loaded) {
            government = nullptr;
        }
    }
    // A system without a government of its own is judged by the first government's tolerance.
    std::int32_t tolerance = 0;
    if (government != nullptr) {
        tolerance = government->crime_tol;
    } else if (!tables.governments.empty()) {
        tolerance = tables.governments.front().crime_tol;
    }

    LegalStatus status = StatusFromRecord(record, tolerance);

    if (system != nullptr) {
        int dominated = 0;
        int others = 0;
        for (std::size_t k = 0; k < kDominationEntries; ++k) {
            const Stellar* stellar = Scenario_FindStellar(tables, system->stellars[k]);
            if (stellar == nullptr || !stellar->loaded || !stellar->present ||
                (stellar->flags & kStellarFlagUninhabited) != 0 || !Stellar_IsLandable(*stellar)) {
                continue;
            }
            (stellar->dominated ? dominated : others) += 1;
        }
        if (dominated > 0) {
            status = others == 0 ? kLegalStatusMilitaryGovernor : kLegalStatusMilitaryDictator;
        }
    }

    if (government != nullptr && (government->flags_primary & kGovernmentFlagXenophobic) != 0) {
        status = kLegalStatusNotApplicable;
    }
    return status;
}

std::string System_GetLegalStatusText(const GameState& game, std::int16_t index) {
    std::optional<std::string> text;
    const LegalStatus status = System_ComputeLegalStatus(game, index);
    if (Table_AtIndex(game.scenario.systems, index) == nullptr || status == kLegalStatusNotApplicable) {
        text = Str_GetListEntry(kFlightStringList, kLegalStatusNoneEntry);
    } else {
        text = Str_GetListEntry(kLegalStatusNameList, static_cast<std::uint16_t>(status + 1));
    }
    return text.value_or("N/A");
}

}  // namespace game
