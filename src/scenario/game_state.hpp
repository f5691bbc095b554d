// The one record of a running game: the 64 ship slots, the pilot, the scenario tables, the missions,
// the control bits, the calendar, the flight world and the sound tables. The rules are free
// functions over it. It is several hundred KB and `player` points into it, so it is built once on
// the heap or in a long-lived owner and never copied or moved.
#pragma once

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "core/decoded_sound.hpp"
#include "core/resource_loaders.hpp"
#include "scenario/flight_objects.hpp"
#include "scenario/game_date.hpp"
#include "scenario/mission_slot.hpp"
#include "scenario/scenario_tables.hpp"
#include "scenario/ship.hpp"
#include "scenario/sound_requests.hpp"

namespace game {

inline constexpr std::uint32_t kGameRandomSeed = 42;
inline constexpr std::size_t kControlBitCount = 10000;
inline constexpr std::size_t kMissionDefStateCount = 1000;
inline constexpr std::size_t kCronStateCount = 512;
inline constexpr std::size_t kRouteLength = 32;
inline constexpr std::size_t kWeaponSoundSlots = 36;
inline constexpr std::size_t kGameplaySoundSlots = 256;
inline constexpr std::size_t kUiSoundSlots = 6;

// The run state of one timed event.
struct CronState {
    std::int16_t active = 0;      // 1 while the event waits, runs or holds off
    std::int16_t days_left = -1;  // days it still runs; -1 once it has ended
    std::int16_t wait_days = -1;  // start delay or hold-off days still to wait

    bool operator==(const CronState&) const = default;
};

// The edge latches of the flight keys, in the order of `GameState::flight_latches`. A latch is set
// while its key is held, so a key acts once per press.
inline constexpr std::size_t kFlightLatchStellarTab = 0;     // Tab, Shift+Tab
inline constexpr std::size_t kFlightLatchNextDestination = 1;
inline constexpr std::size_t kFlightLatchClearNavigation = 2;  // also the route hop
inline constexpr std::size_t kFlightLatchNextTarget = 3;
inline constexpr std::size_t kFlightLatchNearestTarget = 4;
inline constexpr std::size_t kFlightLatchNextSecondary = 5;
inline constexpr std::size_t kFlightLatchClearSecondary = 6;
inline constexpr std::size_t kFlightLatchMap = 7;
inline constexpr std::size_t kFlightLatchMissionInfo = 8;
inline constexpr std::size_t kFlightLatchLand = 9;
inline constexpr std::size_t kFlightLatchClearMessage = 10;
inline constexpr std::size_t kFlightLatchHail = 11;
inline constexpr std::size_t kFlightLatchBoard = 12;
inline constexpr std::size_t kFlightLatchQuit = 13;
inline constexpr std::size_t kFlightLatchCount = 14;
inline constexpr std::size_t kEscortKeyLatchCount = 10;

// The member names are the keys under which the probe reports them. Every member has its default
// here, so nothing of a fresh state is left unset. Unnamed working values of the flight, AI and mission
// code carry neutral names; their owners give them meaning.
struct GameState {
    GameState();
    ~GameState();
    GameState(const GameState&) = delete;
    GameState& operator=(const GameState&) = delete;
    GameState(GameState&&) = delete;
    GameState& operator=(GameState&&) = delete;

    // Ships
    std::array<Ship, kShipSlotCount> ships{};
    Ship* player = &ships[0];  // slot 0 for the whole life of the state; captures move ships, not it
    std::array<std::int16_t, kShipSlotCount> slot_squad_ids{};

    // Random generator
    std::mt19937 random{kGameRandomSeed};

    // Pilot identity and progress
    std::int32_t combat_rating = 0;
    std::array<std::int16_t, 4> economy_indexes = {100, 100, 100, 100};
    bool game_active = false;
    bool intro_shown = false;
    std::string pilot;
    std::string nickname;
    std::int16_t pilot_start_type = 0;
    bool pilot_speed_bonus_off = false;
    std::uint8_t pilot_gender = 1;
    std::string pilot_template_name;

    // Control bits; every writer goes through ControlBit_Write so that the two stay equal.
    std::bitset<kControlBitCount> control_bits;
    std::array<std::uint8_t, kControlBitCount> control_bit_bytes{};
    std::uint8_t gender_operand = 1;
    std::array<bool, 2> outfit_grant_flags{};  // map outfit applied, record-clearing outfit applied

