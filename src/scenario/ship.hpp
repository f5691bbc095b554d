// One ship slot of the game state: motion, condition, identity, weapon banks, AI state and the
// player's money. The flight, AI, mission and encounter code share these fields by name; a slot is
// free while `in_use` is clear, and spawning overwrites a free slot field by field.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/sprite_mask.hpp"

namespace game {

inline constexpr std::size_t kShipSlotCount = 64;
inline constexpr std::size_t kWeaponBankCount = 256;

// The ship's holding of one weapon (bank index = weapon id - 128).
struct WeaponBank {
    std::int16_t mounted = 0;      // guns of this weapon; the bank is active when above 0
    std::int16_t ammo = 0;
    float cooldown = 0.0f;         // ticks until the weapon may fire again
    std::int16_t burst_count = 0;  // volleys fired in the current burst

    bool operator==(const WeaponBank&) const = default;
};

// A tint the flight view draws a ship with: a level and a packed colour value.
struct ShipTintRecord {
    std::int16_t level = 0;
    std::int32_t value = 0;

    bool operator==(const ShipTintRecord&) const = default;
};

// Fields the spawning code always sets itself are left at 0 here. Class, government and system are
// table indexes (resource id - 128); a slot field is 0..63, -1 none.
struct Ship {
    // Motion
    float pos_x = 0.0f;
    float pos_y = 0.0f;
    float vel_x = 0.0f;
    float vel_y = 0.0f;
    float heading = 0.0f;  // radians
    float speed = 0.0f;
    float variation_factor = 1.0f;
    float combat_odds = 0.0f;
    float radius = 16.0f;  // half the sprite size in px
    SpriteMaskPlacement mask;  // the collision mask of the frame shown now; null: circles
    float motion_value_b = 0.0f;  // set by the spawns
    std::array<std::uint8_t, 8> motion_work_b{};
    std::array<std::int16_t, 2> motion_ids = {-1, -1};
    std::array<std::uint8_t, 8> motion_work_c{};
    float motion_work_f = 0.0f;
    float ai_forward_thrust_cmd = 0.0f;
    float ai_desired_speed = 0.0f;
    std::int16_t ai_desired_heading = 0;  // whole degrees 0..359
    float ai_maneuver_timer = 0.0f;
    float hyperspace_jump_timer = 0.0f;
    float arrival_monitor_ticks = 0.0f;
    bool arrival_monitor_active = false;
    bool arrival_anomaly_logged = false;
    std::int32_t jump_run_start_tick = 0;
    std::int16_t bank_direction = 0;
    std::uint8_t ai_fire_trigger_latch = 0;

    // Condition
    float shield = 0.0f;
    float armor = 0.0f;
    float ionization_points = 0.0f;
    float lights_level = 0.0f;
    float fuel_points = 0.0f;
    // -1 after construction and the player's reset; a newly allocated slot sets 0 itself.
    float death_countdown = -1.0f;
    bool kill_handled = false;
    bool final_blast_done = false;        // the death sequence's final explosion was spawned
    bool death_sequence_started = false;  // the death countdown was armed
    float death_tick_accumulator = 0.0f;  // 21 ms ticks of the death sequence not yet run
    float hit_level = 0.0f;
    bool boarded_target_latch = false;
    bool pers_hail_shown = false;  // the personality's hail quote was shown when it turned on the player
    std::uint32_t hail_tick = 0;   // 60 Hz tick of its last personality hail
    std::uint32_t ionization_color = 0;
    std::array<std::uint8_t, 4> condition_work_b{};
    std::uint8_t condition_flag_b = 0;
    std::array<std::int16_t, 4> jamming_cache = {-1, -1, -1, -1};  // -1 not yet computed

    // Identity
    std::int16_t ship_class_id = 0;
    std::int16_t ship_instance_id = 0;
    std::int16_t current_system_id = 0;
    std::int16_t government_id = -1;
    std::int16_t dude_index = -1;
    std::string ship_name;
    std::array<std::int16_t, 6> cargo_share{};
    std::int16_t active_weapon_bank_slot = 0;

    // Weapons
    std::array<WeaponBank, kWeaponBankCount> weapon_banks{};

