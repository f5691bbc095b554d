// Clearing the flight world.
#include "flight/transient_objects.hpp"

#include "scenario/game_state.hpp"

namespace game {

void Spaceflight_ClearTransientObjects(GameState& game) {
    // The selections name objects of the system being left; the route and the jump destination
    // survive a landing, and a jump resets them anyway.
    game.player->primary_target_ship_slot = -1;
    game.selected_stellar_id = -1;
    game.landing_clearance = -1;
    game.last_selected_stellar = -1;
    game.shots.clear();
    game.shot_cap_warned = false;
    // A default object is a free slot.
    game.beams.fill(Beam{});
    game.weapon_effects.fill(WeaponEffect{});
    game.explosions.fill(Explosion{});
    game.escape_pods.fill(EscapePod{});
    game.debris.fill(Debris{});
    game.particles.clear();
    game.particle_tick_accumulator = 0.0f;
    game.particle_cap_warned = false;
    game.trail_tick_carry = 0.0f;
    game.weapon_sound_requests.clear();
    game.explosion_sound_requests.clear();
}

}  // namespace game
