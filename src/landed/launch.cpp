// The take-off, the system around the player afterwards, and the stellars' animation reset.
#include "landed/launch.hpp"

#include <algorithm>
#include <filesystem>
#include <optional>

#include "ai/fleet_spawns.hpp"
#include "ai/formation.hpp"
#include "ai/ship_slots.hpp"
#include "core/log.hpp"
#include "flight/asteroid_field.hpp"
#include "flight/flight_input.hpp"
#include "flight/system_arrival.hpp"
#include "flight/system_knowledge.hpp"
#include "flight/targeting_queries.hpp"
#include "flight/transient_objects.hpp"
#include "flight/travel_routes.hpp"
#include "landed/refuel.hpp"
#include "missions/mission_progress.hpp"
#include "missions/personality_hails.hpp"
#include "pilot/pilot_files.hpp"
#include "scenario/calendar.hpp"
#include "scenario/game_random.hpp"
#include "scenario/game_state.hpp"
#include "scenario/player_ship_stats.hpp"

namespace game {

namespace {

// Takes the landed player back into flight in two stages. Player_LaunchFromStellar restores the
// ship, lets a day pass and saves the pilot while the player still counts as landed, then ends
// that state; System_ReenterAfterLaunch refills the system around the ship. Both work on the
// shared GameState and draw from its random generator, so moving a draw changes the ones after it.
// Stellar_ResetVisitState shares the animation reset and then winds one stellar to its last frame.
constexpr float kRadiansPerDegree = 0.017453292f;
constexpr int kHeadingDegrees = 360;
constexpr std::int16_t kVisitedLanded = 2;
constexpr std::int16_t kNone = -1;
constexpr std::int16_t kSpawnDelayBase = 30;
constexpr int kSpawnDelaySpan = 30;

// Leaves anim_timer alone; Stellar_ResetVisitState sets it for its own stellar.
void ResetStellarAnimations(GameState& game) {
    for (Stellar& stellar : game.scenario.stellars) {
        stellar.anim_frame = 0;
        stellar.anim_next_frame = 0;
        stellar.sprite_frame = 0;
    }
}

}  // namespace

void Player_LaunchFromStellar(GameState& game) {
    Ship& player = *game.player;
    player.vel_x = 0.0f;
    player.vel_y = 0.0f;
    player.speed = 0.0f;
    if (game.player_moved_flag) {
        // A script moved the player while landed: take off from where it put the ship, once.
        game.player_moved_flag = false;
    } else if (player.ai_secondary_target_slot < 0) {
        // A slot below 0 names no stellar, so the ship starts at the system's origin.
        player.pos_x = 0.0f;
        player.pos_y = 0.0f;
    } else if (const Stellar* stellar = Scenario_FindStellar(game.scenario, player.ai_secondary_target_slot);
               stellar != nullptr && stellar->loaded) {
        // When the id finds no loaded stellar, neither branch runs and the ship keeps the position
        // it had.
        player.pos_x = static_cast<float>(stellar->x);
        player.pos_y = static_cast<float>(stellar->y);
    }
    // Cleared so that the refresh works the figures out anew; shield and armour then match what
    // the ship carries now.
    game.player_stats_valid = false;
    const PlayerShipStats stats = Player_RefreshShipStats(game);
    player.shield = stats.max_shield;
    player.armor = stats.max_armor;
    if (game.safe) {
        // Has to run while selected_stellar_id is still set, because the refueller logs it; the id
        // is cleared further down.
        Player_RunAutoRefueller(game);
    }

    // The day's changes come before the save, so the pilot is stored with them already made.
    Calendar_AdvanceDay(game);
    Economy_DriftIndexes(game);
    System_MarkVisited(game, player.current_system_id, kVisitedLanded);
    Mission_RerollSlotCountersOnLaunch(game);

    if (!game.pilot.empty()) {
        // Without a pilots folder the save is skipped and nothing is logged.
        if (const std::optional<std::filesystem::path> folder = Pilot_GetPilotsFolder()) {
            if (!Pilot_Save(*folder, game, Stellar_IdToIndex(player.ai_secondary_target_slot))) {
                Log_Error("launch: could not autosave pilot '{}'", game.pilot);
            }
        }
    }

    // Whole degrees 0..359 turned into radians: a draw of 90 gives about 1.571.
    player.heading = static_cast<float>(Random_UniformBelow(game, kHeadingDegrees)) * kRadiansPerDegree;
    game.player_landed = false;
    FlightInput_LatchAllHeld(game);
    game.selected_stellar_id = kNone;
    game.selected_stellar_is_manual = false;
    game.landing_clearance = kNone;
    Spaceflight_ClearTransientObjects(game);
}

void System_ReenterAfterLaunch(GameState& game) {
    Ship& player = *game.player;
    player.primary_target_ship_slot = kNone;
    game.target_highlight_timer = 0.0f;
    game.arrival_spawn_delay = static_cast<std::int16_t>(kSpawnDelayBase + Random_UniformBelow(game, kSpawnDelaySpan));
    // The slots are emptied before the arrival, fleet and personality passes below fill them;
    // clearing later would throw away what those passes placed.
    Npc_ClearSlots(game, false);
    Npc_ProcessSystemArrival(game, true);
    Npc_SpawnMissionFleets(game, player.current_system_id, true, game.last_frame_clock_ms);
    Npc_SpawnSystemPersonalities(game, player.current_system_id);
    Stellar_RebuildSystemLinks(game);
    Travel_SetLinkSlot(game, kNone);
    Travel_RearmRouteNextHop(game);
    System_MaybeSpawnSpecialPersonality(game);
    ResetStellarAnimations(game);
    Asteroid_SpawnSystemField(game);
}

void Stellar_ResetVisitState(GameState& game, std::int16_t stellar_id) {
    // Comes before the id tests, so an id below 128 or one that finds nothing still leaves every
    // stellar at frame 0.
    ResetStellarAnimations(game);
    if (stellar_id < kFirstScenarioId) {
        return;
    }
    if (Stellar* stellar = Scenario_FindStellar(game.scenario, stellar_id); stellar != nullptr && stellar->loaded) {
        // A stellar without frames starts at frame 0, never at -1.
        const std::int16_t last = static_cast<std::int16_t>(std::max(stellar->anim_frame_count - 1, 0));
        // With 8 frames this is frame 7. All three frame fields are set together so that they
        // agree.
        stellar->anim_frame = last;
        stellar->anim_next_frame = last;
        stellar->sprite_frame = last;
        stellar->anim_timer = -static_cast<float>(stellar->value_34);
    }
}

}  // namespace game