    // AI and relations
    std::int16_t armed_class_id = -1;
    std::int16_t aim_weapon_slot = -1;
    std::int16_t mission_ship_slot = -1;
    std::int16_t inbound_weapon_threat = 0;
    std::int16_t pers_def_slot = -1;
    std::int16_t mission_fleet_slot = -1;
    std::int16_t ai_behavior_code = 0;
    std::int16_t ai_state_code = 0;
    std::int16_t ai_control_mode = 0;
    std::uint16_t random_ai_render_cadence = 0;
    float animation_timer = 0.0f;
    float bank_level = 0.0f;
    std::int16_t alt_animation_frame = 0;
    std::int16_t animation_frame = 0;
    std::int32_t last_fire_tick = 0;
    float weapon_glow = 0.0f;
    std::int16_t lights_phase = 0;
    float lights_timer = 0.0f;
    std::int16_t nav_mode = 0;
    std::int16_t primary_target_ship_slot = -1;
    std::int16_t ai_secondary_target_slot = -1;
    std::int16_t squad_leader_ship_slot = -1;
    std::int16_t origin_stellar_id = -1;  // a resource id, 128 and up
    std::int16_t escort_command_code = 0;
    std::int16_t escort_command_pending = 0;
    std::int16_t trail_target_slot = -1;
    float formation_x = 0.0f;
    float formation_y = 0.0f;
    bool is_any_ships_squad_leader = false;
    bool ai_followed_as_leader = false;
    bool ai_selected_as_resolved_target = false;
    bool hostile_to_player = false;
    std::int16_t velocity_match_target_ship_slot = -1;
    std::int16_t ai_work_d = 0;
    std::int32_t velocity_match_tick = 0;
    std::int16_t resolved_squad_leader_ship_slot = -1;
    std::int16_t ai_last_inspected_slot = -1;  // the ship a patrol inspected last
    std::int16_t held_heading = 0;
    std::int16_t ai_work_i = -1;
    std::int16_t jump_destination_stellar_id = -1;
    std::int16_t jump_origin_system_id = -1;
    std::int16_t grudge = 0;
    float hit_accumulator = 0.0f;
    float ai_timer = -1.0f;
    float cloak_level = 0.0f;  // 0 visible .. 32 fully cloaked
    std::int16_t cloak_transition = 0;
    std::array<std::int16_t, 2> cloak_shimmer{};
    std::array<std::int16_t, 2> cloak_scanner_cache = {-1, -1};
    std::int16_t cloak_breaks_on_hit_cache = -1;
    std::int16_t government_variant = 0;
    std::int16_t set_step_direction = -1;
    std::int16_t set_index = -1;
    bool cargo_pickup_ready = false;
    bool hired_escort = false;
    bool comm_work_flag = false;
    bool escort_sell_requested = false;
    bool escort_upgrade_requested = false;
    std::int16_t fleet_recovery_hint = -1;
    std::int16_t escape_pods_left = -1;
    std::array<std::int16_t, 4> selection_fields = {-1, -1, -1, -1};  // set by the spawns; read by nothing yet

    // Ownership and state
    std::int32_t credits = 0;  // the player's money in slot 0
    bool in_use = false;
    bool thrusting = false;
    std::int16_t engine_glow_steps = 0;
    float engine_glow_time = 0.0f;
    float engine_glow = 0.0f;
    ShipTintRecord tint_alternate;
    std::array<std::int8_t, 4> exit_cycle{};  // the next exit point 0..3 of each exit type
    ShipTintRecord tint_primary;
    ShipTintRecord tint_overlay;
    bool tint_overlay_on = false;
    bool tint_shown = false;
    std::int32_t murk_raw_level = 0;  // the murk toward the player before its cap at 31; 0 for the player
    std::int32_t state_spare = -1;

    // The AI's goal, steering, escort command and leaders back to their start; targets stay.
    void ResetAiState();

    // Comes to help the player: goal Assist (or Refuel) with no steering, no grudge, jump timer 0,
    // the player as primary target and no manoeuvre wait.
    void BeginAssistPlayer();
    void BeginRefuelPlayer();

    // Drops the goal (state and steering 0) unless refuelling or assisting; always clears the
    // secondary target, the jump timer and the thrust and speed commands.
    void AbortAiGoal();

    // Predicates on the AI fields. Busy: every goal but idle, land, depart, inspect and entering a
    // stellar. Engaging: boarding the other ship, or attacking it while matching its position.
    bool IsAttackGoal() const;
    bool IsInHyperspaceTransit() const;
    bool IsBusy() const;
    bool IsAttackingShip(const Ship& other) const;
    bool IsEngagingShip(const Ship& other) const;
    bool IsReturningToCarrier() const;

    bool operator==(const Ship&) const = default;
};

}  // namespace game
