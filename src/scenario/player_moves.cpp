// Scripted moves of the player between systems.
#include "scenario/player_moves.hpp"

#include <cstddef>

#include "flight/targeting_queries.hpp"
#include "flight/transient_objects.hpp"
#include "missions/mission_progress.hpp"
#include "scenario/game_state.hpp"
#include "scenario/table_index.hpp"

namespace game {

namespace {

// Moves the player and the ships following the player to another star system on a script's
// request. The target is checked first, so a refused move changes nothing; then the player's
// system and, depending on the operation, the position or landed stellar are set, and the
// followers are brought along. The refresh of the flight world comes last, when the new system is
// already in place, and is skipped while landed.
constexpr char kMoveToFirstStellar = 'M';

// The first of the system's stellar entries that names an existing stellar; -1 when none.
std::int16_t FirstStellarId(const GameState& game, const StarSystem& system) {
    for (const std::int16_t id : system.stellars) {
        if (id < kFirstScenarioId) {
            continue;
        }
        const Stellar* stellar = Scenario_FindStellar(game.scenario, id);
        // An id that names no loaded stellar is passed over, so a caller may look up the returned
        // id without a null check.
        if (stellar != nullptr && stellar->loaded) {
            return id;
        }
    }
    return -1;
}

}  // namespace

bool Player_MoveToSystemFirstNav(GameState& game, std::int16_t system_id, char operation) {
    // Ships store the system as a table index, not as an id: id 130 becomes index 2.
    const int index = system_id - kFirstScenarioId;
    if (index < 0 || static_cast<std::size_t>(index) >= kSystemSlots) {
        return false;
    }
    const StarSystem* system = Table_AtIndex(game.scenario.systems, index);
    if (system == nullptr || !system->present) {
        return false;
    }
    Ship& player = *game.player;
    player.current_system_id = static_cast<std::int16_t>(index);
    // The player's landed stellar is kept in this slot field.
    player.ai_secondary_target_slot = -1;

    if (operation == kMoveToFirstStellar) {
        const std::int16_t stellar_id = FirstStellarId(game, *system);
        if (stellar_id != -1) {
            if (game.player_landed) {
                // This field takes the stellar's id, not an index, and position and velocity stay
                // as they are while landed.
                player.ai_secondary_target_slot = stellar_id;
            } else {
                const Stellar* stellar = Scenario_FindStellar(game.scenario, stellar_id);
                player.pos_x = stellar->x;
                player.pos_y = stellar->y;
                player.vel_x = 0.0f;
                player.vel_y = 0.0f;
            }
        } else if (!game.player_landed && game.safe) {
            // Without a stellar to arrive at, the system's centre rather than wherever the player was.
            player.pos_x = 0.0f;
            player.pos_y = 0.0f;
            player.vel_x = 0.0f;
            player.vel_y = 0.0f;
        }
    } else {
        game.player_moved_flag = true;
    }

    for (std::size_t slot = 1; slot < kShipSlotCount; ++slot) {
        Ship& ship = game.ships[slot];
        // The player is slot 0, so a squad leader of 0 marks a follower. Followers of any
        // behaviour move, not only the trader escorts.
        if (ship.in_use && ship.squad_leader_ship_slot == 0) {
            ship.current_system_id = static_cast<std::int16_t>(index);
        }
    }
    Player_MoveToSystemCenter(game);
    return true;
}

void Player_MoveToSystemCenter(GameState& game) {
    if (game.player_landed) {
        return;
    }
    Spaceflight_ClearTransientObjects(game);
    game.player->primary_target_ship_slot = -1;
    Stellar_RebuildSystemLinks(game);
    Mission_UpdateSlotsOnSystemArrival(game);
}

}  // namespace game
