// The system arrival block and its pieces.
#include "flight/system_arrival.hpp"

#include <algorithm>
#include <cstddef>

#include "ai/ai_goals.hpp"
#include "ai/fleet_spawns.hpp"
#include "ai/formation.hpp"
#include "ai/ship_slots.hpp"
#include "ai/system_population.hpp"
#include "flight/asteroid_field.hpp"
#include "flight/targeting_queries.hpp"
#include "missions/mission_progress.hpp"
#include "missions/personality_hails.hpp"
#include "scenario/game_random.hpp"
#include "scenario/game_state.hpp"

namespace game {

namespace {

constexpr std::int16_t kNone = -1;
// Held in the player's `hyperspace_jump_timer` from the slot clearing until the spawning is done,
// so the services called in between can tell an arrival in progress from the resting value 0.
constexpr float kJustArrived = -999.0f;

// The rolls of the arrival.
constexpr int kArrivalRollRange = 2048;
constexpr std::int16_t kSpawnDelayBase = 30;
constexpr int kSpawnDelaySpread = 30;

// The economy indexes: two drift indexes, then two roll indexes.
constexpr std::size_t kDriftIndexes = 2;
constexpr std::int16_t kDriftLowest = 85;
constexpr std::int16_t kDriftHighest = 115;
// With `kDriftUpBelow` this cuts the non-zero 32-bit values into three equal parts of 1431655765:
// 1 to 1431655765 moves down, 1431655766 to 2863311530 moves up, and the rest stays. The split is
// even only because zero is drawn again.
constexpr std::uint32_t kDriftDownBelow = 1431655766u;
constexpr std::uint32_t kDriftUpBelow = 2863311531u;
constexpr std::int16_t kRollBase = 90;
constexpr int kRollSpread = 21;

// The manoeuvring time of ships that came through a gate with the player.
constexpr int kEscortManeuverBase = 15;
constexpr int kEscortManeuverSpread = 20;
constexpr int kMissionManeuverBase = 100;
constexpr int kMissionManeuverSpread = 50;
constexpr std::int16_t kFollowsPlayerSystem = -6;

// Folds an unknown id and a record that is not loaded into one null result, so callers need a
// single test.
const Stellar* StellarRecord(const GameState& game, std::int16_t id) {
    const Stellar* stellar = Scenario_FindStellar(game.scenario, id);
    return stellar != nullptr && stellar->loaded ? stellar : nullptr;
}

// Launches a ship that came through with the player from the stellar at (x, y), with the player's
// heading and base + U(spread) steps of manoeuvring drawn after the launch's own draws.
void LaunchBeside(GameState& game, Ship& ship, std::int16_t stellar_id, float x, float y, int base, int spread) {
    // The launch comes first so that the position, heading and timer written below are the ones
    // that stand, whatever it sets itself.
    Ship_BeginLaunchFromStellar(game, ship, stellar_id);
    ship.pos_x = x;
    ship.pos_y = y;
    ship.heading = game.player->heading;
    ship.ai_maneuver_timer = static_cast<float>(base + Random_UniformBelow(game, spread));
}

}  // namespace

// Built on the first call and kept for the life of the program, so the returned reference stays
// valid. The arrival block calls these members without testing them, so a substitute set must fill
// in each one.
const ArrivalServices& Arrival_GameServices() {
    static const ArrivalServices services = [] {
        ArrivalServices s;
        s.spawn_asteroid_field = [](GameState& game) { Asteroid_SpawnSystemField(game); };
        s.clear_slots = [](GameState& game, bool include_escorts) { Npc_ClearSlots(game, include_escorts); };
        s.update_mission_slots = [](GameState& game) { Mission_UpdateSlotsOnSystemArrival(game); };
        s.prepare_mission_ships = [](GameState& game, bool through_gate) {
            Mission_PrepareSlotShipsOnJumpArrival(game, through_gate);
        };
        s.process_escort_arrival = [](GameState& game, bool restore) { Npc_ProcessSystemArrival(game, restore); };
        s.spawn_mission_fleets = [](GameState& game, std::int16_t system, bool arrival, std::uint64_t clock_ms) {
            Npc_SpawnMissionFleets(game, system, arrival, clock_ms);
        };
        s.reroll_mission_availability = [](GameState& game) { Mission_RerollAvailabilityRandoms(game); };
        s.spawn_personalities = [](GameState& game, std::int16_t system) { Npc_SpawnSystemPersonalities(game, system); };
        s.update_population = [](GameState& game, std::int16_t system, std::uint64_t clock_ms) {
            Npc_UpdateSystemPopulation(game, system, clock_ms);
        };
        s.maybe_spawn_special_personality = [](GameState& game) { System_MaybeSpawnSpecialPersonality(game); };
        s.rebuild_system_links = [](GameState& game) { Stellar_RebuildSystemLinks(game); };
        return s;
    }();
    return services;
}

// Runs the arrival in a fixed order: clear the old system's ships, move the economy, bring in
// missions, escorts and fleets, populate, then reset the player's selections and pay wages. Many
// steps draw random numbers from the same game state, so moving one changes the results of those
// after it. `arrival` is set only when the player came through a stellar, and then names where the
// accompanying ships emerge.
void Arrival_RunSystemArrivalBlock(GameState& game, std::uint64_t now_ms, std::uint64_t spawn_clock_ms,
                                   const std::optional<RestrictedTravelArrival>& arrival, const ArrivalScreen& screen,
                                   const ArrivalServices& services) {
    if (!game.arrival_pending) {
        return;
    }
    services.spawn_asteroid_field(game);
    if (screen.reset_space_dust) {
        screen.reset_space_dust();
    }
    services.clear_slots(game, false);
    game.player->hyperspace_jump_timer = kJustArrived;
    Economy_DriftIndexes(game);
    Economy_RerollIndexes(game);
    services.update_mission_slots(game);
    if (arrival) {
        // Wormhole arrivals are prepared too; the flag only tells the callee which kind of passage
        // it was.
        services.prepare_mission_ships(game, !arrival->wormhole);
    }
    services.process_escort_arrival(game, false);
    // Fleets get `spawn_clock_ms` while the population update below gets `now_ms`; the two clocks
    // are separate parameters and must not be swapped.
    services.spawn_mission_fleets(game, game.player->current_system_id, false, spawn_clock_ms);
    game.arrival_roll = static_cast<std::int16_t>(Random_UniformBelow(game, kArrivalRollRange));
    game.arrival_spawn_delay =
        static_cast<std::int16_t>(kSpawnDelayBase + Random_UniformBelow(game, kSpawnDelaySpread));
    game.mission_last_roll_stellar = kNone;
    services.reroll_mission_availability(game);
    services.spawn_personalities(game, game.player->current_system_id);
    if (arrival) {
        services.update_population(game, game.player->current_system_id, now_ms);
        MissionShips_ArriveWithPlayer(game, arrival->destination);
        services.maybe_spawn_special_personality(game);
        // Escorts go last, so a mission ship that is still led by slot 0 is launched a second time
        // here and ends with the shorter escort manoeuvring time.
        Escorts_ArriveWithPlayer(game, arrival->destination);
    } else {
        services.maybe_spawn_special_personality(game);
    }
    Ship& player = *game.player;
    player.hyperspace_jump_timer = 0.0f;
    // Ship slots have been cleared and refilled by now, so a slot number kept from before could
    // point at an unrelated ship.
    player.primary_target_ship_slot = kNone;
    game.target_highlight_timer = 0.0f;
    services.rebuild_system_links(game);
    game.selected_stellar_id = kNone;
    game.selected_stellar_is_manual = false;
    game.landing_clearance = kNone;
    Player_PayJumpWages(game, screen.show_text);
}

void Escorts_ArriveWithPlayer(GameState& game, std::int16_t stellar) {
    const Stellar* record = StellarRecord(game, stellar);
    if (record == nullptr) {
        return;
    }
    const auto x = static_cast<float>(record->x);
    const auto y = static_cast<float>(record->y);
    // Slot 0 is the leader the escorts are matched against, so the search starts at 1.
    for (std::size_t slot = 1; slot < game.ships.size(); ++slot) {
        Ship& ship = game.ships[slot];
        if (ship.in_use && ship.squad_leader_ship_slot == 0) {
            LaunchBeside(game, ship, stellar, x, y, kEscortManeuverBase, kEscortManeuverSpread);
        }
    }
}

void MissionShips_ArriveWithPlayer(GameState& game, std::int16_t stellar) {
    const Stellar* record = StellarRecord(game, stellar);
    if (record == nullptr) {
        return;
    }
    const auto x = static_cast<float>(record->x);
    const auto y = static_cast<float>(record->y);
    for (std::size_t mission = 0; mission < game.mission_slots.size(); ++mission) {
        const MissionSlot& slot = game.mission_slots[mission];
        // Only an active mission whose ships follow the player, with ships left, start 0 and spawn
        // delay -1, qualifies. `mission_status` and `mission_slots` are parallel, so one index
        // must be valid in both.
        if (!game.mission_status[mission].active || slot.ship_system != kFollowsPlayerSystem || slot.ship_count <= 0 ||
            slot.ship_start != 0 || slot.ship_spawn_delay != -1) {
            continue;
        }
        for (std::size_t index = 1; index < game.ships.size(); ++index) {
            Ship& ship = game.ships[index];
            if (!ship.in_use || ship.mission_fleet_slot != static_cast<std::int16_t>(mission)) {
                continue;
            }
            // Mission ships drop their old motion and grudge before launching; the escort path
            // does not do this itself.
            ship.vel_x = 0.0f;
            ship.vel_y = 0.0f;
            ship.speed = 0.0f;
            ship.grudge = kNone;
            LaunchBeside(game, ship, stellar, x, y, kMissionManeuverBase, kMissionManeuverSpread);
        }
    }
}

void Player_PayJumpWages(GameState& game, const EscortMessageSink& sink) {
    const std::int16_t days = game.last_jump_days;
    // The day count is cleared before paying, so each jump is charged once: a second call finds 0
    // and pays nothing. A negative count is also discarded.
    game.last_jump_days = 0;
    if (days > 0) {
        Player_PayEscortWages(game, days, sink);
    }
}

// Maps a non-zero draw to a step: 1 gives -1, 1431655766 gives 1 and 2863311531 gives 0.
int Economy_DriftStep(std::uint32_t r) {
    if (r < kDriftDownBelow) {
        return -1;
    }
    return r < kDriftUpBelow ? 1 : 0;
}

void Economy_DriftIndexes(GameState& game) {
    for (std::size_t i = 0; i < kDriftIndexes; ++i) {
        std::uint32_t r = 0;
        // Zero is rejected to keep the three outcomes equally likely, so an index may use more
        // than one draw. A generator that only returned zero would never leave this loop.
        while (r == 0) {
            r = static_cast<std::uint32_t>(game.random());
        }
        const int moved = game.economy_indexes[i] + Economy_DriftStep(r);
        // The limits hold the index in 85 to 115: at 115 an upward step gives 116 and is cut back
        // to 115. A value that starts outside is pulled to the nearest limit at once.
        game.economy_indexes[i] = static_cast<std::int16_t>(std::clamp<int>(moved, kDriftLowest, kDriftHighest));
    }
}

// Fills entries 2 and 3 afresh, regardless of their old values, so `economy_indexes` needs at
// least four entries. A draw of 0 gives 90 and a draw of 20 gives 110.
void Economy_RerollIndexes(GameState& game) {
    for (std::size_t i = kDriftIndexes; i < kDriftIndexes * 2; ++i) {
        game.economy_indexes[i] = static_cast<std::int16_t>(kRollBase + Random_UniformBelow(game, kRollSpread));
    }
}

}  // namespace game
