// The player's escape pod, its flight and the rescue.
#include "flight/escape_pod.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ai/fleet_spawns.hpp"
#include "ai/ship_slots.hpp"
#include "core/log.hpp"
#include "core/mission_trace.hpp"
#include "flight/hyperspace_jump.hpp"
#include "flight/ship_dynamics.hpp"
#include "flight/system_knowledge.hpp"
#include "flight/targeting_queries.hpp"
#include "flight/weapon_banks.hpp"
#include "missions/mission_events.hpp"
#include "missions/mission_progress.hpp"
#include "pilot/pilot_files.hpp"
#include "scenario/calendar.hpp"
#include "scenario/control_script.hpp"
#include "scenario/game_random.hpp"
#include "scenario/game_state.hpp"
#include "scenario/hud_status_line.hpp"
#include "scenario/outfit_effects.hpp"
#include "scenario/player_outfits.hpp"
#include "scenario/player_ship_stats.hpp"
#include "scenario/table_index.hpp"

namespace game {

namespace {

// Because the two limits are joined with "or", the larger one decides. A class delay of 100 ejects
// at a countdown of 50, while a delay of 40 has a half of 20 and so ejects already at 30.
constexpr float kAutoEjectLatest = 30.0f;
constexpr float kRespawnX = 50.0f;
constexpr float kRespawnY = 50.0f;
constexpr float kDeathCountdownRespawned = -999.0f;
constexpr std::int16_t kNoFlightHints = 32767;
constexpr int kFighterShareBase = 50;
constexpr int kFighterShareSpread = 30;
constexpr std::uint16_t kFighterTextEntry = 52;
constexpr std::uint8_t kEventGrey = 224;
constexpr std::uint64_t kFighterTextSteps = 250;
constexpr std::int16_t kFirstOutfitId = 128;
constexpr std::int16_t kLastOutfitId = 639;
// The base plus a draw of 0..29 gives a rescue that takes 15 to 44 days.
constexpr int kRescueDaysBase = 15;
constexpr int kRescueDaysSpread = 30;
constexpr int kNameDigits = 4;
constexpr std::int16_t kFirstSystemId = 128;
constexpr std::int16_t kFirstStellarId = 128;
constexpr std::int32_t kStellarFlagShipyard = 0x0008;
// These two values of a stellar's minimum standing are markers, not standings: the first refuses
// the player whatever the record, the second accepts any record.
constexpr std::int16_t kNeverAllowed = 32767;
constexpr std::int16_t kAlwaysAllowed = -32767;
constexpr int kArrivalRollShift = 21;  // the top 11 bits of a draw: 0..2047

// Looks the class up anew on every call, so the answer changes as soon as ship_class_id is
// written. Code that needs the old ship's class must ask before the new one is boarded. The result
// can be null, and callers check for it.
const ShipClass* PlayerClass(const GameState& game) {
    return Table_AtIndex(game.scenario.ship_classes, game.player->ship_class_id);
}

// The class a fighter bay of the player's launches when the bay is made for ejecting; none without one.
std::optional<std::int16_t> EjectFighterClass(const GameState& game) {
    const int bay = Ship_FindEjectBay(game, *game.player);
    if (bay < 0) {
        return std::nullopt;
    }
    // The bay index is also the index of its weapon. For a bay, ammo_type holds the resource id of
    // the ship class it launches, so the first scenario id is taken off to get a table index.
    const Weapon* weapon = Table_AtIndex(game.scenario.weapons, bay);
    if (weapon == nullptr) {
        return std::nullopt;
    }
    return static_cast<std::int16_t>(weapon->ammo_type - kFirstScenarioId);
}

std::int16_t SlotIndex(std::size_t slot) {
    return static_cast<std::int16_t>(slot);
}

// The stats cache recomputed for a new class: cleared first, else the old class's maxima stay.
PlayerShipStats RecomputeStats(GameState& game) {
    game.player_stats_valid = false;
    return Player_RefreshShipStats(game);
}

// A running jump ends with the ship, so that it does not resume after the rescue (or in the bay's
// fighter) and fire from another system; its pending sounds go with it. The selection stays.
void EndRunningJump(GameState& game) {
    game.hyperspace_sound_requested = false;
    game.jump_out_sound_requested = false;
    Hyperspace_EndSequence(game);
}

// The hull left behind: a derelict with the old ship's class, condition and death countdown.
std::int16_t LeaveHull(GameState& game) {
    const Ship& player = *game.player;
    // When no slot can be had, the result is -1 and no hull is left. The ejection goes on all the
    // same: RetargetAttackers then writes -1 as the target, which leaves the attackers without
    // one.
    const std::int16_t slot = Npc_AllocateSlot(game, player.current_system_id, 0);
    if (slot < 0) {
        return -1;
    }
    Ship& hull = game.ships[static_cast<std::size_t>(slot)];
    hull.ai_behavior_code = -1;
    hull.pos_x = player.pos_x;
    hull.pos_y = player.pos_y;
    hull.vel_x = player.vel_x;
    hull.vel_y = player.vel_y;
    hull.heading = player.heading;
    hull.ship_class_id = player.ship_class_id;
    // The hull takes over the countdown as it stands, so this copy has to be made before
    // Player_EjectEscapePod sets the player's own back to -1.
    hull.death_countdown = player.death_countdown;
    hull.shield = player.shield;
    hull.armor = player.armor;
    hull.ionization_points = 0.0f;
    hull.boarded_target_latch = true;
    return slot;
}

// Resets only the progress of the sequence. The countdown itself is left to the caller, because an
// ejection and a respawn give it different values.
void ClearDeathState(Ship& ship) {
    ship.death_sequence_started = false;
    ship.final_blast_done = false;
    ship.death_tick_accumulator = 0.0f;
}

// 50..79 % of a class value, one draw each.
float FighterShare(GameState& game, std::int16_t value) {
    // A draw of 10 makes 60 %, so a class maximum of 200 gives 120. The fighter's shield, armor
    // and fuel each take their own draw, so one may be nearly 80 % while another is at 50 %.
    const int percent = kFighterShareBase + Random_UniformBelow(game, kFighterShareSpread);
    return static_cast<float>(value) * static_cast<float>(percent) / 100.0f;
}

// Takes a class index, or -1 when the bay gave none. If the class can't be resolved, the function
// returns before it changes anything, and the player keeps the old class, shield, armor and fuel.
void BoardFighter(GameState& game, std::int16_t fighter_class) {
    Ship& player = *game.player;
    const ShipClass* fighter = Table_AtIndex(game.scenario.ship_classes, fighter_class);
    if (fighter == nullptr) {
        Log_Todo("eject: launch bay present but no Flags-0x8000 fighter class resolved; staying in the current class");
        return;
    }
    player.ship_class_id = fighter_class;
    player.shield = FighterShare(game, fighter->max_shield);
    player.armor = FighterShare(game, fighter->max_armor);
    player.fuel_points = FighterShare(game, fighter->max_fuel);
    // With -1 here Player_RespawnFromEscapePod returns at once, so a fighter is flown on by the
    // player and no rescue follows.
    player.escape_pods_left = -1;
    Hud_SetStatusMessageColored(game, Str_GameMessageText(kFighterTextEntry) + " " + fighter->name + ".", kEventGrey,
                                kEventGrey, kEventGrey, kFighterTextSteps);
}

void BoardPod(GameState& game) {
    Ship& player = *game.player;
    player.ship_class_id = kEscapePodClassIndex;
    if (const ShipClass* pod = PlayerClass(game)) {
        player.shield = static_cast<float>(pod->max_shield);
        player.armor = static_cast<float>(pod->max_armor);
    } else {
        Log_Todo("escape pod ship class 0x37f not in scenario tables; pod stats left unchanged");
    }
    // Starts the pod's flight: Player_RespawnFromEscapePod counts this down by one per call and
    // rescues the player at 0.
    player.escape_pods_left = kEscapePodSteps;
    // Attackers lose the player before the threat test below, so that they do not turn on the hull.
    for (std::size_t i = 1; i < game.ships.size(); ++i) {
        Ship& ship = game.ships[i];
        if (ship.in_use && ship.primary_target_ship_slot == 0) {
            ship.primary_target_ship_slot = -1;
        }
    }
}

// Runs after the new class is boarded, since it tells a pod from a fighter by the player's class.
// After a pod ejection BoardPod has already cleared the primary targets on slot 0, so only
// secondary targets move to the hull; after a fighter ejection both do. The hull may be -1, which
// clears the targets instead.
void RetargetAttackers(GameState& game, std::int16_t hull) {
    const bool in_pod = game.player->ship_class_id == kEscapePodClassIndex;
    for (std::size_t i = 1; i < game.ships.size(); ++i) {
        Ship& ship = game.ships[i];
        if (!ship.in_use) {
            continue;
        }
        if (Ship_IsThreatToPlayer(game, ship)) {
            if (ship.primary_target_ship_slot == 0) {
                ship.primary_target_ship_slot = hull;
            }
            if (ship.ai_secondary_target_slot == 0) {
                ship.ai_secondary_target_slot = hull;
            }
        } else if (ship.squad_leader_ship_slot == 0 && in_pod) {
            // Escorts leave a pod behind, not a bay fighter.
            ship.squad_leader_ship_slot = -1;
        }
    }
}

// The order matters: old outfits and banks go first, then the class's weapons fill the banks, then
// the outfit counts are matched to the banks, and the default outfits are added last. Dropping
// outfits any later would also remove non-persistent ones that the new class has just brought.
void RearmForNewClass(GameState& game) {
    Player_DropNonPersistentOutfits(game);
    Player_ClearWeaponBanks(game);
    Player_SetClassDefaultWeapons(game, game.player->ship_class_id);
    Player_SyncWeaponOutfitsFromBanks(game);
    if (const ShipClass* ship_class = PlayerClass(game)) {
        for (std::size_t k = 0; k < ship_class->default_outfit_ids.size(); ++k) {
            const std::int16_t id = ship_class->default_outfit_ids[k];
            const std::int16_t count = ship_class->default_outfit_counts[k];
            if (id < kFirstOutfitId || id > kLastOutfitId || count <= 0) {
                continue;
            }
            // Id 128 is entry 0 and id 639 is entry 511. The default count is added to what is
            // held, since persistent outfits may remain from the old ship. The sum is made as int
            // and capped before it is narrowed: 32760 + 10 becomes 32767 instead of wrapping to a
            // negative count.
            std::int16_t& held = game.outfit_counts[static_cast<std::size_t>(id - kFirstOutfitId)];
            held = static_cast<std::int16_t>(std::min(held + count, 32767));
        }
    }
    game.player_stats_valid = false;
}

// The player's standing in system `index`; 0 outside the table.
std::int16_t LegalStatusIn(const GameState& game, std::int16_t index) {
    return index >= 0 && static_cast<std::size_t>(index) < game.legal_status.size()
               ? game.legal_status[static_cast<std::size_t>(index)]
               : std::int16_t{0};
}

// Decides whether a link may be followed in the rescue search. A link below 128 names no system,
// and the index is checked against the table before `visited` is read. A system is marked visited
// only when the search enters it, not when its stellars are looked at as a neighbour's, so it can
// still be entered later.
bool CountsForRescue(const GameState& game, std::int16_t link, const std::vector<bool>& visited) {
    if (link < kFirstSystemId) {
        return false;
    }
    const auto index = static_cast<std::size_t>(link - kFirstSystemId);
    if (index >= game.scenario.systems.size() || visited[index]) {
        return false;
    }
    const StarSystem& system = game.scenario.systems[index];
    return system.visible && system.known_on_map && system.explored_level > 0;
}

// The first stellar of system `index` where the player can be rescued; -1 when none.
std::int16_t RescueStellarIn(const GameState& game, std::int16_t index) {
    const StarSystem& system = game.scenario.systems[static_cast<std::size_t>(index)];
    const std::int16_t legal = LegalStatusIn(game, index);
    for (const std::int16_t id : system.stellars) {
        const Stellar* stellar = Scenario_FindStellar(game.scenario, id);
        if (stellar == nullptr || !stellar->present || !Stellar_IsLandable(*stellar) ||
            (stellar->flags & kStellarFlagShipyard) == 0) {
            continue;
        }
        // With a standing of 0, a minimum of -50 accepts the player and a minimum of 10 refuses.
        // The never marker needs its own test, as a standing of 32767 would otherwise satisfy it.
        const std::int16_t minimum = stellar->value_22;
        if (minimum != kNeverAllowed && (minimum <= legal || minimum == kAlwaysAllowed)) {
            return id;
        }
    }
    return -1;
}

// The neighbours' stellars of `index` that count now, in link order; the first rescue stellar or -1.
std::int16_t SearchNeighbours(const GameState& game, std::int16_t index, const std::vector<bool>& visited) {
    const StarSystem& system = game.scenario.systems[static_cast<std::size_t>(index)];
    for (const std::int16_t link : system.links) {
        if (!CountsForRescue(game, link, visited)) {
            continue;
        }
        const std::int16_t found = RescueStellarIn(game, static_cast<std::int16_t>(link - kFirstSystemId));
        if (found >= 0) {
            return found;
        }
    }
    return -1;
}

// Every system goes back to the starting record of the government that holds it, or to 0 without
// one. The smaller of the two sizes bounds the loop, so neither table is read past its end.
void ResetLegalStatus(GameState& game) {
    const std::size_t count = std::min(game.legal_status.size(), game.scenario.systems.size());
    for (std::size_t i = 0; i < count; ++i) {
        const Government* government =
            Scenario_FindGovernmentByIndex(game.scenario, game.scenario.systems[i].government);
        game.legal_status[i] = government != nullptr ? government->initial_record : std::int16_t{0};
    }
}

// Comes last in the rescue, so that the saved pilot has the new ship, its name, the advanced date
// and the reset records. A save that fails is only logged; the rescue stands.
void AutosaveAfterRescue(GameState& game) {
    if (!game.pilot_speed_bonus_off) {
        return;
    }
    std::int16_t stellar_id = 0;
    if (const StarSystem* system = Table_AtIndex(game.scenario.systems, game.player->current_system_id)) {
        // The first entry that names a stellar: an entry below 128 is empty, whatever its value.
        const auto found = std::find_if(system->stellars.begin(), system->stellars.end(),
                                        [](std::int16_t id) { return id >= kFirstStellarId; });
        if (found != system->stellars.end()) {
            stellar_id = *found;
        }
    }
    const std::int16_t stellar_index = Stellar_IdToIndex(stellar_id);
    if (game.pilot.empty()) {
        return;
    }
    const std::optional<std::filesystem::path> folder = Pilot_GetPilotsFolder();
    if (!folder) {
        return;
    }
    if (!Pilot_Save(*folder, game, stellar_index)) {
        Log_Error("respawn: could not autosave pilot '{}'", game.pilot);
    }
}

void Rescue(GameState& game) {
    Ship& player = *game.player;
    // Kept aside because Player_ResetShipForRespawn sets the current system to 0, while the search
    // for a rescue stellar has to start where the pod flew.
    const std::int16_t pod_system = player.current_system_id;
    Log_Info("escape-pod respawn: blocking transition (dësc 13999 dialog not reconstructed)");

    for (std::size_t slot = 0; slot < game.mission_status.size(); ++slot) {
        if (game.mission_status[slot].active) {
            Mission_Abort(game, SlotIndex(slot), true, {});
            // Cleared here as well, so the slot is inactive after the loop whatever the abort did
            // with it.
            game.mission_status[slot].active = false;
        }
    }
    Player_ResetShipForRespawn(game);
    if (const ShipClass* first = Table_AtIndex(game.scenario.ship_classes, 0)) {
        ControlScript_Run(game, first->on_purchase, ScriptTraceLabel{"ship OnPurchase"}, {});
    }
    Npc_ClearSlots(game, true);

    const std::int16_t stellar_id = Stellar_FindValidRespawnStellar(game, pod_system);
    const Stellar* stellar = stellar_id >= 0 ? Scenario_FindStellar(game.scenario, stellar_id) : nullptr;
    // Without a rescue stellar, or with one that has no system, the player ends up in system 0.
    // The exploring and spawning below read this field, so it has to be settled first.
    player.current_system_id = stellar != nullptr && stellar->system_index >= 0 ? stellar->system_index : 0;
    if (const StarSystem* system = Table_AtIndex(game.scenario.systems, player.current_system_id)) {
        game.starmap_center_x = system->x;
        game.starmap_center_y = system->y;
    }

    // The purchase script has run since the reset filled the banks, so they are brought back to
    // the defaults of the class the player now has.
    Player_ClearWeaponBanks(game);
    Player_SetClassDefaultWeapons(game, player.ship_class_id);
    System_ExploreWithinJumps(game, player.current_system_id, 0, 1);

    // The reset took its stats before it dropped the old outfits, so they are computed again here
    // and the ship is filled from the fresh values.
    const PlayerShipStats stats = RecomputeStats(game);
    player.fuel_points = stats.fuel_capacity;
    player.shield = stats.max_shield;
    player.armor = game.safe ? stats.max_armor : stats.max_shield;

    Npc_SpawnSystemPersonalities(game, player.current_system_id);
    Npc_SpawnMissionFleets(game, player.current_system_id, false, game.sim_time_ms);

    const int days = kRescueDaysBase + Random_UniformBelow(game, kRescueDaysSpread);
    for (int day = 0; day < days; ++day) {
        Calendar_AdvanceDay(game);
    }
    Stellar_RebuildSystemLinks(game);

    if (const ShipClass* ship_class = PlayerClass(game)) {
        std::string name = ship_class->name + " ";
        for (int k = 0; k < kNameDigits; ++k) {
            // Each digit is '1' plus a draw of 0..8, so a 0 never appears. Draws of 0, 8, 3 and 3
            // give the class name followed by 1944.
            name += static_cast<char>('1' + Random_UniformBelow(game, 9));
        }
        player.ship_name = std::move(name);
    }
    ResetLegalStatus(game);
    AutosaveAfterRescue(game);
    Log_Info("escape-pod respawn complete: system {}, class {}, ' {}'", player.current_system_id,
             player.ship_class_id, player.ship_name);
}

}  // namespace

// While the sequence runs, either the control or the auto-eject outfit will do. On a ship that is
// only disabled the control is required, and in neither state even a pressed control does nothing.
// The auto-eject test has no lower bound and a countdown of -1 would pass it, so `automatic` must
// be false for a ship that is not dying.
bool Player_TryEject(GameState& game, bool eject_pressed, bool automatic, bool disabled) {
    bool wanted_automatically = false;
    if (automatic) {
        const ShipClass* ship_class = PlayerClass(game);
        const float half = ship_class != nullptr ? static_cast<float>(ship_class->death_delay) * 0.5f : 0.0f;
        const float countdown = game.player->death_countdown;
        wanted_automatically = Player_HasOutfitWithModType(game, OutfitEffectKind::AutoEject) &&
                               (countdown <= half || countdown <= kAutoEjectLatest);
    } else if (!disabled) {
        return false;
    }
    if (!eject_pressed && !wanted_automatically) {
        return false;
    }
    if (!Player_HasOutfitWithModType(game, OutfitEffectKind::EscapePod) && !Ship_HasEjectBay(game, *game.player)) {
        return false;
    }
    Player_EjectEscapePod(game);
    return true;
}

// Works through the ship change in a fixed order. The hull copies the player's state before it is
// cleared, the retire script runs while the old class is still set, and the bay is looked for
// before RearmForNewClass empties the banks that hold it.
void Player_EjectEscapePod(GameState& game) {
    Ship& player = *game.player;
    const std::int16_t hull = LeaveHull(game);

    player.death_countdown = -1.0f;
    ClearDeathState(player);
    player.primary_target_ship_slot = -1;
    player.ai_secondary_target_slot = -1;
    player.active_weapon_bank_slot = -1;

    if (const ShipClass* old_class = PlayerClass(game)) {
        ControlScript_Run(game, old_class->on_retire, ScriptTraceLabel{"ship OnRetire"}, {});
    }

    if (Ship_HasEjectBay(game, player)) {
        const std::optional<std::int16_t> fighter = EjectFighterClass(game);
        BoardFighter(game, fighter.value_or(-1));
    } else {
        BoardPod(game);
    }
    RetargetAttackers(game, hull);

    // The pod or fighter shoots ahead along the old heading at the new class's top speed.
    player.vel_x = 0.0f;
    player.vel_y = 0.0f;
    const PlayerShipStats stats = RecomputeStats(game);
    const float speed = stats.top_speed / 100.0f;
    // Heading 0 points along negative y and a quarter turn along positive x. A top speed of 400
    // gives a velocity of 4 per unit of step scale.
    player.vel_x = std::sin(player.heading) * speed;
    player.vel_y = -std::cos(player.heading) * speed;

    RearmForNewClass(game);

    EndRunningJump(game);
    player.death_countdown = -1.0f;
    game.skip_respawn_once = true;
}

bool Player_RespawnFromEscapePod(GameState& game, float s) {
    Ship& player = *game.player;
    // Covers both -1, which means no pod is flying, and a count that has already run out.
    if (player.escape_pods_left < 1) {
        return false;
    }
    const PlayerShipStats stats = Player_RefreshShipStats(game);
    // The pod thrusts by itself at twice its acceleration: a value of 300 adds 0.06 per unit of
    // step scale, up to the top speed.
    Velocity_ThrustAlongHeading(player.heading, stats.acceleration / 10000.0f * 2.0f * s, stats.top_speed / 100.0f,
                                player.vel_x, player.vel_y);
    player.pos_x += player.vel_x * s;
    player.pos_y += player.vel_y * s;
    // Counts calls and is not scaled by `s`, unlike the movement above. From 350 the 350th call
    // reaches 0, still moves the pod, and then runs the rescue, whose reset sets the count to -1.
    --player.escape_pods_left;
    if (player.escape_pods_left != 0) {
        return true;
    }
    Rescue(game);
    return true;
}

void Player_ResetShipForRespawn(GameState& game) {
    Ship& player = *game.player;
    player.pos_x = kRespawnX;
    player.pos_y = kRespawnY;
    player.vel_x = 0.0f;
    player.vel_y = 0.0f;
    player.heading = 0.0f;
    player.speed = 0.0f;
    player.ship_class_id = 0;
    player.in_use = true;
    player.cloak_level = 0.0f;
    player.cloak_transition = 0;
    player.nav_mode = -1;
    player.current_system_id = 0;
    player.government_id = -1;
    player.ai_behavior_code = -1;

    // The class must already be 0 here, since the stats are worked out for the class in the
    // player's slot.
    const PlayerShipStats stats = RecomputeStats(game);
    player.shield = stats.max_shield;
    player.armor = stats.max_armor;
    player.fuel_points = stats.fuel_capacity;

    player.primary_target_ship_slot = -1;
    player.ai_secondary_target_slot = -1;
    player.active_weapon_bank_slot = -1;
    player.squad_leader_ship_slot = -1;
    player.pers_def_slot = -1;
    player.mission_fleet_slot = -1;
    player.ai_state_code = 0;
    player.ai_control_mode = 0;
    player.death_countdown = kDeathCountdownRespawned;
    ClearDeathState(player);
    player.ionization_points = 0.0f;
    player.animation_frame = 0;
    player.set_step_direction = 1;
    player.set_index = 0;
    player.animation_timer = 0.0f;
    player.bank_level = 0.0f;
    player.bank_direction = 0;
    player.hit_accumulator = 0.0f;
    player.variation_factor = 1.0f;
    player.hyperspace_jump_timer = 0.0f;
    player.jump_origin_system_id = -1;
    player.engine_glow_steps = 0;
    player.velocity_match_target_ship_slot = -1;

    Player_ClearWeaponBanks(game);
    Player_SetClassDefaultWeapons(game, 0);
    game.route.fill(-1);
    Player_DropNonPersistentOutfits(game);
    game.bins.fill(0);
    game.junk.fill(0);

    // The cast to unsigned makes the shift bring in zeros, so a draw with its top bit set gives a
    // value up to 2047 and not a negative one.
    game.arrival_roll = static_cast<std::int16_t>(static_cast<std::uint32_t>(game.random()) >> kArrivalRollShift);
    game.hail_roll = -1;
    game.mission_last_roll_stellar = -1;
    game.selected_stellar_id = -1;
    game.landing_clearance = -1;
    game.launch_greeting_counter = kNoFlightHints;
    game.threat_now = false;
    game.threat_before = false;
    game.threat_warning_requested = false;
    player.escape_pods_left = -1;
    Mission_RerollAvailabilityRandoms(game);

    for (Explosion& explosion : game.explosions) {
        explosion.phase = -1.0f;
        explosion.delay = 0.0f;
    }
    for (std::int16_t& roll : game.class_availability_rolls) {
        roll = static_cast<std::int16_t>(Random_UniformInRange(game, 1, 100));
    }
    for (std::int16_t& roll : game.class_hire_rolls) {
        roll = static_cast<std::int16_t>(Random_UniformInRange(game, 1, 100));
    }
    // Outfits and banks have changed since the stats were computed above, so the cached values
    // must not be used again.
    game.player_stats_valid = false;
}

std::int16_t Stellar_FindValidRespawnStellar(GameState& game, std::int16_t system) {
    const std::size_t count = game.scenario.systems.size();
    if (system < 0 || static_cast<std::size_t>(system) >= count) {
        return -1;
    }
    // The search goes one system ahead before it goes deeper along the first link; an explicit stack
    // of (system, next link) keeps that order without recursing 2048 systems deep.
    std::vector<bool> visited(count, false);
    // One system on the current path, with the position of the link to try next when the search
    // comes back to it.
    struct Frame {
        std::int16_t system;
        std::size_t next_link;
    };
    std::vector<Frame> stack;
    const auto enter = [&](std::int16_t index) -> std::int16_t {
        // Marking on entry keeps loops in the links from running forever. It also keeps out the
        // start system, whose own stellars are never considered because CountsForRescue rejects it
        // from then on.
        visited[static_cast<std::size_t>(index)] = true;
        stack.push_back({index, 0});
        return SearchNeighbours(game, index, visited);
    };
    if (const std::int16_t found = enter(system); found >= 0) {
        return found;
    }
    while (!stack.empty()) {
        Frame& frame = stack.back();
        const StarSystem& here = game.scenario.systems[static_cast<std::size_t>(frame.system)];
        std::optional<std::int16_t> next;
        while (frame.next_link < here.links.size()) {
            // The position moves on before `enter` pushes a new frame. That push may move the
            // stack's storage and leave `frame` dangling, so `frame` must not be used after it.
            const std::int16_t link = here.links[frame.next_link++];
            if (CountsForRescue(game, link, visited)) {
                next = static_cast<std::int16_t>(link - kFirstSystemId);
                break;
            }
        }
        if (!next) {
            stack.pop_back();
            continue;
        }
        // Suppose A links to B and C, and B links to D. Entering A looks at B and C; entering B
        // then looks at D, and D is entered before C is.
        if (const std::int16_t found = enter(*next); found > kFirstStellarId - 1) {
            return found;
        }
    }
    return -1;
}

void Player_DropNonPersistentOutfits(GameState& game) {
    for (std::size_t i = 0; i < game.outfit_counts.size(); ++i) {
        const Outfit* outfit = Table_AtIndex(game.scenario.outfits, static_cast<int>(i));
        // An entry without an outfit in the table is cleared too, so no count stays behind for
        // something that does not exist.
        if (outfit == nullptr || !outfit->persistent) {
            game.outfit_counts[i] = 0;
        }
    }
    game.player_stats_valid = false;
}

// Leaves the outfit counts and the stats cache alone. Callers refill the banks and must have the
// stats computed again afterwards.
void Player_ClearWeaponBanks(GameState& game) {
    for (WeaponBank& bank : game.player->weapon_banks) {
        bank.mounted = 0;
        bank.ammo = 0;
        bank.cooldown = 0.0f;
    }
}

}  // namespace game
