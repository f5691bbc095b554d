// Slot allocation, freeing, and the single-ship spawns.
#include "ai/ship_slots.hpp"

#include <cmath>
#include <cstddef>
#include <utility>

#include <fmt/format.h>

#include "ai/ai_codes.hpp"
#include "ai/ai_goals.hpp"
#include "ai/spawn_support.hpp"
#include "ai/ship_queries.hpp"
#include "core/log.hpp"
#include "flight/targeting_queries.hpp"
#include "flight/weapon_banks.hpp"
#include "scenario/game_random.hpp"
#include "scenario/game_state.hpp"
#include "scenario/ship_abilities.hpp"
#include "scenario/table_index.hpp"

namespace game {

namespace {

// Slot 0 is the player's, so non-player ships live in slots 1 to 63. This limit has to stay one
// below the size of the ship table.
constexpr std::int16_t kLastNpcSlot = 63;
// Slots kept free at the top of the table: with 8 held back, mission ships and escorts are placed
// in slots 1 to 55 only.
constexpr std::int16_t kSpawnReserve = 8;
constexpr std::int16_t kFreshEngineGlowSteps = 32;
constexpr std::uint16_t kEscortRenderCadence = 2;
// Behaviours above this one are the player's carried fighters and escorts.
constexpr std::int16_t kLastFreeBehavior = 4;
constexpr std::int32_t kSpawnSpread = 1499;  // a random position is U[0..1499] - 750 per axis
constexpr float kSpawnSpreadHalf = 750.0f;
constexpr float kPlatformDistance = 100.0f;  // a stationary warship's distance from its stellar
constexpr std::int32_t kStarterCredits = 10000;
constexpr int kEscortOffsetBase = 50;
constexpr int kEscortOffsetSpan = 49;
constexpr std::int16_t kDudeEntryLimit = 512;  // system entries naming a dude index below this count
constexpr std::int16_t kFirstStellarId = 128;
constexpr float kArrivalJitterBase = 256.0f;
constexpr int kArrivalJitterShift = 23;  // the top 9 bits of a draw: 0..511
constexpr float kArrivalJumpTimer = -999.0f;
constexpr std::uint16_t kMissionFixedClassFlag = 0x0800;

template <typename... Args>
void LogDebug(fmt::format_string<Args...> format, Args&&... args) {
    // The text is formatted before `Log_Write` sees the level, so a debug line costs its
    // formatting even when it is not written.
    Log_Write(kLogDebug, fmt::format(format, std::forward<Args>(args)...));
}

// A ship of the player's own group that a change of system leaves where it is.
bool IsKeptEscort(const GameState& game, const Ship& ship) {
    // The player as leader is not enough: defence ships, mission ships and disabled ships are left
    // behind with the rest.
    return ship.ai_behavior_code > kLastFreeBehavior && ship.squad_leader_ship_slot == 0 &&
           ship.origin_stellar_id == -1 && ship.mission_fleet_slot == -1 && !Ship_IsDisabled(game, ship);
}

float RandomPosition(GameState& game) {
    // The draw is a whole number, so each coordinate runs from -750 to 749 around the system's
    // origin.
    return static_cast<float>(Random_UniformInRange(game, 0, kSpawnSpread)) - kSpawnSpreadHalf;
}

// The class's frame and frame-timer draws of a new ship; a count of 1 gives 0 without a draw.
void DrawAnimationStart(GameState& game, Ship& ship, const ShipClass& ship_class) {
    // A count of 0 or less must not reach the draw, because there is no number below it to pick;
    // the field then keeps its earlier value.
    if (ship_class.animation_sets > 0) {
        ship.animation_frame = static_cast<std::int16_t>(Random_UniformBelow(game, ship_class.animation_sets));
    }
    if (ship_class.alt_sprite_sets > 0) {
        ship.animation_timer = static_cast<float>(Random_UniformBelow(game, ship_class.alt_sprite_sets));
    }
}

// The weighted choice of the dude and system tables: the first counted entry whose running sum
// reaches r + 1 for r = U[0..total - 1].
template <std::size_t N, typename Counts>
std::int16_t PickWeighted(const std::array<std::int16_t, N>& weights, Counts counts, std::mt19937& engine) {
    // Worked example with weights 10, 30 and 60: the total is 100, a roll of 9 stops at entry 0
    // (10 >= 10), a roll of 10 at entry 1 (40 >= 11) and a roll of 40 at entry 2 (100 >= 41).
    std::int32_t total = 0;
    for (std::size_t i = 0; i < N; ++i) {
        if (counts(i)) {
            total += weights[i];
        }
    }
    // Without any counted weight there is no range to draw from, so this returns before the
    // generator is touched.
    if (total <= 0) {
        return -1;
    }
    const std::int32_t roll = Random_UniformInRange(engine, 0, total - 1);
    std::int32_t running = 0;
    for (std::size_t i = 0; i < N; ++i) {
        // The same entries have to be skipped as in the first pass. If `counts` answered
        // differently here, the running sum would no longer fit the range of the roll.
        if (!counts(i)) {
            continue;
        }
        running += weights[i];
        if (running >= roll + 1) {
            return static_cast<std::int16_t>(i);
        }
    }
    // Not reached while both passes agree, because the last running sum equals the total, which is
    // at least roll + 1.
    return -1;
}

// The dude's own behaviour wins when it is above 0; otherwise the class default applies, and 0
// when there is no class either. The ship's class has to be chosen before this is asked.
std::int16_t BehaviorOf(const DudeDef& dude, const ShipClass* ship_class) {
    if (dude.value_0 > 0) {
        return dude.value_0;
    }
    return ship_class != nullptr ? ship_class->default_ai_behavior : std::int16_t{0};
}

// Only the flag is cleared. The other fields keep their values until the slot is handed out again,
// when the spawns overwrite the whole record.
void Release(Ship& ship) {
    ship.in_use = false;
}

}  // namespace

float Npc_ArrivalRadius() {
    // The sum is kept in single precision term by term, so the radius is the one the arrival uses.
    float radius = 1000.0f;
    // The loop adds 44 terms, from 50 down to about 0.12, which brings the radius to roughly
    // 2102.6. A closed formula could round differently in the last digits.
    for (float term = 50.0f; term > 0.0f; term -= 1.16f) {
        radius += term;
    }
    return radius;
}

// Takes the lowest free slot and marks it in use at once. A caller that then cannot finish its
// ship has to release the slot, or it stays occupied by an empty ship.
std::int16_t Npc_AllocateSlot(GameState& game, std::int16_t system, std::int16_t reserve) {
    // Holding back 63 or more would leave no slot at all. Below that the last usable slot is 63
    // minus the reserve, for example 55 for a reserve of 8.
    if (reserve >= kLastNpcSlot) {
        return -1;
    }
    // A negative reserve keeps nothing back; it never opens a slot past the table.
    const int last = reserve > 0 ? kLastNpcSlot - reserve : kLastNpcSlot;
    for (int slot = 1; slot <= last; ++slot) {
        Ship& ship = game.ships[static_cast<std::size_t>(slot)];
        if (ship.in_use) {
            continue;
        }
        // The whole record is replaced, so nothing of the slot's former ship survives. Fields not
        // set below hold the defaults of `Ship`.
        ship = Ship{};
        ship.in_use = true;
        ship.ai_behavior_code = AiCode(AiBehavior::Trader);
        ship.ai_state_code = AiCode(AiState::Idle);
        ship.current_system_id = system;
        ship.ship_instance_id = static_cast<std::int16_t>(slot);
        ship.government_id = -1;
        ship.dude_index = -1;
        ship.ship_class_id = 0;
        ship.vel_x = 0.0f;
        ship.vel_y = 0.0f;
        ship.speed = 0.0f;
        ship.nav_mode = -1;
        ship.primary_target_ship_slot = -1;
        ship.ai_secondary_target_slot = -1;
        ship.squad_leader_ship_slot = -1;
        ship.ai_control_mode = AiCode(AiControlMode::None);
        ship.mission_fleet_slot = -1;
        ship.grudge = 0;
        ship.death_countdown = 0.0f;
        ship.combat_odds = -1.0f;
        ship.escort_command_code = -1;
        ship.set_step_direction = 0;
        ship.engine_glow_steps = kFreshEngineGlowSteps;

        // The slot's provisional class is class index 0.
        const ShipClass* provisional = Table_AtIndex(game.scenario.ship_classes, 0);
        if (provisional != nullptr) {
            ship.escape_pods_left = provisional->value_76;
            // The index of the last animation set: 4 sets give 3, and a class without sets gives
            // -1, the same value as without a class.
            ship.set_index = static_cast<std::int16_t>(provisional->animation_sets - 1);
        } else {
            ship.escape_pods_left = 0;
            ship.set_index = -1;
        }
        // The draws follow a fixed order: skill, render cadence, animation, then x and y. All of
        // them advance `game.random`, so moving or adding one changes every later result from the
        // same generator state.
        ship.variation_factor = Ship_RollSkillFactor(game, provisional);
        ship.mission_ship_slot = -1;
        ship.credits = 0;
        ship.origin_stellar_id = -1;
        if (provisional != nullptr) {
            ship.random_ai_render_cadence = Spawn_RollRenderCadence(game);
            DrawAnimationStart(game, ship, *provisional);
        }
        // A default place only; callers that know where the ship belongs overwrite it. Shield and
        // armour are not set in this function, so the spawns take them from the final class.
        ship.pos_x = RandomPosition(game);
        ship.pos_y = RandomPosition(game);
        return static_cast<std::int16_t>(slot);
    }
    return -1;
}

// The class value is a spread in percent: with `value_96` at 10 the roll is 0 to 20 and the factor
// 0.90 to 1.10. A missing class or a spread of 0 or less gives exactly 1 and uses no draw.
float Ship_RollSkillFactor(GameState& game, const ShipClass* ship_class) {
    if (ship_class == nullptr || ship_class->value_96 <= 0) {
        return 1.0f;
    }
    const std::int32_t variation = ship_class->value_96;
    const std::int32_t roll = Random_UniformInRange(game, 0, 2 * variation);
    return static_cast<float>(roll - variation + 100) * 0.01f;
}

// Empties slots 1 to 63 and returns each ship to the count it was taken from. Unless
// `include_escorts` is set, the escorts that qualify under `IsKeptEscort` stay untouched.
void Npc_ClearSlots(GameState& game, bool include_escorts) {
    for (std::size_t slot = 1; slot <= static_cast<std::size_t>(kLastNpcSlot); ++slot) {
        Ship& ship = game.ships[slot];
        if (!include_escorts && IsKeptEscort(game, ship)) {
            continue;
        }
        // Remembered because the flag is cleared below, before the last step asks whether a ship
        // was here.
        const bool was_in_use = ship.in_use;
        if (was_in_use) {
            // The ship goes back to the pool it came from.
            const std::int16_t aux = ship.mission_ship_slot;
            // A ship drawn from a mission's auxiliary pool goes back there only. When that mission
            // is no longer active the ship is simply dropped, and its stellar is not credited
            // instead.
            if (aux != -1) {
                if (aux >= 0 && static_cast<std::size_t>(aux) < kMissionSlotCount &&
                    game.mission_status[static_cast<std::size_t>(aux)].active) {
                    MissionSlot& mission = game.mission_slots[static_cast<std::size_t>(aux)];
                    // The cap keeps a pool from growing beyond its original size, should its count
                    // already be full.
                    if (mission.aux_ships_remaining < mission.aux_ship_count) {
                        ++mission.aux_ships_remaining;
                    }
                }
            } else if (ship.origin_stellar_id >= kFirstStellarId) {
                if (Stellar* stellar = Scenario_FindStellar(game.scenario, ship.origin_stellar_id)) {
                    // Same cap for the stellar's defence ships: with 6 listed and 4 left, two
                    // returning ships bring it to 6 and a third adds nothing.
                    if (stellar->defence_count < stellar->defence_count_listed) {
                        ++stellar->defence_count;
                    }
                }
            }
        }
        ship.in_use = false;
        // The links are reset even in slots that were already free. `Ship_IsInPlayerFleet` reads a
        // leader's squad link without asking whether the slot is in use, so a stale 0 would make
        // an empty slot pass for the player's escort.
        ship.mission_fleet_slot = -1;
        ship.squad_leader_ship_slot = -1;
        ship.origin_stellar_id = -1;
        ship.velocity_match_target_ship_slot = -1;
        ship.mission_ship_slot = -1;
        ship.current_system_id = -1;
        ship.hired_escort = false;
        // A kept escort must not go on chasing a slot that the next system's spawns reuse.
        if (was_in_use) {
            Ship_ForgetAsTarget(game, static_cast<int>(slot));
        }
    }
}

// Returns the position in the dude's list, not a class index; callers look the class up through
// `ship_classes`. Entries whose class is missing or, unless allowed, not flagged as available add
// no weight, and -1 means none was left.
std::int16_t Dude_PickShipClassIndex(const DudeDef& dude, const ScenarioTables& tables, bool allow_unavailable,
                                     std::mt19937& engine) {
    return PickWeighted(
        dude.probabilities,
        [&](std::size_t i) {
            const ShipClass* ship_class = Table_AtIndex(tables.ship_classes, dude.ship_classes[i]);
            return ship_class != nullptr && (allow_unavailable || ship_class->runtime_flag);
        },
        engine);
}

// Returns the position in the system's list. Entries naming a negative index or one of 512 and
// above are left out of the total, so the remaining weights share the whole range.
std::int16_t System_PickDudeEntry(const StarSystem& system, std::mt19937& engine) {
    return PickWeighted(
        system.dude_probabilities,
        [&](std::size_t i) { return system.dude_indexes[i] >= 0 && system.dude_indexes[i] < kDudeEntryLimit; }, engine);
}

// Reserves the slot first and draws the class afterwards, so a failed choice has to give the slot
// back. Position and the remaining fields stay as `Npc_AllocateSlot` set them.
std::int16_t Npc_SpawnDudeShip(GameState& game, std::int16_t dude, std::int16_t system, std::int16_t reserve,
                               bool allow_unavailable) {
    const std::int16_t slot = Npc_AllocateSlot(game, system, reserve);
    if (slot < 0) {
        return -1;
    }
    Ship& ship = game.ships[static_cast<std::size_t>(slot)];
    const DudeDef* record = Spawn_FindDude(game.scenario, dude);
    // A missing dude also yields -1, so the single test below covers both failures and `record` is
    // known to exist after it.
    const std::int16_t entry =
        record != nullptr ? Dude_PickShipClassIndex(*record, game.scenario, allow_unavailable, game.random) : -1;
    if (entry < 0) {
        Release(ship);
        return -1;
    }
    ship.dude_index = dude;
    ship.ship_class_id = record->ship_classes[static_cast<std::size_t>(entry)];
    ship.government_id = record->government;
    const ShipClass* ship_class = Table_AtIndex(game.scenario.ship_classes, ship.ship_class_id);
    ship.ai_behavior_code = BehaviorOf(*record, ship_class);
    ship.ResetAiState();
    // With an unknown class, shield and armour keep the defaults of the fresh record.
    if (ship_class != nullptr) {
        ship.shield = ship_class->max_shield;
        ship.armor = ship_class->max_armor;
    }
    return slot;
}

// Builds the ship itself instead of calling `Npc_AllocateSlot`: the slot is not touched until both
// dude and class are known, so a failed attempt has nothing to release.
std::int16_t Npc_SpawnRandomDudeShip(GameState& game, std::int16_t system, std::int16_t reserve) {
    const StarSystem* system_record = Table_AtIndex(game.scenario.systems, system);
    if (system_record == nullptr || reserve >= kLastNpcSlot) {
        return -1;
    }
    const int last = reserve > 0 ? kLastNpcSlot - reserve : kLastNpcSlot;
    for (int slot = 1; slot <= last; ++slot) {
        if (game.ships[static_cast<std::size_t>(slot)].in_use) {
            continue;
        }
        const std::int16_t entry = System_PickDudeEntry(*system_record, game.random);
        const std::int16_t dude = entry >= 0 ? system_record->dude_indexes[static_cast<std::size_t>(entry)] : -1;
        const DudeDef* record = Spawn_FindDude(game.scenario, dude);
        // A draw that leads to no dude moves on to the next free slot and draws again. The number
        // of free slots thus limits the attempts, and a lower slot can stay empty while a higher
        // one is filled.
        if (record == nullptr) {
            continue;
        }
        const std::int16_t class_entry = Dude_PickShipClassIndex(*record, game.scenario, false, game.random);
        // Unlike a missing dude, a dude without any available class ends the whole attempt; no
        // further slot is tried.
        if (class_entry < 0) {
            return -1;
        }

        Ship& ship = game.ships[static_cast<std::size_t>(slot)];
        // From here on the ship is certain to be made, so the old record may be overwritten.
        ship = Ship{};
        ship.in_use = true;
        ship.current_system_id = system;
        ship.ship_instance_id = static_cast<std::int16_t>(slot);
        ship.dude_index = dude;
        ship.ship_class_id = record->ship_classes[static_cast<std::size_t>(class_entry)];
        ship.government_id = record->government;
        const ShipClass* ship_class = Table_AtIndex(game.scenario.ship_classes, ship.ship_class_id);
        ship.ai_behavior_code = BehaviorOf(*record, ship_class);

        // A stationary warship (a platform) stands beside the system's first stellar.
        const std::int16_t first_stellar = system_record->stellars[0];
        if (ship.ai_behavior_code == AiCode(AiBehavior::Warship) && first_stellar >= kFirstStellarId &&
            ship_class != nullptr && ship_class->speed == 0.0f) {
            if (const Stellar* stellar = Scenario_FindStellar(game.scenario, first_stellar)) {
                const float angle = Spawn_RandomAngle(game);
                // Angle 0 points towards smaller y: it puts the platform at the stellar's x and
                // 100 above its y, and a quarter turn puts it 100 towards larger x.
                ship.pos_x = static_cast<float>(stellar->x) + std::sin(angle) * kPlatformDistance;
                ship.pos_y = static_cast<float>(stellar->y) - std::cos(angle) * kPlatformDistance;
            }
        } else {
            ship.pos_x = RandomPosition(game);
            ship.pos_y = RandomPosition(game);
        }
        ship.vel_x = 0.0f;
        ship.vel_y = 0.0f;
        ship.speed = 0.0f;
        // The heading is drawn separately, so a platform's facing has nothing to do with the side
        // of the stellar it stands on.
        ship.heading = Spawn_RandomAngle(game);

        ship.nav_mode = -1;
        ship.primary_target_ship_slot = -1;
        ship.ai_secondary_target_slot = -1;
        ship.squad_leader_ship_slot = -1;
        ship.jump_destination_stellar_id = -2;
        ship.ai_state_code = AiCode(AiState::Idle);
        ship.ai_control_mode = AiCode(AiControlMode::None);
        ship.pers_def_slot = -1;
        ship.mission_fleet_slot = -1;
        ship.mission_ship_slot = -1;
        ship.grudge = 0;
        ship.death_countdown = 0.0f;
        ship.set_step_direction = 0;
        ship.hired_escort = false;
        ship.escort_command_code = -1;
        ship.combat_odds = -1.0f;
        ship.engine_glow_steps = kFreshEngineGlowSteps;
        ship.credits = kStarterCredits;
        ship.origin_stellar_id = -1;
        if (ship_class != nullptr) {
            // These values follow from the class chosen above. Without a class the skill factor,
            // shield, armour and fuel keep the defaults of the fresh record.
            ship.escape_pods_left = ship_class->value_76;
            ship.set_index = static_cast<std::int16_t>(ship_class->animation_sets - 1);
            ship.variation_factor = Ship_RollSkillFactor(game, ship_class);
            ship.shield = ship_class->max_shield;
            ship.armor = ship_class->max_armor;
            ship.fuel_points = ship_class->max_fuel;
        } else {
            ship.escape_pods_left = 0;
            ship.set_index = -1;
        }

        ship.random_ai_render_cadence = Spawn_RollRenderCadence(game);
        // This and the following calls take the finished ship, so class, government and behaviour
        // have to be set before them.
        ship.hostile_to_player = Ship_RollHostileToPlayer(game, ship);
        ship.cargo_pickup_ready = Ship_HasScoopOutfit(game, ship);
        Ship_AssignGovernmentVariant(game, ship);
        if (Spawn_IsDerelictGovernment(game.scenario, ship.government_id)) {
            // Replaces the 32 steps given above, so a derelict appears without engine glow.
            ship.engine_glow_steps = 0;
        }
        if (ship_class != nullptr) {
            DrawAnimationStart(game, ship, *ship_class);
        }
        Ship_ArmFromClassDefaults(game, ship);
        LogDebug("spawned random dude ship: slot {} class {} govt {} ai {}", slot, ship.ship_class_id,
                 ship.government_id, ship.ai_behavior_code);
        return static_cast<std::int16_t>(slot);
    }
    // Reached when no slot was free, or when none of the draws led to a dude.
    return -1;
}

// Allocates first and checks afterwards, so each failure below releases the slot before it returns
// -1. The mission is only linked to the ship once dude and class entry are settled.
std::int16_t Npc_SpawnMissionShip(GameState& game, std::int16_t dude, std::int16_t class_override, std::int16_t system,
                                  std::int16_t mission_slot) {
    const std::int16_t slot = Npc_AllocateSlot(game, system, kSpawnReserve);
    if (slot < 0) {
        return -1;
    }
    Ship& ship = game.ships[static_cast<std::size_t>(slot)];
    // The number indexes the mission table further down, so it has to be checked before that; -1
    // is refused here as well.
    if (mission_slot < 0 || static_cast<std::size_t>(mission_slot) >= kMissionSlotCount) {
        Log_Warn("mission ship spawn with out-of-range fleet slot {}", mission_slot);
        Release(ship);
        return -1;
    }
    const DudeDef* record = Spawn_FindDude(game.scenario, dude);
    if (record == nullptr) {
        Release(ship);
        return -1;
    }
    MissionSlot& mission = game.mission_slots[static_cast<std::size_t>(mission_slot)];
    // The override applies only to a mission of exactly one ship whose flag asks for a fixed
    // class.
    if (class_override != -1 && (mission.flags_primary & kMissionFixedClassFlag) != 0 && mission.ship_count == 1) {
        for (std::size_t i = 0; i < record->ship_classes.size(); ++i) {
            // Translates a class index into a position in the dude's list: with classes 12, 40, 7
            // and an override of 40 the choice becomes 1. It is stored in the mission, so later
            // spawns use it too. Without a match the earlier choice stands.
            if (record->ship_classes[i] == class_override) {
                mission.ship_class_choice = static_cast<std::int16_t>(i);
                break;
            }
        }
    }
    std::int16_t entry = mission.ship_class_choice;
    // -1 means the mission has no fixed choice. The first draw accepts available classes only; if
    // that finds nothing, the second accepts any class that is defined, so a mission need not fail
    // over availability.
    if (entry == -1) {
        entry = Dude_PickShipClassIndex(*record, game.scenario, false, game.random);
        if (entry == -1) {
            entry = Dude_PickShipClassIndex(*record, game.scenario, true, game.random);
        }
    }
    // The entry may come straight from the mission instead of a draw, so its upper end is tested
    // as well before it indexes the list.
    if (entry < 0 || static_cast<std::size_t>(entry) >= record->ship_classes.size()) {
        Release(ship);
        return -1;
    }

    ship.mission_fleet_slot = mission_slot;
    ship.dude_index = dude;
    ship.ship_class_id = record->ship_classes[static_cast<std::size_t>(entry)];
    ship.government_id = record->government;
    ship.boarded_target_latch = false;
    ship.fleet_recovery_hint = -1;
    ship.cloak_level = 0.0f;
    ship.cloak_transition = 0;
    ship.ai_maneuver_timer = 0.0f;
    const ShipClass* ship_class = Table_AtIndex(game.scenario.ship_classes, ship.ship_class_id);
    ship.ai_behavior_code = BehaviorOf(*record, ship_class);
    ship.ResetAiState();
    if (ship_class != nullptr) {
        // `Npc_AllocateSlot` worked with class 0, so the pods, animation set and skill factor have
        // to be replaced by those of the real class.
        ship.shield = ship_class->max_shield;
        ship.armor = ship_class->max_armor;
        ship.escape_pods_left = ship_class->value_76;
        ship.set_index = static_cast<std::int16_t>(ship_class->animation_sets - 1);
        ship.variation_factor = Ship_RollSkillFactor(game, ship_class);
        DrawAnimationStart(game, ship, *ship_class);
    } else {
        ship.escape_pods_left = -1;
        ship.set_index = -1;
        ship.variation_factor = 1.0f;
    }
    // Comes after `ResetAiState` and the choice of government and class, so the attack starts from
    // a finished ship and is not reset again.
    if (mission.ship_behavior == 0) {
        Ship_BeginAttackOnPlayer(game, ship);
    }
    return slot;
}

std::int16_t Npc_SpawnPlayerEscort(GameState& game, std::int16_t ship_class, std::int16_t stellar_id) {
    // Only a negative index is refused. An index beyond the table still makes a ship, with shield
    // and armour at 0.
    if (ship_class < 0) {
        return -1;
    }
    const std::int16_t slot = Npc_AllocateSlot(game, game.player->current_system_id, kSpawnReserve);
    if (slot < 0) {
        return -1;
    }
    Ship& ship = game.ships[static_cast<std::size_t>(slot)];
    ship.ship_class_id = ship_class;
    ship.ai_behavior_code = AiCode(AiBehavior::Escort);
    // Slot 0 as leader is what makes this the player's ship: `Ship_IsInPlayerFleet` accepts it,
    // and `Ship_IsHostileToPlayer` rules it out from the start.
    ship.squad_leader_ship_slot = 0;
    ship.government_id = -1;
    // Replaces the cadence rolled by `Npc_AllocateSlot`, so escorts bought this way share one
    // fixed value.
    ship.random_ai_render_cadence = kEscortRenderCadence;
    const ShipClass* record = Table_AtIndex(game.scenario.ship_classes, ship_class);
    ship.shield = record != nullptr ? record->max_shield : 0.0f;
    ship.armor = record != nullptr ? record->max_armor : 0.0f;
    ship.dude_index = -1;
    ship.hostile_to_player = Ship_RollHostileToPlayer(game, ship);
    ship.cargo_pickup_ready = Ship_HasScoopOutfit(game, ship);
    ship.selection_fields = {-1, -1, -1, -1};
    ship.hired_escort = true;
    ship.mission_fleet_slot = -1;
    ship.mission_ship_slot = -1;
    ship.escort_command_code = -1;

    // -1 places the escort beside the player, any other id at the centre of that stellar. If the
    // id is not found, the random position from the allocation remains.
    if (stellar_id == -1) {
        const float distance =
            static_cast<float>(kEscortOffsetBase + Random_UniformInRange(game, 0, kEscortOffsetSpan));
        const float angle = Spawn_RandomAngle(game);
        ship.pos_x = game.player->pos_x + std::sin(angle) * distance;
        ship.pos_y = game.player->pos_y - std::cos(angle) * distance;
        ship.heading = game.player->heading;
    } else if (const Stellar* stellar = Scenario_FindStellar(game.scenario, stellar_id)) {
        ship.pos_x = stellar->x;
        ship.pos_y = stellar->y;
    }

    Ship_ArmFromClassDefaults(game, ship);
    // The reset has to come before the escort goal, otherwise it would undo the goal just given.
    ship.ResetAiState();
    Ship_SetEscortGoal(game, ship);
    return slot;
}

// Puts an existing mission ship on a ring around the system's origin, turns it inward and starts
// its arrival. `direction` is the bearing from the origin, with 0 towards smaller y.
void Npc_ArmMissionArrival(GameState& game, Ship& ship, float direction) {
    // Worked out on the first call and kept, since the result does not depend on the game.
    static const float radius = Npc_ArrivalRadius();
    // Each jitter is the top nine bits of one raw draw, without rejection.
    const auto jitter_x = static_cast<float>(static_cast<std::uint32_t>(game.random()) >> kArrivalJitterShift);
    // Shifting a 32-bit draw by 23 leaves 0 to 511, so the jitter runs from -256 to 255; a raw
    // draw of 0x80000000 gives 256 and thus no jitter. The x draw is used up before the y draw,
    // and that order has to stay.
    ship.pos_x = jitter_x - kArrivalJitterBase + std::sin(direction) * radius;
    const auto jitter_y = static_cast<float>(static_cast<std::uint32_t>(game.random()) >> kArrivalJitterShift);
    ship.pos_y = jitter_y - kArrivalJitterBase - std::cos(direction) * radius;
    // Aims at the origin from the jittered position, so it must follow both coordinates. A ship at
    // (2000, 0) gets atan2(-2000, 0), a quarter turn to the left, which points back to the centre.
    ship.heading = std::atan2(-ship.pos_x, ship.pos_y);
    ship.jump_destination_stellar_id = -2;
    ship.jump_origin_system_id = -2;
    ship.speed = 0.0f;
    // Set after the heading is final and the speed cleared; clearing the speed later would disturb
    // the arrival motion.
    Spawn_SetArrivalVelocity(ship);
    ship.hyperspace_jump_timer = kArrivalJumpTimer;
    ship.jump_run_start_tick = static_cast<std::int32_t>(game.tick_60hz);
    // The counter is zeroed before the monitor is switched on, so ticks from an earlier arrival do
    // not carry over.
    ship.arrival_monitor_ticks = 0.0f;
    ship.arrival_monitor_active = true;
    Log_Info(
        "NPC mission arrival monitor armed: slot={} class={} behavior={} state={} control={} speed={:.2f} "
        "jump_timer={:.2f}",
        ship.ship_instance_id, ship.ship_class_id, ship.ai_behavior_code, ship.ai_state_code, ship.ai_control_mode,
        std::hypot(ship.vel_x, ship.vel_y), ship.hyperspace_jump_timer);
}

}  // namespace game
