// Stellars, asteroids and debris in combat.
#include "flight/stellar_combat.hpp"

#include "scenario/flight_objects.hpp"

namespace game {

void Stellar_FireDefences(GameState& /*game*/) {}

void Stellar_ApplyDeadlyContact(GameState& /*game*/) {}

void Ship_ScoopDebris(GameState& /*game*/) {}

bool Shot_HitDestructibleStellar(GameState& /*game*/, Shot& /*shot*/, const Weapon& /*weapon*/) {
    return false;
}

void Shot_HitAsteroid(GameState& /*game*/, Shot& shot, Asteroid& /*asteroid*/) {
    shot.dead = true;
}

}  // namespace game