    // Travel state
    std::int16_t arrival_roll = 0;  // 0..2047, drawn on each arrival and respawn
    std::int16_t hail_roll = -1;    // 0..99, drawn at the first hail in a system; -1 until then
    std::array<std::int16_t, 2> travel_work = {0, -1};
    std::int16_t travel_slot = -1;
    std::int16_t starmap_destination_system_id = -1;
    std::array<std::int16_t, kRouteLength> route{};  // system indices; -1 ends the route
    std::int16_t selected_stellar_id = -1;
    bool selected_stellar_is_manual = false;
    // The selected stellar's clearance: -1 none, 0 requested, 750 granted, then one more per step up
    // to 2047, after which it lapses.
    std::int16_t landing_clearance = -1;
    std::uint8_t landing_clearance_pending = 0;
    std::int16_t engaged_stellar_id = -1;
    std::int16_t destination_system_id = -1;
    bool hyperspace_mode = false;
    bool engaging = false;
    // The hyperspace sequence.
    bool arrival_pending = false;  // a jump or gate transit happened; the arrival block still has to run
    std::int16_t last_jump_days = 0;  // days the last jump took; escorts are paid for them on arrival
    std::int32_t jump_phase = 0;      // 0 idle, 1 stopping, 2 departing
    bool jump_sound_started = false;
    // Also the stage of the new pilot's flight hints: -3 and -1 pending, 32767 none.
    std::int16_t launch_greeting_counter = -3;  // the launch greeting shows while above 2
    bool jump_ready = false;           // the jump may fire
    bool jump_clear_notified = false;  // the jump-clear chime sounded since the player was last inside
    float jump_elapsed_ticks = 0.0f;   // ticks since the departing phase began
    float jump_heading = 0.0f;         // map direction to the destination, radians
    std::int32_t jump_speed_multiplier = 1;
    bool jump_x2_mode = false;

    // Flight-screen state
    std::int16_t escort_menu_fade = 0;    // 32 while shown, then fading; drawn while above 0
    std::int16_t escort_menu_group = -1;  // -1 all escorts, 0..3 a group
    bool escort_menu_close = false;       // the menu was dismissed; the escort keys close it
    std::int16_t escort_menu_count = -1;    // usable escorts last counted while open; -1 closed
    std::uint64_t escort_menu_last_tick = 0;  // 60 Hz tick of the last menu activity
    std::array<bool, kEscortKeyLatchCount> escort_key_latches{};
    bool player_info_latch = false;
    bool minimap_shown = false;
    std::uint32_t minimap_last_use_tick = 0;  // tick_60hz of the last show or zoom
    float minimap_zoom = 1.0f;
    std::uint8_t minimap_key_latch = 0;
    float starmap_zoom = 0.5625f;
    float starmap_center_x = 0.0f;
    float starmap_center_y = 0.0f;

    // Options, copied in from the preferences
    bool starmap_show_borders = true;
    bool safe = true;
    bool outfit_slot_balance = true;
    bool outfit_prices = true;
    bool cron_events = true;
    bool particle_fog = true;
    bool weapon_cadence = true;

    // Intro cinematic configuration
    std::array<std::int16_t, 4> intro_pict_ids = {-1, -1, -1, -1};
    std::array<std::int16_t, 4> intro_pict_ticks{};
    std::int16_t intro_text_desc_id = -1;

    // HUD status-message line
    bool status_message_active = false;
    std::string status_message_text;
    TeskRgbColor status_message_color = {224, 224, 224};
    std::uint64_t status_message_expiry_ms = 0;

    // Flight presentation state
    bool radar_static = false;
    // Extra radius (px) of the travel and target reticles after a new selection, decaying to 0.
    float nav_highlight_timer = 0.0f;
    float target_highlight_timer = 0.0f;
    float fade_level = 0.0f;  // the full-screen fade over the flight scene, 0..1
    bool fade_to_black = false;
    // 0 off, 1 hold, 2 fade in over 1500 ms, 3 fade out over 1500 ms, 4 fade out over 60 ms.
    std::int32_t screen_fade_mode = 0;
    bool jump_fade_in_started = false;

