// Stellars, asteroids and debris in combat: armed stellars shooting at the ships their government
// objects to, deadly stellars destroying what touches them, planet-busting shots wearing
// destructible stellars down, shots chipping, pushing and breaking rocks, and ships scooping up the
// pieces. Everything works on the player's current system only.
#pragma once

#include <cstdint>

namespace game {

struct GameState;
struct Shot;
struct Asteroid;
struct Stellar;
struct Weapon;

// Once per step: every armed, intact stellar of the player's system counts its reload down by the
// step scale, and once it has run out fires at the nearest ship in range that it objects to.
void Stellar_FireDefences(GameState& game);

// One defence shot of weapon `weapon_id` (a 128-based id) from the stellar at ship slot `target`,
// led by the target's motion; the index of the new shot, or -1 when the shot list holds 128 shots,
// the weapon is missing or the slot is not one.
int Stellar_SpawnDefenceShot(GameState& game, const Stellar& stellar, int target, std::int16_t weapon_id);

// The ticks a defence shot of speed `speed` (px per tick) needs to cover `distance` px: straight
// for most weapons; a rocket (guidance 6) accelerates, covering its first speed x 19.59 px in a
// third of the time.
double Stellar_DefenceLeadTicks(double distance, double speed, std::int16_t guidance);

// Once per step, after the defences: a ship whose mask touches a deadly stellar of the player's
// system is gone at once, with only its final explosion, unless its class or (for the player) an
// outfit makes it immune.
void Stellar_ApplyDeadlyContact(GameState& game);

// Once per step, after the collision passes: the player (while its scoop is ready) and non-player
// ships collecting cargo pick up the debris they touch.
void Ship_ScoopDebris(GameState& game);

// A planet-busting shot against the destructible stellars of the player's system: it strikes the
// first intact one its mask overlaps, which may be destroyed (its script runs, and the player's shot
// is a crime). True when it struck one; the shot is then dead.
bool Shot_HitDestructibleStellar(GameState& game, Shot& shot, const Weapon& weapon);

// A shot striking a rock: its explosion, the blast of the player's shot on the ships around, the
// strength lost to energy damage, then the push of its impact or the break; the shot dies.
void Shot_HitAsteroid(GameState& game, Shot& shot, Asteroid& asteroid);

// The rock falls apart: its yield as scoopable debris, a burst of dust, its explosion and its
// fragments; the slot is freed. A rock without a type record only vanishes.
void Asteroid_Break(GameState& game, Asteroid& asteroid);

}  // namespace game
