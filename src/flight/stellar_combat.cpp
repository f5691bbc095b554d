// Stellars, asteroids and debris in combat.
#include "flight/stellar_combat.hpp"

namespace game {

void Stellar_FireDefences(GameState& /*game*/) {}

void Stellar_ApplyDeadlyContact(GameState& /*game*/) {}

void Ship_ScoopDebris(GameState& /*game*/) {}

}  // namespace game
