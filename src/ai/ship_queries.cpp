// Ship condition and hostility queries.
#include "ai/ship_queries.hpp"

#include <cmath>
#include <cstddef>
#include <optional>

#include "ai/ai_call_counts.hpp"
#include "ai/ai_codes.hpp"
#include "flight/targeting_queries.hpp"
#include "scenario/game_state.hpp"
#include "scenario/government_relations.hpp"
#include "scenario/held_outfits.hpp"
#include "scenario/outfit_effects.hpp"
#include "scenario/player_ship_stats.hpp"
#include "scenario/ship_abilities.hpp"
#include "scenario/table_index.hpp"

namespace game {

namespace {

// These masks belong to different words: the government masks are tested against `flags_primary`,
// the class ones against `flags` and the Flag2 ones against `flags2`. Equal values such as 0x0001
// therefore do not clash, but a mask used on the wrong word would silently test another rule.
constexpr std::uint16_t kGovernmentFlagDerelict = 0x0800;
constexpr std::int16_t kMissionGoalRescue = 5;
constexpr std::uint16_t kClassFlagLowDisableThreshold = 0x0010;
constexpr double kDisabledPercent = 33.333;
constexpr double kLowDisabledPercent = 10.0;
constexpr float kCarriedFighterFactor = 1.333f;
constexpr std::uint16_t kGovernmentFlagHostileToAll = 0x0001;
constexpr std::uint16_t kClassFlag2Wingman = 0x0001;
constexpr std::uint16_t kClassFlag2CloaksDuringJump = 0x0400;
// Each drain mask covers four bits, so a non-zero value anywhere in them counts as a drain. The
// size of the drain plays no part in the cloak test.
constexpr std::uint16_t kCloakFuelDrainBits = 0x00f0;
constexpr std::uint16_t kCloakShieldDrainBits = 0x0f00;
// A cloak scanner sees cloaked ships this close on both axes (px).
constexpr float kCloakScannerReach = 200.0f;
constexpr float kOutfitRateScale = 0.001f;

// The player is recognised by the slot number stored in the ship, not by its address, so that
// number must agree with the ship's place in `game.ships`.
bool IsPlayer(const Ship& ship) {
    return ship.ship_instance_id == 0;
}

// The result can be null, and each caller brings its own fallback: 0 for a maximum or a rate, no
// cloaking device, or the ordinary 33.333% threshold in the disabled test.
const ShipClass* ClassOf(const GameState& game, const Ship& ship) {
    return Table_AtIndex(game.scenario.ship_classes, ship.ship_class_id);
}

// The player's ship figures: the cached ones while they are current.
PlayerShipStats PlayerStats(const GameState& game) {
    // While the cache is not valid the figures are worked out again on every call and not stored,
    // because the game state is const here.
    if (!game.player_stats_valid) {
        return Player_ComputeShipStats(game);
    }
    // The copy goes field by field, so a figure added to `PlayerShipStats` must be copied here
    // too. Otherwise it would be right only while the cache is not valid.
    PlayerShipStats stats;
    stats.max_shield = game.max_shield;
    stats.max_armor = game.max_armor;
    stats.fuel_capacity = game.fuel_capacity;
    stats.capacity = game.capacity;
    stats.acceleration = game.acceleration;
    stats.top_speed = game.top_speed;
    stats.turn_rate = game.turn_rate;
    stats.shield_recharge = game.shield_recharge;
    stats.armor_recharge = game.armor_recharge;
    stats.fuel_regen = game.fuel_regen;
    stats.gun_slots = game.gun_slots;
    stats.turret_slots = game.turret_slots;
    return stats;
}

// A class value scaled as the AI sees a non-player ship: the personality's factor, and the carried
// fighter's bonus.
float NonPlayerClassValue(const GameState& game, const Ship& ship, std::int16_t class_value) {
    float value = static_cast<float>(class_value);
    // A factor of 0 or below leaves the class value as it is instead of wiping it out. The two
    // factors multiply: a class value of 100 with a factor of 1.5 on a carried fighter gives 100 x
    // 1.5 x 1.333 = 199.95.
    if (const Personality* personality = Table_AtIndex(game.scenario.personalities, ship.pers_def_slot);
        personality != nullptr && personality->factor_40 > 0.0f) {
        value *= personality->factor_40;
    }
    if (ship.ai_behavior_code == AiCode(AiBehavior::CarriedFighter)) {
        value *= kCarriedFighterFactor;
    }
    return value;
}

// Slot fields hold -1 for "no ship", so a stored slot has to pass through this range test before
// it may index the table.
const Ship* SlotAt(const GameState& game, int slot) {
    if (slot < 0 || slot >= static_cast<int>(kShipSlotCount)) {
        return nullptr;
    }
    return &game.ships[static_cast<std::size_t>(slot)];
}

// The player, or a ship whose squad leader is the player.
bool IsPlayerOrPlayersEscort(const GameState& game, int slot) {
    if (slot == 0) {
        return true;
    }
    const Ship* ship = SlotAt(game, slot);
    return ship != nullptr && ship->squad_leader_ship_slot == 0;
}

// A recharge rate of a non-player ship: the class rate plus its default outfits' of the kind.
float NonPlayerRechargeRate(const GameState& game, const Ship& ship, float class_rate, OutfitEffectKind kind) {
    const ShipClass* ship_class = ClassOf(game, ship);
    if (ship_class == nullptr) {
        return 0.0f;
    }
    // The sum is clamped before the fighter's bonus. A class rate of 0.02 with one outfit of value
    // -50 gives 0.02 - 0.05 = -0.03, which becomes 0, so outfits can stop the recharge but not
    // turn it into a loss.
    float rate =
        class_rate + ShipClass_SumDefaultOutfitEffect(game, *ship_class, EffectCode(kind), kOutfitRateScale);
    if (rate < 0.0f) {
        rate = 0.0f;
    }
    if (ship.ai_behavior_code == AiCode(AiBehavior::CarriedFighter)) {
        rate *= kCarriedFighterFactor;
    }
    return rate;
}

// The cloaking device's bit field as the cloak switch reads it: in each outfit its first device pair,
// and of several outfits the last one.
std::optional<std::uint16_t> LastCloakingDeviceValue(const GameState& game, const Ship& ship) {
    std::optional<std::uint16_t> value;
    const auto consider = [&](const Outfit& outfit) {
        if (const std::optional<std::int16_t> device = Outfit_FirstEffectValue(outfit, OutfitEffectKind::CloakingDevice)) {
            // The cast keeps the bit pattern of the signed value, so the drain masks also work on
            // a value whose top bit is set. A later outfit replaces the whole field; the bits of
            // several devices are not merged.
            value = static_cast<std::uint16_t>(*device);
        }
    };
    if (IsPlayer(ship)) {
        Player_ForEachHeldOutfit(game, [&](std::size_t, const Outfit& outfit, int) { consider(outfit); });
        return value;
    }
    const ShipClass* ship_class = ClassOf(game, ship);
    if (ship_class == nullptr) {
        return value;
    }
    // Ids and counts are parallel arrays. An entry with a count of 0 or less is listed but not
    // held, so it must not supply the device, and the order of the entries decides which device is
    // the last.
    for (std::size_t k = 0; k < ship_class->default_outfit_ids.size(); ++k) {
        if (ship_class->default_outfit_counts[k] <= 0) {
            continue;
        }
        if (const Outfit* outfit = Scenario_FindOutfit(game.scenario, ship_class->default_outfit_ids[k])) {
            consider(*outfit);
        }
    }
    return value;
}

}  // namespace

bool Ship_IsDestroyed(const Ship& ship) {
    return ship.death_countdown > 0.0f || ship.armor <= 0.0f;
}

// The first rule that applies decides, so the order matters: the government flag, the mission
// rescue, the exemption of defence ships, and only then the armour. A ship held by one of the
// first two rules is disabled even at full armour.
bool Ship_IsDisabled(const GameState& game, const Ship& ship) {
    // This test stands before the split between player and non-player ships, so the flag would
    // disable the player's ship as well.
    if (const Government* government = Scenario_FindGovernmentByIndex(game.scenario, ship.government_id);
        government != nullptr && (government->flags_primary & kGovernmentFlagDerelict) != 0) {
        return true;
    }
    if (!IsPlayer(ship)) {
        // The slot is -1 for a ship of no mission, so the range test has to come before either
        // mission array is indexed.
        const int mission = ship.mission_fleet_slot;
        if (mission >= 0 && mission < static_cast<int>(kMissionSlotCount)) {
            const MissionSlotStatus& status = game.mission_status[static_cast<std::size_t>(mission)];
            // The rescue rule lapses once the objective is complete or the ship has been boarded.
            // The ship then falls through to the armour test and can still be disabled by damage.
            if (status.active &&
                game.mission_slots[static_cast<std::size_t>(mission)].ship_goal == kMissionGoalRescue &&
                !status.objective_complete && !ship.boarded_target_latch) {
                return true;
            }
        }
        // Placed after the rescue rule, so a defence ship is exempt from the damage test but not
        // from the two rules above.
        if (ship.origin_stellar_id != -1) {
            return false;
        }
    }
    const float max_armor = Ship_GetMaxArmor(game, ship);
    // A ship without a class has a maximum of 0 and ends here. Without this return, negative
    // armour would pass the comparison below and make such a ship disabled.
    if (max_armor <= 0.0f) {
        return false;
    }
    const ShipClass* ship_class = ClassOf(game, ship);
    const bool low_threshold = ship_class != nullptr && (ship_class->flags & kClassFlagLowDisableThreshold) != 0;
    const double percent = low_threshold ? kLowDisabledPercent : kDisabledPercent;
    // Both sides are scaled by 100 to avoid a division, and the comparison is strict. With a
    // maximum of 300 the left side is 9999.9: armour 99 gives 9900 and the ship is disabled,
    // armour 100 gives 10000 and it is not.
    return static_cast<double>(max_armor) * percent > static_cast<double>(ship.armor) * 100.0;
}

// Codes outside the list, unknown ones included, count as not passive. Bombarding depends on the
// caller: `Ship_IsHostileToPlayer` passes true and so ignores a bombarding ship's aim, while
// `Ship_IsTargetedByHostile` passes false and counts it.
bool AiState_IsPassive(std::int16_t state, bool bombard_is_passive) {
    switch (static_cast<AiState>(state)) {
        case AiState::ReturnToCarrier:
        case AiState::Inspect:
        case AiState::Refuel:
        case AiState::EscortLeader:
        case AiState::FollowLeaderJump:
        case AiState::EscortPlayer:
        case AiState::Assist:
            return true;
        case AiState::BombardStellar:
            return bombard_is_passive;
        default:
            return false;
    }
}

// The tests narrow down in steps: cheap exclusions, visibility to the player, the defence ship,
// the ship's own attack, and last the scan of its followers. Each step relies on the earlier ones
// having returned.
bool Ship_IsHostileToPlayer(const GameState& game, const Ship& ship) {
    // Counted before any early return, so the figure includes calls that end at the first test.
    ++Ai_CallCounts().hostile_to_player;
    // A ship led by the player is ruled out here whatever it aims at, and a ship without a target
    // never gets as far as the defence ship or follower rules.
    if (!ship.in_use || ship.squad_leader_ship_slot == 0 || ship.primary_target_ship_slot < 0 ||
        ship.ai_state_code == AiCode(AiState::Launch) || Ship_IsDisabled(game, ship)) {
        return false;
    }
    if (!Ship_CanEngageUnderCloakRules(game, ship, *game.player)) {
        return false;
    }
    // For a defence ship having any target is enough; it need not be the player or an escort, and
    // its goal is not asked.
    if (ship.origin_stellar_id != -1) {
        return true;
    }
    // The manoeuvre timer silences only the ship's own attack. A leader that is still manoeuvring
    // goes on to the follower scan, whereas one on a passive goal is turned away before it.
    const bool quiet = ship.ai_maneuver_timer > 0.0f || AiState_IsPassive(ship.ai_state_code, true);
    if (!quiet && IsPlayerOrPlayersEscort(game, ship.primary_target_ship_slot)) {
        return true;
    }
    if (AiState_IsPassive(ship.ai_state_code, true)) {
        return false;
    }
    // A leader is hostile through a follower that attacks the player's side.
    for (std::size_t i = 1; i < kShipSlotCount; ++i) {
        // Example: ship 5 aims at ship 9, but its follower 7 aims at slot 0, so ship 5 counts as
        // hostile too. The scan looks one level down only; followers of ship 7 are not asked.
        const Ship& follower = game.ships[i];
        if (follower.in_use && follower.squad_leader_ship_slot == ship.ship_instance_id &&
            follower.ai_maneuver_timer <= 0.0f && !Ship_IsDisabled(game, follower) &&
            IsPlayerOrPlayersEscort(game, follower.primary_target_ship_slot)) {
            return true;
        }
    }
    return false;
}

// The arguments are not interchangeable: the cloak and the launch are the target's, the scanner
// and the personality the observer's. The launch test comes first, so even the all-seeing
// personality cannot engage a ship that is taking off.
bool Ship_CanEngageUnderCloakRules(const GameState& game, const Ship& target, const Ship& observer) {
    if (target.ai_state_code == AiCode(AiState::Launch)) {
        return false;
    }
    if (observer.pers_def_slot == kAllSeeingPersonality || !Ship_IsCloaked(target)) {
        return true;
    }
    // A cloaked squad leader stays visible to the squad members that can cloak with it.
    if (observer.squad_leader_ship_slot == target.ship_instance_id && Ship_HasCloakingDevice(game, observer)) {
        return true;
    }
    // The scene fills the scanner's answer in the ship's cache; 1 means it sees cloaked ships nearby.
    const bool sees_cloaked_nearby = observer.cloak_scanner_cache[0] == 1;
    // The reach is a square, not a circle: a cloaked ship 200 px away on both axes is still seen,
    // although it is about 283 px off in a straight line.
    return sees_cloaked_nearby && std::fabs(target.pos_x - observer.pos_x) <= kCloakScannerReach &&
           std::fabs(target.pos_y - observer.pos_y) <= kCloakScannerReach;
}

bool Ship::IsAttackGoal() const {
    return ai_state_code == AiCode(AiState::Attack);
}

// True for the Arrive goal alone; a ship on the Depart goal does not count as in transit here.
bool Ship::IsInHyperspaceTransit() const {
    return ai_state_code == AiCode(AiState::Arrive);
}

// The list names the goals that leave a ship free. Any other code counts as busy, so a newly added
// goal is busy unless it is entered here.
bool Ship::IsBusy() const {
    switch (static_cast<AiState>(ai_state_code)) {
        case AiState::Idle:
        case AiState::Land:
        case AiState::Depart:
        case AiState::Inspect:
        case AiState::EnterStellar:
            return false;
        default:
            return true;
    }
}

// The target slot alone proves nothing, because ships coming to assist or refuel keep their
// customer in the same field; the goal has to be Attack as well.
bool Ship::IsAttackingShip(const Ship& other) const {
    return primary_target_ship_slot == other.ship_instance_id && IsAttackGoal();
}

// Boarding counts under any steering mode, while an attack counts only once the ship is steering
// to match its target's position.
bool Ship::IsEngagingShip(const Ship& other) const {
    if (primary_target_ship_slot != other.ship_instance_id) {
        return false;
    }
    return ai_state_code == AiCode(AiState::Board) ||
           (IsAttackGoal() && ai_control_mode == AiCode(AiControlMode::MatchPosition));
}

bool Ship::IsReturningToCarrier() const {
    return ai_behavior_code == AiCode(AiBehavior::CarriedFighter) &&
           ai_state_code == AiCode(AiState::ReturnToCarrier);
}

bool Ship_IsComingToAssistPlayer(const GameState& game, const Ship& ship) {
    return ship.in_use && ship.primary_target_ship_slot == 0 && ship.ai_state_code == AiCode(AiState::Assist) &&
           !Ship_IsDisabled(game, ship);
}

bool Ship_IsComingToRefuelPlayer(const GameState& game, const Ship& ship) {
    return ship.in_use && ship.primary_target_ship_slot == 0 && ship.ai_state_code == AiCode(AiState::Refuel) &&
           !Ship_IsDisabled(game, ship);
}

// Covers two levels: a ship led by slot 7 belongs to the fleet when ship 7 is led by slot 0. A
// third level is not followed, and a leader of -1 fails the range test before the table is read.
bool Ship_IsInPlayerFleet(const GameState& game, const Ship& ship) {
    if (IsPlayer(ship) || ship.squad_leader_ship_slot == 0) {
        return true;
    }
    const int leader = ship.squad_leader_ship_slot;
    return leader >= 1 && leader < static_cast<int>(kShipSlotCount) &&
           game.ships[static_cast<std::size_t>(leader)].squad_leader_ship_slot == 0;
}

// Swapping `a` and `b` can change the answer, since the all-seeing personality and the
// hostile-to-all flag are looked up on `b` only. Callers have to pass the ship whose point of view
// is asked as `a`.
bool Ship_IsHostileToShip(const GameState& game, const Ship& a, const Ship& b) {
    if (a.ship_instance_id == b.ship_instance_id || !a.in_use || !b.in_use ||
        b.pers_def_slot == kAllSeeingPersonality || a.government_id == -1 || b.government_id == -1 ||
        a.government_id == b.government_id) {
        return false;
    }
    if (Government_AreHostile(game.scenario, a.government_id, b.government_id)) {
        return true;
    }
    const Government* b_government = Scenario_FindGovernmentByIndex(game.scenario, b.government_id);
    return b_government != nullptr && (b_government->flags_primary & kGovernmentFlagHostileToAll) != 0 &&
           !Government_AreAllied(game.scenario, a.government_id, b.government_id);
}

bool Ship_SharesEnemyWithPlayer(const GameState& game, const Ship& ship) {
    for (std::size_t i = 1; i < kShipSlotCount; ++i) {
        const Ship& other = game.ships[i];
        // The cheap government test first: the player's hostility scans the other's followers.
        if (other.in_use && static_cast<std::int16_t>(i) != ship.ship_instance_id &&
            Ship_IsHostileToShip(game, ship, other) && Ship_IsHostileToPlayer(game, other)) {
            return true;
        }
    }
    return false;
}

bool Ship_IsTargetedByHostile(const GameState& game, const Ship& ship) {
    // A disabled ship reports nobody, even while others aim at it. Relations between governments
    // play no part below, and the scan starts at slot 1, so the player's own aim does not count.
    if (!ship.in_use || Ship_IsDisabled(game, ship)) {
        return false;
    }
    for (std::size_t i = 1; i < kShipSlotCount; ++i) {
        const Ship& other = game.ships[i];
        if (other.in_use && static_cast<std::int16_t>(i) != ship.ship_instance_id &&
            other.primary_target_ship_slot == ship.ship_instance_id &&
            !AiState_IsPassive(other.ai_state_code, false)) {
            return true;
        }
    }
    return false;
}

bool Ship_IsEngagedByEnemyOf(const GameState& game, const Ship& a, const Ship& b) {
    // For the player the threat is measured by `Ship_IsHostileToPlayer`, so this branch must
    // return before the general rule, which would ask whether the player is hostile to itself.
    if (IsPlayer(a)) {
        for (std::size_t i = 1; i < kShipSlotCount; ++i) {
            const Ship& other = game.ships[i];
            if (other.in_use && static_cast<std::int16_t>(i) != b.ship_instance_id &&
                Ship_IsHostileToShip(game, b, other) && Ship_IsHostileToPlayer(game, other)) {
                return true;
            }
        }
        return false;
    }
    if (Ship_IsHostileToPlayer(game, a)) {
        return true;
    }
    // Both ships are left out by slot number, so only a third ship can give the answer; it has to
    // be an enemy of `b` and a threat to `a` at once.
    for (std::size_t i = 1; i < kShipSlotCount; ++i) {
        const Ship& other = game.ships[i];
        const auto slot = static_cast<std::int16_t>(i);
        if (other.in_use && slot != a.ship_instance_id && slot != b.ship_instance_id &&
            Ship_IsHostileToShip(game, b, other) && Ship_IsThreatToShip(game, a, other)) {
            return true;
        }
    }
    return false;
}

bool System_AnyShipThreatensPlayer(const GameState& game) {
    for (std::size_t i = 1; i < kShipSlotCount; ++i) {
        if (Ship_IsThreatToPlayer(game, game.ships[i])) {
            return true;
        }
    }
    return false;
}

bool Ship_CanActivateCloak(const GameState& game, const Ship& ship) {
    if (Ship_IsDisabled(game, ship)) {
        return false;
    }
    const std::optional<std::uint16_t> device = LastCloakingDeviceValue(game, ship);
    if (!device.has_value()) {
        return false;
    }
    // With `safe` off, an empty tank refuses every device, whatever it drains. With it on, only
    // the drains count: a device value of 0x0100 works without fuel but needs some shield left.
    if (!game.safe) {
        if (ship.fuel_points <= 0.0f) {
            return false;
        }
    } else {
        // Only a drain needs something to drain.
        if ((*device & kCloakFuelDrainBits) != 0 && ship.fuel_points <= 0.0f) {
            return false;
        }
        if ((*device & kCloakShieldDrainBits) != 0 && ship.shield <= 0.0f) {
            return false;
        }
    }
    // The jump rule binds the player only; a non-player ship that got this far may cloak during a
    // jump as well.
    if (!IsPlayer(ship) || ship.hyperspace_jump_timer <= 0.0f) {
        return true;
    }
    const ShipClass* ship_class = ClassOf(game, ship);
    return ship_class != nullptr && (ship_class->flags2 & kClassFlag2CloaksDuringJump) != 0;
}

bool Ship_TryFollowWingLeader(const GameState& game, Ship& ship) {
    const ShipClass* ship_class = ClassOf(game, ship);
    // A wing leader slot of 0 or less is refused, which covers both "none" and the player. A wing
    // leader that is also the squad leader is refused too, and the caller keeps its own steering.
    if (ship_class == nullptr || (ship_class->flags2 & kClassFlag2Wingman) == 0 || ship.origin_stellar_id != -1 ||
        ship.trail_target_slot <= 0 || ship.trail_target_slot == ship.squad_leader_ship_slot) {
        return false;
    }
    ship.ai_control_mode = AiCode(AiControlMode::WingPoint);
    return true;
}

float ShipClass_SumDefaultOutfitEffect(const GameState& game, const ShipClass& ship_class, std::int16_t effect_kind,
                                       float scale) {
    float sum = 0.0f;
    for (std::size_t k = 0; k < ship_class.default_outfit_ids.size(); ++k) {
        const int count = ship_class.default_outfit_counts[k];
        if (count <= 0) {
            continue;
        }
        const Outfit* outfit = Scenario_FindOutfit(game.scenario, ship_class.default_outfit_ids[k]);
        if (outfit == nullptr) {
            continue;
        }
        for (const OutfitEffectPair pair : Outfit_EffectPairs(*outfit)) {
            if (pair.kind == effect_kind) {
                // An outfit that lists the kind twice counts twice. Three outfits of value 20 at
                // scale 0.001 add 3 x 0.001 x 20 = 0.06.
                sum += static_cast<float>(count) * scale * static_cast<float>(pair.value);
            }
        }
    }
    return sum;
}

float Ship_GetMaxShield(const GameState& game, const Ship& ship) {
    if (IsPlayer(ship)) {
        return PlayerStats(game).max_shield;
    }
    const ShipClass* ship_class = ClassOf(game, ship);
    return ship_class != nullptr ? NonPlayerClassValue(game, ship, ship_class->max_shield) : 0.0f;
}

float Ship_GetMaxArmor(const GameState& game, const Ship& ship) {
    if (IsPlayer(ship)) {
        return PlayerStats(game).max_armor;
    }
    const ShipClass* ship_class = ClassOf(game, ship);
    return ship_class != nullptr ? NonPlayerClassValue(game, ship, ship_class->max_armor) : 0.0f;
}

float Ship_GetMaxFuel(const GameState& game, const Ship& ship) {
    if (IsPlayer(ship)) {
        return PlayerStats(game).fuel_capacity;
    }
    const ShipClass* ship_class = ClassOf(game, ship);
    return ship_class != nullptr ? static_cast<float>(ship_class->max_fuel) : 0.0f;
}

float Ship_GetShieldRechargeRate(const GameState& game, const Ship& ship) {
    if (IsPlayer(ship)) {
        return PlayerStats(game).shield_recharge;
    }
    const ShipClass* ship_class = ClassOf(game, ship);
    return ship_class != nullptr
               ? NonPlayerRechargeRate(game, ship, ship_class->shield_recharge, OutfitEffectKind::ShieldRecharge)
               : 0.0f;
}

float Ship_GetArmorRechargeRate(const GameState& game, const Ship& ship) {
    if (IsPlayer(ship)) {
        return PlayerStats(game).armor_recharge;
    }
    const ShipClass* ship_class = ClassOf(game, ship);
    return ship_class != nullptr
               ? NonPlayerRechargeRate(game, ship, ship_class->armor_recharge, OutfitEffectKind::ArmorRecharge)
               : 0.0f;
}

bool Ship_GetFuelRegenRate(const GameState& game, const Ship& ship, float& rate) {
    if (IsPlayer(ship)) {
        rate = PlayerStats(game).fuel_regen;
        return rate != 0.0f;
    }
    // Cleared before the class look-up, so `rate` holds a defined value even when the answer is
    // false.
    rate = 0.0f;
    const ShipClass* ship_class = ClassOf(game, ship);
    if (ship_class == nullptr) {
        return false;
    }
    // The class value is steps per unit of fuel.
    const int steps_per_unit = ship_class->fuel_regen;
    // `found` records that something contributes, not that the sum is above 0. A class value of 10
    // and one outfit of value -10 give 0.1 - 0.1 = 0, and the answer is still true.
    bool found = steps_per_unit > 0;
    float regen = steps_per_unit >= 1 ? 1.0f / static_cast<float>(steps_per_unit) : 0.0f;
    for (std::size_t k = 0; k < ship_class->default_outfit_ids.size(); ++k) {
        const int count = ship_class->default_outfit_counts[k];
        if (count <= 0) {
            continue;
        }
        const Outfit* outfit = Scenario_FindOutfit(game.scenario, ship_class->default_outfit_ids[k]);
        if (outfit == nullptr) {
            continue;
        }
        for (const OutfitEffectPair pair : Outfit_EffectPairs(*outfit)) {
            // The value is a divisor, so a pair of value 0 has to be skipped. Two outfits of value
            // 10 add 2 / 10 = 0.2 per step.
            if (pair.kind == EffectCode(OutfitEffectKind::FuelRegeneration) && pair.value != 0) {
                regen += static_cast<float>(count) / static_cast<float>(pair.value);
                found = true;
            }
        }
    }
    rate = regen;
    return found;
}

}  // namespace game
