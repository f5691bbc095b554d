// Stellars, asteroids and debris in combat: stellar defences, deadly stellars and debris pick-up.
#pragma once

namespace game {

struct GameState;
struct Shot;
struct Asteroid;
struct Weapon;

// Once per step. For now nothing.
void Stellar_FireDefences(GameState& game);
void Stellar_ApplyDeadlyContact(GameState& game);
void Ship_ScoopDebris(GameState& game);

// A planet-busting shot against the destructible stellars of its system; true when it struck one.
// For now it strikes none.
bool Shot_HitDestructibleStellar(GameState& game, Shot& shot, const Weapon& weapon);

// A shot striking a rock. For now the shot only dies; the chipping, push and break come with the
// asteroid rules.
void Shot_HitAsteroid(GameState& game, Shot& shot, Asteroid& asteroid);

}  // namespace game