    // Scenario tables
    ScenarioTables scenario;
    std::shared_ptr<SpriteMaskStore> shared_object;  // the collision masks, made on first use by the flight world
    bool shared_object_enabled = true;

    // Missions
    std::array<MissionSlot, kMissionSlotCount> mission_slots{};
    std::array<MissionSlotStatus, kMissionSlotCount> mission_status{};
    std::array<MissionDefTargets, kMissionDefStateCount> mission_def_state{};
    bool mission_rolls_stale = true;
    std::array<std::int16_t, kMissionDefStateCount> mission_availability_rolls{};
    std::array<std::array<std::uint8_t, kMissionDefStateCount>, 2> mission_offer_marks{};  // offered, declined
    std::int16_t mission_last_roll_stellar = -1;
    GameDate date = {1900, 1, 1};
    std::string date_prefix;
    std::string date_suffix;
    std::array<std::uint16_t, 3> player_tint{};  // red, green, blue

    // Timed events and store rolls
    std::array<CronState, kCronStateCount> cron_state{};
    std::array<std::int16_t, kOutfitSlots> outfit_availability_rolls{};
    std::array<std::int16_t, kShipClassSlots> class_availability_rolls{};
    std::array<std::int16_t, kShipClassSlots> class_hire_rolls{};
    std::int16_t mission_offer_location = 0;
    std::int16_t offering_ship_slot = -1;
    bool hail_offer_active = false;  // a mission offer opened from a ship hail is in progress
    bool mission_dialog_open = false;
    bool mission_offer_in_space = false;
    bool mission_landing_pass = false;
    bool player_landed = false;
    bool player_moved_flag = false;
    std::uint32_t service_offer_counter = 0;
    std::int16_t rank_index = -1;
    std::int16_t pending_transient_sound = -1;
    bool ship_class_changed = false;
    std::string staged_message;
    std::int16_t current_script_mission = -1;
    // Per mission slot: its abort is under way (its OnAbort script runs). A working value, not saved.
    std::array<bool, kMissionSlotCount> mission_abort_running{};
    // Per mission slot: how often it was filled from a definition. An end event whose script fills
    // its slot anew (an acceptance landing in the slot just freed) leaves the new mission alone. A
    // working value, not saved.
    std::array<std::uint32_t, kMissionSlotCount> mission_population_count{};
    // Scripts running inside one another, and the operations the outermost run may still apply.
    std::int16_t script_run_depth = 0;
    std::int32_t script_operations_left = 0;
    std::vector<std::int16_t> legal_status;  // per system index; sized by a new game or a load
    std::array<std::int16_t, kSystemSlots> system_reinforcement_counts{};
    std::array<float, kSystemSlots> system_reinforcement_timers{};

    // Player cargo and outfits
    std::int16_t arrival_spawn_delay = -1;
    std::array<std::int16_t, kOutfitSlots> outfit_counts{};
    std::array<std::int16_t, 6> bins{};  // commodity tons
    std::array<std::int16_t, kJunkSlots> junk{};
    std::array<bool, 2> player_cargo_flags{};  // scannable junk held, scannable outfit held
    bool player_stats_valid = false;
    float max_shield = 0.0f;
    float max_armor = 0.0f;
    float fuel_capacity = 0.0f;
    float capacity = 0.0f;
    float acceleration = 0.0f;
    float top_speed = 0.0f;
    float turn_rate = 0.0f;
    float shield_recharge = 0.0f;
    float armor_recharge = 0.0f;
    float fuel_regen = 0.0f;
    std::int32_t gun_slots = 0;
    std::int32_t turret_slots = 0;
    float ion_capacity_cache = -1.0f;  // -1 stale
    float ion_dissipation_cache = -1.0f;
    std::array<bool, kFlightLatchCount> flight_latches{};
    std::int16_t last_selected_stellar = -1;  // the selection the previous flight step saw

