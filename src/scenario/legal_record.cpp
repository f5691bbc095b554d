// Crimes, the spread of their cost, mission pay and fines.
#include "scenario/legal_record.hpp"

#include <algorithm>
#include <bitset>
#include <cmath>
#include <cstddef>
#include <functional>
#include <vector>

#include "flight/system_knowledge.hpp"
#include "scenario/credits.hpp"
#include "scenario/game_state.hpp"
#include "scenario/player_ranks.hpp"

namespace game {

namespace {

constexpr std::int16_t kNone = -1;
constexpr double kSpreadFalloff = 0.65;

// Mission pay codes.
constexpr std::int32_t kClearGovernmentFirst = -10000;
constexpr std::int32_t kClearAlliesFirst = -20000;
constexpr std::int32_t kClearClassFirst = -30000;
constexpr std::int32_t kPercentFirst = -40000;
constexpr std::int32_t kPercentLast = -40099;
// A code of first - 128 - g names government index g (so first - 127 names "no government").
constexpr std::int32_t kGovernmentCodeOffset = 128;
constexpr std::int32_t kClearRangeSize = 10000;

bool HasFlag(const ScenarioTables& tables, std::int16_t index, std::uint16_t flag) {
    const Government* government = Scenario_FindGovernmentByIndex(tables, index);
    return government != nullptr && (government->flags_primary & flag) != 0;
}

// The change of a system's record before the factor: h is the system's government, g the offended
// one. Positive lowers the record; negative (the crime hurt an enemy of the local government)
// raises it.
float ChangeBeforeFactor(const ScenarioTables& tables, std::int16_t h, std::int16_t g, CrimeType crime,
                         bool hostile_to_all) {
    const auto penalty = [&](std::int16_t index) {
        return static_cast<float>(Government_CrimePenalty(tables, index, crime));
    };
    if (h == kNone) {
        if (g == kNone) {
            return 0.5f * penalty(0);
        }
        return hostile_to_all ? -0.5f * penalty(g) : 0.25f * penalty(g);
    }
    if (g == h) {
        return penalty(g);
    }
    if (g == kNone) {
        if (HasFlag(tables, h, kGovernmentFlagXenophobic)) {
            return -0.5f * penalty(h);
        }
        if (HasFlag(tables, h, kGovernmentFlagPunishesIndependentCrimes)) {
            return 0.5f * penalty(h);
        }
        return 0.0f;
    }
    if (Government_AreAllied(tables, g, h) && !Government_AreHostile(tables, g, h)) {
        return penalty(g);
    }
    return -0.5f * penalty(h);
}

// Raises to 0 the negative records of the systems whose government `matches`.
void ClearRecords(GameState& game, const std::function<bool(std::int16_t)>& matches) {
    const std::size_t count = std::min({game.legal_status.size(), kSystemSlots, game.scenario.systems.size()});
    for (std::size_t i = 0; i < count; ++i) {
        if (game.legal_status[i] < 0 && matches(game.scenario.systems[i].government)) {
            game.legal_status[i] = 0;
        }
    }
}

// The government index a record-clearing code names, compared as a signed 16-bit value.
std::int16_t CodeGovernment(std::int32_t value, std::int32_t first) {
    return static_cast<std::int16_t>(first - value - kGovernmentCodeOffset);
}

bool InClearRange(std::int32_t value, std::int32_t first) {
    return value <= first && value > first - kClearRangeSize;
}

}  // namespace

void Government_ApplyPlayerCrime(GameState& game, std::int16_t system, std::int16_t government, CrimeType crime,
                                 std::int16_t victim_mission_slot) {
    if (government != kNone && Government_IgnoresPlayerCrimes(game.scenario, government)) {
        return;
    }
    // Crimes against a mission's ships are the mission's business.
    if (victim_mission_slot != kNone) {
        return;
    }
    SystemVisitSet visited{};
    System_SpreadLegalRecordChange(game, system, government, crime, 1.0, visited);

    const bool violent = crime == CrimeType::Disabling || crime == CrimeType::Destroying;
    std::vector<Rank>& ranks = game.scenario.ranks;
    // By index: a released rank may release others of its government on the way.
    for (std::size_t i = 0; i < ranks.size(); ++i) {
        const Rank& rank = ranks[i];
        if (!rank.held || !rank.loaded || (rank.flags & kRankFlagProtected) != 0 ||
            !Government_AreAllied(game.scenario, government, rank.government)) {
            continue;
        }
        if ((rank.flags & kRankFlagLostByAlliedCrime) != 0 ||
            ((rank.flags & kRankFlagLostByDisablingCrime) != 0 && violent)) {
            Player_DeactivateRank(game, static_cast<int>(i));
        }
    }
}

void System_SpreadLegalRecordChange(GameState& game, std::int16_t system, std::int16_t government, CrimeType crime,
                                    double factor, SystemVisitSet& visited) {
    const std::vector<StarSystem>& systems = game.scenario.systems;
    const auto in_table = [&](int index) {
        return index >= 0 && static_cast<std::size_t>(index) < systems.size() &&
               static_cast<std::size_t>(index) < visited.size();
    };
    if (!in_table(system) || visited[static_cast<std::size_t>(system)]) {
        return;
    }
    visited[static_cast<std::size_t>(system)] = true;
    const bool hostile_to_all = government != kNone && HasFlag(game.scenario, government, kGovernmentFlagXenophobic);
    const float scale = static_cast<float>(factor);

    bool changed = false;
    // A damaged twin chain could loop back on itself: each member is walked once.
    std::bitset<kSystemSlots> walked;
    for (int member = System_GetTwinGroupHead(game, system); in_table(member);) {
        const auto t = static_cast<std::size_t>(member);
        if (walked[t]) {
            break;
        }
        walked[t] = true;
        visited[t] = true;
        const StarSystem& twin = systems[t];
        if (twin.visible && t < game.legal_status.size()) {
            const float change =
                ChangeBeforeFactor(game.scenario, twin.government, government, crime, hostile_to_all) * scale;
            if (std::fabs(change) >= 1.0f) {
                const float lowered = std::trunc(static_cast<float>(game.legal_status[t]) - change);
                game.legal_status[t] = static_cast<std::int16_t>(
                    std::clamp(lowered, static_cast<float>(kLegalRecordMin), static_cast<float>(kLegalRecordMax)));
                changed = true;
            }
        }
        member = twin.next_twin;
    }
    if (!changed) {
        return;
    }
    // The system's own links only, not its twins'.
    const std::array<std::int16_t, 16> links = systems[static_cast<std::size_t>(system)].links;
    for (const std::int16_t link : links) {
        if (link >= kFirstScenarioId) {
            const std::int16_t next = System_GetTwinGroupHead(game, static_cast<std::int16_t>(link - kFirstScenarioId));
            System_SpreadLegalRecordChange(game, next, government, crime, factor * kSpreadFalloff, visited);
        }
    }
}

void Player_ApplyMissionPay(GameState& game, std::int32_t value) {
    const ScenarioTables& tables = game.scenario;
    std::int32_t& credits = game.player->credits;
    if (value > 0) {
        credits = Credits_Add(credits, value);
    } else if (InClearRange(value, kClearGovernmentFirst)) {
        const std::int16_t government = CodeGovernment(value, kClearGovernmentFirst);
        ClearRecords(game, [&](std::int16_t local) { return local == government; });
    } else if (InClearRange(value, kClearAlliesFirst)) {
        const std::int16_t government = CodeGovernment(value, kClearAlliesFirst);
        ClearRecords(game, [&](std::int16_t local) { return Government_AreAllied(tables, local, government); });
    } else if (InClearRange(value, kClearClassFirst)) {
        const std::int16_t government = CodeGovernment(value, kClearClassFirst);
        ClearRecords(game, [&](std::int16_t local) { return Government_SharesClass(tables, local, government); });
    } else if (value <= kPercentFirst && value >= kPercentLast) {
        // In single precision, as the pay has always been taken: large amounts lose their last digits.
        const auto percent = static_cast<float>(kPercentFirst - value);
        const auto amount = static_cast<float>(credits);
        const float left = amount - percent * amount * 0.01f;
        credits = Credits_FromDouble(left);
    }
}

void Player_DeductCredits(GameState& game, std::int32_t amount) {
    game.player->credits = std::max(0, Credits_Add(game.player->credits, -static_cast<std::int64_t>(amount)));
}

}  // namespace game
