// Stellar defence fire, reinforcements and friendliness.
#include "scenario/law_queries.hpp"

#include <algorithm>
#include <cstddef>

#include "ai/ai_codes.hpp"
#include "ai/ship_queries.hpp"
#include "scenario/game_state.hpp"
#include "scenario/government_relations.hpp"
#include "scenario/outfit_effects.hpp"
#include "scenario/table_index.hpp"

namespace game {

namespace {

// Serves as the "no government" index, as the mission slot of a ship that belongs to no mission,
// and as the inhibitor value that matches whatever governments are involved.
constexpr std::int16_t kNone = -1;
constexpr std::uint16_t kStellarFlag2DefendsOnlyAfterLaunch = 0x0200;
// Only these two goals can make a mission ship friendly, and then only together with the friendly
// behaviour code.
constexpr std::int16_t kMissionGoalEscort = 3;
constexpr std::int16_t kMissionGoalObserve = 4;
constexpr std::int16_t kMissionBehaviorFriendly = 1;  // escorted or observed ships on the player's side

bool HasFlag(const Government& government, std::uint16_t flag) {
    return (government.flags_primary & flag) != 0;
}

// The player's legal record in the player's current system; 0 outside the record.
int LegalRecordHere(const GameState& game) {
    const int system = game.player->current_system_id;
    // The sign is tested before the cast, because a negative id would turn into a huge unsigned
    // index.
    if (system < 0 || static_cast<std::size_t>(system) >= game.legal_status.size()) {
        return 0;
    }
    return game.legal_status[static_cast<std::size_t>(system)];
}

// The government of the player's current system; -1 when the system or its government is missing.
std::int16_t GovernmentHere(const GameState& game) {
    // A missing system, an independent one and an unknown government all come back as -1, so a
    // caller that sees 0 or more can rely on the government being found.
    const StarSystem* system = Table_AtIndex(game.scenario.systems, game.player->current_system_id);
    if (system == nullptr || Scenario_FindGovernmentByIndex(game.scenario, system->government) == nullptr) {
        return kNone;
    }
    return system->government;
}

// Whether some class id of `government` equals `value`.
bool HasClass(const Government* government, std::int16_t value) {
    // A null government has no classes, so callers may pass a failed lookup straight in.
    return government != nullptr &&
           std::find(government->class_ids.begin(), government->class_ids.end(), value) != government->class_ids.end();
}

}  // namespace

// The tests run from the broadest to the narrowest, and the first that applies settles the answer.
// Only the player and ships led from slot 0 reach the legal record.
bool Stellar_DefenceTargetsShip(const GameState& game, const Ship& ship, const Stellar& stellar,
                                std::int16_t stellar_id) {
    if (stellar.dominated) {
        return false;
    }
    const bool is_player = ship.ship_instance_id == 0;
    // A ship in hyperspace transit is not there to be shot.
    if (!is_player && ship.ai_state_code == AiCode(AiState::Arrive)) {
        return false;
    }
    const bool players_side = is_player || ship.squad_leader_ship_slot == 0;
    // With this flag the launch state alone decides. The legal record, the hostility between
    // governments and the selected stellar are not consulted.
    if ((stellar.flags2 & kStellarFlag2DefendsOnlyAfterLaunch) != 0) {
        return stellar.defence_launched && players_side;
    }
    // Other ships are measured against the stellar's own government only; the fallback to the
    // system's government below is for the player's side.
    if (!players_side) {
        return Government_AreHostile(game.scenario, stellar.government, ship.government_id);
    }

    // The player's side answers to the stellar's government, or to the system's for an independent
    // stellar, by the player's record in the current system.
    std::int16_t judge = stellar.government;
    if (judge == kNone) {
        const StarSystem* system = Table_AtIndex(game.scenario.systems, game.player->current_system_id);
        judge = system != nullptr ? system->government : kNone;
    }
    // An independent stellar in an independent or missing system has nobody to judge by, so it
    // holds its fire.
    if (judge == kNone) {
        return false;
    }
    const Government* government = Scenario_FindGovernmentByIndex(game.scenario, judge);
    if (government == nullptr) {
        return false;
    }
    const int record = LegalRecordHere(game);
    bool candidate = false;
    // With a tolerance of 50, a record of -50 sums to 0 and passes, while -51 makes the ship a
    // candidate.
    if (government->crime_tol + record < 0) {
        candidate = true;
    } else if (HasFlag(*government, kGovernmentFlagXenophobic)) {
        // A xenophobic government allows no margin: a record of -1 is enough, even though it is
        // within the tolerance tested above.
        candidate = record < 0;
    } else {
        const ShipClass* ship_class = Table_AtIndex(game.scenario.ship_classes, ship.ship_class_id);
        const std::int16_t class_government = ship_class != nullptr ? ship_class->defence_government : kNone;
        // With an acceptable record the ship's class can still give it away. Its defence
        // government is compared with the stellar's own government, not with the judge, and a
        // missing class counts as no government.
        candidate = Government_AreHostile(game.scenario, class_government, stellar.government);
    }
    // A candidate is still spared by either of two exemptions. The rank privilege is asked of the
    // stellar's own government and the scrambler of the judging one; these differ when an
    // independent stellar borrowed the system's government.
    if (!candidate || Government_RankPrivilege(game.scenario, stellar.government, 0) ||
        government->iff_scrambler_active) {
        return false;
    }
    // The stellar the player has selected (to land or hail) holds its fire.
    return stellar_id != game.selected_stellar_id;
}

// Not a pure query: the last steps write the system's inhibition mark or its cool-down. The
// refusals before them change nothing, so a call that fails early can be repeated freely.
bool System_CanCallReinforcements(GameState& game, const Ship& ship, bool force) {
    if (ship.government_id < 0) {
        return false;
    }
    const int system_index = ship.current_system_id;
    // The index must fit the system slots before it is used on the timers and counts below.
    if (system_index < 0 || static_cast<std::size_t>(system_index) >= kSystemSlots) {
        return false;
    }
    const StarSystem* system = Table_AtIndex(game.scenario.systems, system_index);
    // This field is the index of the system's fleet in the fleet table; a negative value means
    // there is no fleet to call.
    if (system == nullptr || system->index_406 < 0) {
        return false;
    }
    const auto s = static_cast<std::size_t>(system_index);
    if (game.system_reinforcement_timers[s] > 0.0f || game.system_reinforcement_counts[s] > 0) {
        return false;
    }
    // This holds even under force, which lifts only the comparison with the fleet government's
    // limit further down.
    if (ship.combat_odds <= 0.0f) {
        return false;
    }
    const FleetDef* fleet = Table_AtIndex(game.scenario.fleet_defs, system->index_406);
    if (fleet == nullptr || fleet->government < 0 ||
        !Government_AreAllied(game.scenario, fleet->government, ship.government_id)) {
        return false;
    }
    const Government* fleet_government = Scenario_FindGovernmentByIndex(game.scenario, fleet->government);
    if (fleet_government == nullptr) {
        return false;
    }
    // With a limit of 3 the odds must exceed 1.5; exactly 1.5 is refused.
    if (!force && !(ship.combat_odds > 0.5f * fleet_government->max_odds)) {
        return false;
    }

    // The player's inhibitors keep the fleet away and mark the system for the days they work.
    const Government* ship_government = Scenario_FindGovernmentByIndex(game.scenario, ship.government_id);
    // The shorter length bounds the loop because the same index reads both the player's counts and
    // the outfit table.
    const std::size_t outfit_count = std::min(game.outfit_counts.size(), game.scenario.outfits.size());
    for (std::size_t i = 0; i < outfit_count; ++i) {
        if (game.outfit_counts[i] <= 0) {
            continue;
        }
        for (const OutfitEffectPair pair : Outfit_EffectPairs(game.scenario.outfits[i])) {
            if (pair.kind != EffectCode(OutfitEffectKind::ReinforcementInhibitor)) {
                continue;
            }
            // A value other than -1 is a class id, and it is enough that either the caller's or
            // the fleet's government belongs to that class.
            if (pair.value == kNone || HasClass(ship_government, pair.value) ||
                HasClass(fleet_government, pair.value)) {
                // The mark makes later calls stop at the count test above while it stays above 0.
                // It is set only once every other condition has passed, so a call that would have
                // failed anyway leaves the system unmarked. The cool-down is not started.
                game.system_reinforcement_counts[s] = 1;
                return false;
            }
        }
    }
    // The timer blocks further calls while it is above 0, so a system whose stored value is 0 has
    // no cool-down.
    game.system_reinforcement_timers[s] = static_cast<float>(system->value_410);
    return true;
}

// The order of the tests is the rule: hostility overrides even an escort's loyalty, the rank
// privilege comes before the mission, and the legal record counts only when nothing earlier has
// decided.
bool Ship_IsFriendlyToPlayer(const GameState& game, const Ship& ship) {
    if (Ship_IsHostileToPlayer(game, ship)) {
        return false;
    }
    if (ship.squad_leader_ship_slot == 0) {
        return true;
    }
    const ScenarioTables& tables = game.scenario;
    const std::int16_t g = ship.government_id;
    const Government* government = Scenario_FindGovernmentByIndex(tables, g);
    if (government != nullptr && government->rank_no_auto_attack) {
        return true;
    }
    // A mission ship is settled inside this block and never reaches the legal record. A slot out
    // of range or no longer active gives false.
    if (ship.mission_fleet_slot != kNone) {
        const int slot = ship.mission_fleet_slot;
        if (slot < 0 || static_cast<std::size_t>(slot) >= kMissionSlotCount ||
            !game.mission_status[static_cast<std::size_t>(slot)].active) {
            return false;
        }
        const MissionSlot& mission = game.mission_slots[static_cast<std::size_t>(slot)];
        if (mission.ship_goal == kMissionGoalEscort || mission.ship_goal == kMissionGoalObserve) {
            return mission.ship_behavior == kMissionBehaviorFriendly;
        }
        return false;
    }
    if (g == kNone) {
        return true;
    }
    // Independents have already returned, so a null here means an index that names no government.
    if (government == nullptr) {
        return false;
    }

    const std::int16_t local = GovernmentHere(game);
    const int record = LegalRecordHere(game);
    // The crime tolerance of government max(k, 0); 0 outside the table.
    const auto tolerance = [&](std::int16_t k) {
        // Raising a negative index to 0 makes government 0 the yardstick when there is no
        // government to ask.
        const Government* found = Scenario_FindGovernmentByIndex(tables, std::max<std::int16_t>(k, 0));
        return found != nullptr ? static_cast<int>(found->crime_tol) : 0;
    };
    const bool scrambled = government->iff_scrambler_active;

    const bool judge_by_local = local >= 0;
    // Here a good record is weighed against the positive tolerance. With a tolerance of 50, a
    // record of 51 makes the player a friend in the xenophobe's own system but not in another
    // government's. A record of 50 or less decides nothing and falls through to the rules below.
    if (HasFlag(*government, kGovernmentFlagXenophobic)) {
        if (local == g) {
            if (tolerance(g) < record) {
                return true;
            }
        } else if (local >= 0) {
            if (tolerance(local) < record) {
                return false;
            }
        } else if (tolerance(0) < record) {
            return false;
        }
    }
    if (!judge_by_local) {
        // No system government: only a government that punishes crimes against independents minds
        // the player's record.
        if (!HasFlag(*government, kGovernmentFlagPunishesIndependentCrimes)) {
            return true;
        }
        // Here the ship's own government judges: with a tolerance of 50, a record of -50 is still
        // friendly, and -51 only under an active scrambler.
        return tolerance(g) + record >= 0 || scrambled;
    }
    // From here on the standing is measured by the local government's tolerance, not by that of
    // the ship's government.
    const bool in_good_standing = tolerance(local) + record >= 0;
    // Alliance is tested before hostility, so a pair that counts as both gets the allied answer.
    if (Government_AreAllied(tables, local, g)) {
        return in_good_standing || scrambled;
    }
    if (Government_AreHostile(tables, local, g)) {
        // An outlaw of the local government is a friend of its enemy.
        return in_good_standing ? scrambled : true;
    }
    // The two governments are neither allied nor hostile, so the record matters only to a ship
    // whose government carries this flag.
    if (!HasFlag(*government, kGovernmentFlagPunishesIndependentCrimes)) {
        return true;
    }
    return in_good_standing || scrambled;
}

}  // namespace game