    // Flight world
    std::vector<Shot> shots;
    bool shot_cap_warned = false;  // the full shot list was reported since the flight world was cleared
    float step_scale = 1.0f;
    std::int16_t step_counter = 0;  // flight steps run
    std::int16_t tick_counter = 0;  // 60 Hz ticks run
    float guide_tick_carry = 0.0f;  // fraction of a guidance tick not yet run
    float self_destruct_timer = -1.0f;  // -1 not armed
    bool cloak_key_latch = false;
    std::int16_t mission_info_block_frames = 0;  // frames the mission-info key is still ignored
    std::array<float, 2> afterburner_speed_caps{};
    bool afterburner_active = false;
    bool gravity_present = false;  // the system holds a stellar with gravity
    std::uint32_t tick_60hz = 0;
    // The gameplay clock the flight loop consumed last; windows opened from flight set it on entry so
    // that their time does not count in flight.
    std::uint64_t last_frame_clock_ms = 0;
    std::uint64_t sim_time_ms = 0;
    std::array<std::int16_t, 4> escort_group_commands = {-1, -1, -1, -1};
    std::int16_t bomb_timer = 0;
    std::array<float, 2> player_timed_values{};
    bool player_hit_this_step = false;
    bool threat_now = false;
    bool threat_before = false;
    bool threat_warning_requested = false;  // one-shot: the warning sound
    bool player_death_complete = false;
    bool leave_flight_requested = false;
    bool skip_respawn_once = false;  // the step that ejected does not advance the pod
    float subtick_accumulator = 0.0f;  // s / 0.63 not yet spent on 60 Hz sub-ticks
    std::uint32_t world_step_counter = 0;
    bool ai_tick_flag = false;
    // The squad leaders' order round: a leader gives its escorts orders when this, modulo 8, equals
    // its slot divided by 8.
    std::int16_t squad_order_frame = 0;
    // The (ship, target, class) keys whose skipped guided fire at a target of a missing class was
    // logged, so that each is logged once.
    std::vector<std::uint64_t> guided_fire_skips_logged;
    std::array<Beam, kBeamSlotCount> beams{};
    std::array<WeaponEffect, kWeaponEffectSlotCount> weapon_effects{};
    std::array<Explosion, kExplosionSlotCount> explosions{};
    std::array<EscapePod, kEscapePodSlotCount> escape_pods{};
    std::array<Debris, kDebrisSlotCount> debris{};
    std::vector<Particle> particles;
    float particle_tick_accumulator = 0.0f;
    bool particle_cap_warned = false;  // the full particle list was reported since the flight world was cleared
    float trail_tick_carry = 0.0f;  // fraction of a trail tick not yet run
    std::array<std::int16_t, 3> chatter_request = {-1, -1, -1};  // kind, government voice, variant
    std::optional<DecodedSound> chatter_sound;
    std::int16_t chatter_sound_id = -1;
    std::array<Asteroid, kAsteroidSlotCount> asteroids{};
    std::int32_t half_view_width = 320;
    std::int32_t half_view_height = 200;
    bool asteroid_field_cleared = false;  // while set the field draws nothing and frees its rocks
    // One-shot sound triggers that the flight loop plays: the hyperspace sound, snd 130, the cloak
    // sound (snd 381) and the decloak sound (snd 380); and the stop of the hyperspace sound.
    bool hyperspace_sound_requested = false;
    bool jump_out_sound_requested = false;
    bool snd381_requested = false;
    bool snd380_requested = false;
    bool hyperspace_sound_stop_requested = false;

    // Sound tables and requests
    std::array<std::optional<DecodedSound>, kWeaponSoundSlots> weapon_sound_cache{};  // snd 200 + slot
    std::array<std::optional<DecodedSound>, kGameplaySoundSlots> sound_table{};       // snd 200 + index
    std::vector<FlightSoundEvent> weapon_sound_requests;
    std::vector<ShipSoundEvent> explosion_sound_requests;
    std::vector<ImpactSoundEvent> impact_sound_requests;
    std::vector<UiSoundEvent> ui_sound_requests;
    std::array<std::optional<DecodedSound>, kUiSoundSlots> ui_sounds{};  // snd 150 + index
    std::array<std::optional<DecodedSound>, 3> flight_sounds{};
    std::array<std::int16_t, 2> hyperspace_sound_ticks = {350, 350};  // lengths of snd 128 and 129
    std::uint32_t gameplay_speed_multiplier = 1;
    bool x2_mode_active = false;
};

// Sets or clears control bit `index` together with its byte. False, and nothing written, for an
// index outside 0..9999.
bool ControlBit_Write(GameState& game, int index, bool value);

// The control bit `index`; false outside 0..9999.
bool ControlBit_Test(const GameState& game, int index);

}  // namespace game
