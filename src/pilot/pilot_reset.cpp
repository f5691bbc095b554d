// The player and world resets.
#include "pilot/pilot_reset.hpp"

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "flight/transient_objects.hpp"
#include "flight/travel_routes.hpp"
#include "missions/mission_events.hpp"
#include "scenario/game_state.hpp"
#include "scenario/player_outfits.hpp"
#include "scenario/player_ship_stats.hpp"

namespace game {

namespace {

constexpr float kResetPosition = 50.0f;
// Sits below the -1 that the pilot record uses as its own default for this field, so testing for
// one exact negative value would miss the other.
constexpr float kNoDeathCountdown = -999.0f;
constexpr std::int16_t kEconomyIndexNeutral = 100;
constexpr std::uint16_t kStellarAlwaysDominated = 0x20;  // second flag word
constexpr std::uint16_t kStellarStartsDestroyed = 0x40;  // second flag word
constexpr int kArrivalRollShift = 21;
// The flight-hint stage that shows no hints.
constexpr std::int16_t kNoFlightHints = 32767;

// The name is moved out before the whole ship is overwritten with a default one, then moved back;
// it is the only value of the old ship that survives. Fields not assigned here, such as the
// credits and the current system, end up at the defaults of Ship, so a caller that wants other
// values must set them after this call.
void ResetPlayerShip(GameState& game) {
    std::string name = std::move(game.player->ship_name);
    *game.player = Ship{};
    Ship& ship = *game.player;
    ship.ship_name = std::move(name);
    ship.pos_x = kResetPosition;
    ship.pos_y = kResetPosition;
    ship.in_use = true;
    ship.ai_behavior_code = -1;
    ship.nav_mode = -1;
    ship.active_weapon_bank_slot = -1;
    ship.death_countdown = kNoDeathCountdown;
    ship.set_step_direction = 1;
}

// Active missions are aborted first, so their ships are released, before the slots are wiped.
void ClearMissionSlots(GameState& game) {
    for (std::size_t slot = 0; slot < game.mission_status.size(); ++slot) {
        if (game.mission_status[slot].active) {
            // The false argument aborts the mission without running its abort script.
            Mission_Abort(game, static_cast<std::int16_t>(slot), false, {});
        }
    }
    game.mission_status.fill(MissionSlotStatus{});
    MissionSlot_DefaultConstructArray(game.mission_slots);
}

// Indexes go back to -1 rather than 0, because 0 is a valid entry of the scenario's tables. The
// speed multiplier goes back to 1, its neutral value. The arrival roll takes one number from the
// game's random sequence, so adding or removing a call of this function shifts every later draw.
void ClearTravelState(GameState& game) {
    game.hail_roll = -1;
    Travel_SetLinkSlot(game, -1);
    game.starmap_destination_system_id = -1;
    game.route.fill(-1);
    game.selected_stellar_id = -1;
    game.selected_stellar_is_manual = false;
    game.landing_clearance = -1;
    game.engaged_stellar_id = -1;
    game.destination_system_id = -1;
    game.hyperspace_mode = false;
    game.engaging = false;
    game.arrival_pending = false;
    game.last_jump_days = 0;
    game.jump_phase = 0;
    game.jump_sound_started = false;
    game.jump_ready = false;
    game.jump_clear_notified = false;
    game.jump_elapsed_ticks = 0.0f;
    game.jump_heading = 0.0f;
    game.jump_x2_mode = false;
    game.jump_speed_multiplier = 1;
    // The top 11 bits of one draw: 0..2047.
    game.arrival_roll = static_cast<std::int16_t>(game.random() >> kArrivalRollShift);
    game.launch_greeting_counter = kNoFlightHints;
}

void ClearFlightFlags(GameState& game) {
    game.player_death_complete = false;
    game.leave_flight_requested = false;
    game.threat_now = false;
    game.threat_before = false;
    game.threat_warning_requested = false;
    game.player_timed_values.fill(0.0f);  // the timed outfit's timer and the repair hold-off
}

}  // namespace

// The order matters: the ship, holds, outfits and missions are emptied first, and the derived
// figures are worked out from that empty state at the end.
void Pilot_ResetPlayer(GameState& game) {
    ResetPlayerShip(game);
    game.bins.fill(0);
    game.outfit_counts.fill(0);
    game.junk.fill(0);
    ClearMissionSlots(game);
    Spaceflight_ClearTransientObjects(game);
    game.economy_indexes.fill(kEconomyIndexNeutral);
    game.escort_group_commands.fill(-1);
    ClearTravelState(game);
    ClearFlightFlags(game);
    game.system_reinforcement_counts.fill(0);
    game.system_reinforcement_timers.fill(0.0f);
    // A negative system id turns into a huge unsigned number here, so the single bounds check
    // below rejects it along with ids past the table.
    const auto current = static_cast<std::size_t>(game.player->current_system_id);
    if (current < game.system_reinforcement_timers.size()) {
        game.system_reinforcement_timers[current] = -1.0f;
    }
    game.mission_last_roll_stellar = -1;
    // Has to come after the outfit counts are zeroed, or the effects of the previous pilot's
    // outfits would carry over into the stats below.
    Player_RecomputeOutfitEffects(game);
    // The fresh ship starts with full shields, armour and fuel.
    const PlayerShipStats stats = Player_RefreshShipStats(game);
    game.player->shield = stats.max_shield;
    game.player->armor = stats.max_armor;
    game.player->fuel_points = stats.fuel_capacity;
}

// The legal records must be in place for each system of the loaded scenario, so the scenario has
// to be loaded before this runs.
void Pilot_ResetWorldState(GameState& game, bool reset_combat_rating) {
    if (reset_combat_rating) {
        game.combat_rating = 0;
    }
    const std::vector<StarSystem>& systems = game.scenario.systems;
    // Records past the system count (from a larger scenario) are kept, not cut.
    if (game.legal_status.size() < systems.size()) {
        game.legal_status.resize(systems.size(), 0);
    }
    for (std::size_t i = 0; i < systems.size(); ++i) {
        // A system whose government index finds no government gets an initial record of 0.
        const Government* government = Scenario_FindGovernmentByIndex(game.scenario, systems[i].government);
        const std::int16_t initial = government != nullptr ? government->initial_record : 0;
        // Records are only ever raised: with an initial record of 20, a record of 50 stays 50 and
        // one of -30 becomes 20.
        game.legal_status[i] = std::max(game.legal_status[i], initial);
    }
    for (Stellar& stellar : game.scenario.stellars) {
        // Assigned both ways, so a stellar dominated during play loses that state unless its flag
        // word makes it permanent.
        stellar.dominated = (stellar.flags2 & kStellarAlwaysDominated) != 0;
    }
    game.rank_index = -1;
}

void Stellar_ResetAllForNewGame(GameState& game) {
    for (Stellar& stellar : game.scenario.stellars) {
        stellar.dominated = (stellar.flags2 & kStellarAlwaysDominated) != 0;
        if ((stellar.flags2 & kStellarStartsDestroyed) != 0) {
            // The whole live flag word becomes -1 to mark a destroyed stellar; an intact one gets
            // a copy of its scenario flags instead.
            stellar.live_flags = -1;
            // A negative regen_days gives a countdown of 1; other values, 0 included, are copied
            // unchanged.
            stellar.regen_countdown = stellar.regen_days < 0 ? std::int16_t{1} : stellar.regen_days;
        } else {
            stellar.live_flags = stellar.flags;
            stellar.regen_countdown = 0;
        }
    }
}

}  // namespace game
