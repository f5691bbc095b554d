// Stellars, asteroids and debris in combat: stellar defences, deadly stellars and debris pick-up.
#pragma once

namespace game {

struct GameState;

// Once per step. For now nothing.
void Stellar_FireDefences(GameState& game);
void Stellar_ApplyDeadlyContact(GameState& game);
void Ship_ScoopDebris(GameState& game);

}  // namespace game
