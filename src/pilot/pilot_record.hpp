// The pilot record: everything a pilot keeps from one run to the next, as one flat value between
// the running game and the pilot file. Saving captures the game into one, loading and a new game
// apply one to the game, so both pass through the same rules.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "scenario/game_date.hpp"
#include "scenario/mission_slot.hpp"

namespace game {

struct GameState;
struct Personality;

// The sizes of the record's tables, as the pilot file stores them.
inline constexpr std::size_t kPilotSystemCount = 2048;
inline constexpr std::size_t kPilotStellarCount = 2048;
inline constexpr std::size_t kPilotOutfitCount = 512;
inline constexpr std::size_t kPilotWeaponCount = 256;
inline constexpr std::size_t kPilotJunkCount = 128;
inline constexpr std::size_t kPilotControlBitCount = 10000;
inline constexpr std::size_t kPilotPersonalityCount = 1024;
inline constexpr std::size_t kPilotFleetEntryCount = 64;
inline constexpr std::size_t kPilotDisasterCount = 256;
inline constexpr std::size_t kPilotCronCount = 512;
inline constexpr std::size_t kPilotRankCount = 128;
// An escort entry of the fleet that carries the fleet-recovery flag is its class index plus this.
inline constexpr std::int16_t kPilotEscortRecoveryMark = 1000;

template <std::size_t N>
using PilotShorts = std::array<std::int16_t, N>;

// The record is over 100 KB: keep it on the heap or in a long-lived owner.
struct PilotRecord {
    // Identity and standing
    std::string pilot_name;  // not stored: the file's name gives it
    std::string nickname;
    std::string ship_name;
    std::int16_t start_stellar = -1;  // stellar index at which the pilot stands; set by the loader
    std::int32_t credits = 0;
    std::int32_t combat_rating = 0;
    std::int16_t ship_class = 0;      // 0-based
    std::int16_t current_system = 0;  // not stored: the loader derives it
    GameDate date = {1900, 1, 1};
    std::string date_prefix;
    std::string date_suffix;
    PilotShorts<3> player_tint_color{};

    // The player's ship in flight; only the fuel (as a whole number) is stored, the shield is written.
    std::int16_t escape_pod_countdown = -1;
    float death_countdown = -1.0f;
    float shield = 0.0f;
    float armor = 0.0f;
    float fuel = 0.0f;
    std::array<float, 2> position{};  // x, y
    std::array<float, 2> velocity{};  // x, y
    float heading = 0.0f;             // radians
    float speed = 0.0f;

    // The intro of a new game (not stored) and the flags
    PilotShorts<4> intro_frames = {-1, -1, -1, -1};
    PilotShorts<4> intro_frame_ticks{};
    std::int16_t intro_text_desc = -1;
    bool intro_played = false;
    bool option_flag = false;
    bool gender_flag = true;

    // Holds, outfits and weapons
    PilotShorts<6> commodity_tons{};
    PilotShorts<kPilotSystemCount> system_explored{};
    PilotShorts<kPilotSystemCount> legal_records{};
    PilotShorts<kPilotOutfitCount> outfit_counts{};
    PilotShorts<kPilotWeaponCount> weapon_counts{};
    PilotShorts<kPilotWeaponCount> weapon_ammo{};
    PilotShorts<kPilotJunkCount> junk_tons{};

    // The galaxy's state
    std::array<std::uint8_t, kPilotControlBitCount> control_bits{};  // nonzero = set
    std::array<std::uint8_t, kPilotStellarCount> stellar_dominated{};
    PilotShorts<kPilotStellarCount> stellar_strength{};
    PilotShorts<kPilotPersonalityCount> personality_flag_a{};
    PilotShorts<kPilotPersonalityCount> personality_flag_b{};
    PilotShorts<kPilotStellarCount> stellar_dominated_days{};
    PilotShorts<kPilotSystemCount> reinforcement_cooldown{};
    PilotShorts<kPilotStellarCount> stellar_regeneration{};  // -1 none

    // The fleet: escort entries are class index (+ kPilotEscortRecoveryMark), fighters class index;
    // -1 empty.
    PilotShorts<4> escort_group_commands = {-1, -1, -1, -1};
    PilotShorts<kPilotFleetEntryCount> escort_classes{};
    PilotShorts<kPilotFleetEntryCount> fighter_classes{};
    PilotShorts<kPilotFleetEntryCount> escort_upgrade_marks{};
    PilotShorts<kPilotFleetEntryCount> escort_sell_marks{};
    PilotShorts<kPilotFleetEntryCount> fighter_variants{};

    // Timed state of the scenario
    PilotShorts<kPilotDisasterCount> disaster_days_left{};
    PilotShorts<kPilotDisasterCount> disaster_stellar{};
    PilotShorts<kPilotCronCount> cron_state_a{};  // -1 inactive
    PilotShorts<kPilotCronCount> cron_state_b{};
    PilotShorts<kPilotRankCount> rank_active{};
    PilotShorts<4> economy_indexes = {100, 100, 100, 100};

    // Missions, with each slot's block
    std::array<MissionSlotStatus, kMissionSlotCount> mission_status{};
    std::array<MissionSlot, kMissionSlotCount> missions{};

    bool operator==(const PilotRecord&) const = default;
};

// The defaults of a new game: credits 10000, date 2250-01-01, and -1 in every entry of the
// stellar regenerations, the disasters, the timed events, the escorts, fighters and variants.
PilotRecord PilotRecord_NewGameDefaults();

// Copies the running game into a record that starts from the defaults.
PilotRecord PilotRecord_CaptureFromGame(const GameState& game);

// Puts a record into the running game. Some values are gated on the installed scenario: a dominated
// stellar's strength and counter become 0, undefined personalities, disasters, timed events and
// ranks are reset, and the stellars' live flags follow their regeneration countdowns.
void PilotRecord_ApplyToGame(const PilotRecord& record, GameState& game);

// The personality step of the capture alone: both state flags of the first 1024 personalities as
// 0 or 1.
void PilotRecord_CapturePersonalityFlags(const std::vector<Personality>& personalities, PilotRecord& record);

}  // namespace game
