// Ships boarding other ships. Strengths and marine sums are computed wide (64-bit and double) and
// clamped before they are narrowed, so outlandish data cannot overflow the boarding score.
#include "encounters/npc_boarding.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>

#include "ai/ai_codes.hpp"
#include "ai/ship_queries.hpp"
#include "encounters/boarding_rules.hpp"
#include "missions/mission_events.hpp"
#include "pilot/player_info_texts.hpp"
#include "scenario/credits.hpp"
#include "scenario/game_random.hpp"
#include "scenario/game_state.hpp"
#include "scenario/held_outfits.hpp"
#include "scenario/hud_status_line.hpp"
#include "scenario/outfit_effects.hpp"
#include "scenario/player_cargo.hpp"
#include "scenario/table_index.hpp"

namespace game {

namespace {

constexpr std::int16_t kMarines = EffectCode(OutfitEffectKind::Marines);
constexpr int kMinBoardingScore = 10;
constexpr int kMaxBoardingScore = 100;
constexpr int kTakeOverThreshold = 41;
constexpr std::uint64_t kTheftMessageSteps = 400;
constexpr std::uint16_t kMissionFailsWhenBoarded = 0x8000;
constexpr float kTakeOverArmorShare = 0.66f;
constexpr float kTakeOverManeuverWait = 150.0f;

// Positive and negative marine sums (count x value over the kind-25 effects).
struct MarineSums {
    std::int64_t positive = 0;
    std::int64_t negative = 0;

