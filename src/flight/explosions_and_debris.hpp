// The short-lived objects of flight that only look and sound: explosions, the escape pods that
// dying ships eject, particle sparks and tumbling debris. They live in the game state (fixed slot
// arrays, and one list of particles); the spawns below take the first free slot and drop the object
// when none is free. The scene's visual update advances them once after every flight step.
#pragma once

#include <cstddef>
#include <cstdint>

namespace game {

struct GameState;
struct Ship;
struct Weapon;

// The live particles are capped so that long trail lives from the data cannot grow the list without
// bound; a burst that meets the cap stops appending (and drawing) and the flight warns once.
inline constexpr std::size_t kParticleCap = 65536;

// An explosion of impact-effect type 0..63 at (x, y). Types 1000..1063 first throw a cluster whose
// extent follows `size` (int(size × 0.04) explosions of type 1 and int(size × 0.16) of type 0 at
// random offsets, with random start delays), then the main explosion of type - 1000. Other types do
// nothing. With `with_sound` the effect's sound is queued, even when the table was full.
void Explosion_Spawn(GameState& game, float x, float y, std::uint16_t type, std::int16_t size, bool with_sound);

// One explosion of impact-effect type 0..63 at (x, y) that starts after `delay` ticks (not below 0),
// without a sound, in the first free slot. A type above 63, read as unsigned (so any negative
// type), does nothing; so does a full table.
void Explosion_SpawnDelayed(GameState& game, float x, float y, std::int16_t type, std::int16_t delay);

// Grows each explosion's phase by s × the effect's rate once its start delay has run out; frees the
// explosions whose type has no effect or a rate of 0 or less. The view frees the finished ones.
void Explosion_UpdateAll(GameState& game, float s);

// One escape pod leaving the ship in a random direction at 1.0..1.9 px a step, living 150..249 steps.
void EscapePod_Eject(GameState& game, Ship& ship);
void EscapePod_UpdateAll(GameState& game, float s);

// Appends `count` particles around (x, y): speed `speed` (px per tick) varied by up to `spread`
// percent either way when it is 1..99, a random direction, a life of `life_min`..`life_max` ticks,
// and within `radius` px of the point when it is 1 or more. Positions and velocities are kept in
// 1/256 px.
void Particle_SpawnBurst(GameState& game, float x, float y, float speed, int spread, int life_min, int life_max,
                         std::int32_t colour, std::int16_t brightness, int count, int radius);

// The sparks of a hit at (x, y): the weapon's hit-particle burst with speed spread `spread` percent,
// living from the weapon's hit-particle life to 1.25 times it.
void Particle_SpawnHitBurst(GameState& game, float x, float y, const Weapon& weapon, int spread);

// The trail puff of one shot of weapon `weapon_index` at (x, y) heading `heading_degrees`, starting
// `distance_back` px behind it, in one of the weapon's eight trail speeds and colours.
void Particle_SpawnTrail(GameState& game, float x, float y, int weapon_index, float heading_degrees,
                         float distance_back, std::int16_t brightness);

// Runs the whole 21 ms ticks that s adds (carrying the rest), each lowering every life by one and
// moving the particles that stay alive; then drops the dead ones, keeping the order of the rest.
void Particle_UpdateAll(GameState& game, float s);

// A fragment of a broken asteroid at (x, y) that ships can scoop up for `item`, drawn as debris
// `kind`, drifting slowly in the player's system for 300..499 steps.
void Debris_SpawnAsteroidFragment(GameState& game, float x, float y, std::int16_t item, std::int16_t kind);

// One piece of jettisoned cargo behind the ship (half its sprite width back), drifting off within
// about 30° of the stern, living 180..269 steps; it cannot be scooped up.
void Debris_SpawnJettisonedCargo(GameState& game, const Ship& ship);

// Turns, moves and ages the debris; a piece whose life falls below 0 is free.
void Debris_UpdateAll(GameState& game, float s);

// The spïn id of a debris kind's sprite: kind + 500.
std::int16_t Debris_SpriteId(std::int16_t kind);

}  // namespace game