    // The two signs are kept apart because the boarding score uses them differently: positive sums
    // add to strength, negative ones shift the finished score. Three outfits of value 4 add 12 to
    // the first, two of value -5 add -10 to the second.
    void Add(const Outfit& outfit, std::int64_t count) {
        for (const OutfitEffectPair pair : Outfit_EffectPairs(outfit)) {
            if (pair.kind != kMarines) {
                continue;
            }
            if (pair.value > 0) {
                positive += count * pair.value;
            } else if (pair.value < 0) {
                negative += count * pair.value;
            }
        }
    }
};

// Counts only the outfits the class comes with, so two ships of one class have equal marines. An
// unknown class, an empty slot or an unknown outfit adds nothing.
MarineSums ClassMarines(const GameState& game, const ShipClass* ship_class) {
    MarineSums sums;
    if (ship_class == nullptr) {
        return sums;
    }
    for (std::size_t k = 0; k < ship_class->default_outfit_ids.size(); ++k) {
        const std::int16_t count = ship_class->default_outfit_counts[k];
        if (count < 1) {
            continue;
        }
        if (const Outfit* outfit = Scenario_FindOutfit(game.scenario, ship_class->default_outfit_ids[k])) {
            sums.Add(*outfit, count);
        }
    }
    return sums;
}

// The player's marines come from the outfits actually held, not from the defaults of the ship
// class.
MarineSums PlayerMarines(const GameState& game) {
    MarineSums sums;
    Player_ForEachHeldOutfit(game, [&](std::size_t, const Outfit& outfit, int count) { sums.Add(outfit, count); });
    return sums;
}

bool IsPlayerShip(const Ship& ship) {
    return ship.ship_instance_id == 0;
}

std::string Unit(int amount) {
    return amount == 1 ? Str_MessageOrDefault(1, "ton") : Str_MessageOrDefault(2, "tons");
}

void QueueTheftSound(GameState& game) {
    game.ui_sound_requests.push_back(UiSoundEvent{1, 1});
}

// Tons taken from the player's commodities, never more than the boarder's room, the player's own
// ship capacity or the tons held.
int StealCargo(GameState& game, int room) {
    const int cap = Player_ShipCargoCapacity(game);
    int held = 0;
    // A negative bin counts as empty, so it cannot hide cargo held in another bin.
    for (const std::int16_t tons : game.bins) {
        held += std::max<int>(tons, 0);
    }
    // From here on this is the number of tons that may still leave, not all that is aboard. With
    // 100 tons in the bins and a capacity of 40, at most 40 can go.
    held = std::min(held, cap);
    int stolen = 0;
    if (room < 1) {
        return 0;
    }
    // Bins are drawn at random and each is emptied as far as room allows. With room 30, a bin of
    // 20 leaves room 10, and a bin of 50 then gives 10. Drawing an empty bin only costs another
    // draw; while held is positive some bin still has cargo, so the loop ends.
    while (held > 0) {
        const int c = Random_UniformBelow(game, static_cast<int>(game.bins.size()));
        std::int16_t& bin = game.bins[static_cast<std::size_t>(c)];
        if (bin > 0) {
            int grab = std::min<int>(room, bin);
            if (stolen + grab > cap) {
                grab = std::max(cap - stolen, 0);
            }
            bin = static_cast<std::int16_t>(bin - grab);
            room -= grab;
            held -= grab;
            stolen += grab;
            if (room < 1) {
                break;
            }
            if (grab == 0) {
                break;  // the cap is reached: nothing more can leave
            }
        }
    }
    if (stolen > 0) {
        Boarding_MarkPlayerStatsStale(game);
    }
    return stolen;
}

// Expects at least one amount to be 1 or more, which the caller checks. With the fallback words,
// 12 tons and 1 credit read "12 tons of cargo and 1 credit stolen!".
std::string TheftText(int stolen, std::int32_t credits) {
    std::string text;
    if (stolen >= 1) {
        text = Text_FormatThousands(stolen) + " " + Unit(stolen) + " " + Str_MessageOrDefault(391, "of") + " " +
               Str_MessageOrDefault(373, "cargo");
        if (credits >= 1) {
            // Appended in two steps: `" " + string` here trips a false restrict warning of the optimiser.
            text += ' ';
            text += Str_MessageOrDefault(392, "and");
        }
    }
    if (credits >= 1) {
        if (!text.empty()) {
            text += " ";
        }
        text += Text_FormatThousands(credits) + (credits == 1 ? " credit" : " credits");
    }
    return text + " " + Str_MessageOrDefault(374, "stolen!");
}

void TakeOver(GameState& game, Ship& boarder, Ship& target) {
    // Reads the old leader and recovery hint, so it must stay ahead of the assignments below that
    // replace them. Only ships tied to the player get the message and sound, and only for them do
    // the pursuers let go.
    if (target.squad_leader_ship_slot == 0 || target.fleet_recovery_hint >= 0) {
        for (std::size_t slot = 1; slot < kShipSlotCount; ++slot) {
            Ship& other = game.ships[slot];
            if (other.in_use && other.primary_target_ship_slot == target.ship_instance_id) {
                other.primary_target_ship_slot = -1;
                other.ai_secondary_target_slot = -1;
                other.ai_state_code = 0;
                other.ai_control_mode = 0;
                other.grudge = 0;
            }
        }
        const std::string who =
            target.fleet_recovery_hint == 0 ? Str_MessageOrDefault(169, "Escort") : Str_MessageOrDefault(168, "Escort");
        Hud_SetStatusMessage(game, who + " " + Str_MessageOrDefault(374, "stolen!"), kTheftMessageSteps);
        QueueTheftSound(game);
    }
    const ShipClass* target_class = Table_AtIndex(game.scenario.ship_classes, target.ship_class_id);
    // The target now follows the boarder under the boarder's government, and it loses its
    // personality, so nothing tied to the old identity applies to it any more.
    target.squad_leader_ship_slot = boarder.ship_instance_id;
    target.government_id = boarder.government_id;
    target.pers_def_slot = -1;
    target.ai_behavior_code = AiCode(AiBehavior::Escort);
    target.ai_state_code = 0;
    target.fleet_recovery_hint = -1;
    target.ai_control_mode = 0;
    target.boarded_target_latch = false;
    target.ai_maneuver_timer = kTakeOverManeuverWait;
    // Sets the armour instead of reducing it, so a badly damaged ship gains: a class maximum of
    // 300 gives 198 whatever was left. Without a class, the current armour is scaled.
    target.armor = kTakeOverArmorShare * (target_class != nullptr ? static_cast<float>(target_class->max_armor) : target.armor);
    target.shield = 0.0f;
}

}  // namespace

// Works out one boarding score, then uses it twice: for the share of the player's credits and for
// the chance to take over another ship. The player loses cargo and credits but never the ship;
// other ships lose all their credits and may change sides.
void Ship_BoardTarget(GameState& state, Ship& boarder, Ship& target) {
    if (Ship_IsDestroyed(target) || !target.in_use) {
        return;
    }
    const bool player = IsPlayerShip(target);
    const ShipClass* boarder_class = Table_AtIndex(state.scenario.ship_classes, boarder.ship_class_id);
    const ShipClass* target_class = Table_AtIndex(state.scenario.ship_classes, target.ship_class_id);
    const MarineSums boarder_marines = ClassMarines(state, boarder_class);
    const MarineSums target_marines = player ? PlayerMarines(state) : ClassMarines(state, target_class);

    const std::int64_t attack = (boarder_class != nullptr ? boarder_class->strength : 0) + boarder_marines.positive;
    const std::int64_t defence = (target_class != nullptr ? target_class->strength : 0) + target_marines.positive;
    // Equal strengths give 50, and 60 against 40 gives 75. The lower limit of 1 prevents a
    // division by zero when the defender has no strength.
    const double ratio = static_cast<double>(attack) * 100.0 / (static_cast<double>(std::max<std::int64_t>(defence, 1)) * 2.0);
    double score = std::trunc(static_cast<double>(static_cast<float>(ratio)));
    // Negative sums count directly in points. Subtracting the boarder's raises the score and
    // adding the target's lowers it: 75 with -5 for the boarder becomes 80.
    score = score - static_cast<double>(boarder_marines.negative) + static_cast<double>(target_marines.negative);
    // The draw of 0 to 20 and the added 10 shift the score by -10 to +10, so 80 ends between 70
    // and 90.
    score = score - Random_UniformBelow(state, 21) + 10;
    const auto t = static_cast<int>(std::clamp(score, static_cast<double>(kMinBoardingScore),
                                               static_cast<double>(kMaxBoardingScore)));

    int stolen = 0;
    if (player) {
        stolen = StealCargo(state, boarder_class != nullptr ? boarder_class->cargo_space : 0);
    }

    std::int32_t taken = 0;
    if (player) {
        // The score is a percentage of 29 percent of the credits: at 50 with 10,000 credits 1,450
        // are taken, and at 100 the loss is 29 percent. A negative balance counts as zero, so
        // nothing is taken.
        const double share = t * 29 * 0.01 * std::max<std::int32_t>(state.player->credits, 0) * 0.01;
        taken = static_cast<std::int32_t>(std::trunc(static_cast<float>(share)));
        boarder.credits = Credits_Add(boarder.credits, taken);
        target.credits = Credits_Add(target.credits, -static_cast<std::int64_t>(taken));
    } else {
        // These credits are not passed on to the boarder; only a theft from the player pays it.
        target.credits = 0;
    }

    // The player's figures go stale even if nothing was stolen. For other ships both amounts are
    // still zero, so this block shows them no message.
    if (player || (target.squad_leader_ship_slot == -1 && target.mission_fleet_slot == -1 && target.fleet_recovery_hint >= 1)) {
        Boarding_MarkPlayerStatsStale(state);
        if (stolen > 0 || taken > 0) {
            Hud_SetStatusMessage(state, TheftText(stolen, taken), kTheftMessageSteps);
            QueueTheftSound(state);
        }
    }

    // Being boarded is enough to fail these missions, whatever was stolen. Slots that have already
    // failed are skipped so they do not fail twice.
    if (player) {
        for (std::size_t slot = 0; slot < kMissionSlotCount; ++slot) {
            const MissionSlotStatus& status = state.mission_status[slot];
            if (status.active && !status.failed && (state.mission_slots[slot].flags_primary & kMissionFailsWhenBoarded) != 0) {
                Mission_Fail(state, static_cast<std::int16_t>(slot), {});
            }
        }
        return;
    }

    // Mission ships are never taken over, and a score below 41 has no chance at all.
    if (target.mission_fleet_slot != -1 || t < kTakeOverThreshold) {
        return;
    }
    // The roll is 0 to 100 and must not exceed half the score. A score of 80 succeeds on 0 to 40,
    // 41 cases of 101; even the top score of 100 succeeds only about half the time.
    if (Random_UniformBelow(state, 101) > t * 0.5) {
        return;
    }
    TakeOver(state, boarder, target);
}

}  // namespace game
