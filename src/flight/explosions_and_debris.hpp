// Explosions and debris in flight.
#pragma once

#include <cstdint>

namespace game {

struct GameState;
struct Ship;
struct Weapon;

// An explosion of impact-effect type 0..63 at (x, y); types 1000..1063 are clusters around a main
// explosion of type - 1000; other types do nothing. For now only the main explosion is spawned,
// in the first free slot: the cluster and the sound (`with_sound`) come with the explosions.
void Explosion_Spawn(GameState& game, float x, float y, std::uint16_t type, std::int16_t size, bool with_sound);

// One explosion of impact-effect type 0..63 at (x, y) that starts after `delay` ticks (not below 0),
// without a sound, in the first free slot. A type above 63, read as unsigned (so any negative
// type), does nothing; so does a full table.
void Explosion_SpawnDelayed(GameState& game, float x, float y, std::int16_t type, std::int16_t delay);

// The sparks of a hit at (x, y) in the weapon's hit-particle colour. For now none.
void Particle_SpawnHitBurst(GameState& game, float x, float y, const Weapon& weapon, int count);

// The trail puff of one shot of weapon `weapon_index` at (x, y) heading `heading_degrees`, starting
// `distance_back` px behind it. For now no puff appears: the particles come with the explosions.
void Particle_SpawnTrail(GameState& game, float x, float y, int weapon_index, float heading_degrees,
                         float distance_back, std::int16_t brightness);

// One piece of jettisoned cargo at the ship, in the first free debris slot, living 180..269 ticks
// (one draw of the game's generator); nothing when no slot is free. For now it sits at the ship
// with the ship's velocity: the offset behind the ship, drift, frame and spin come with the debris.
void Debris_SpawnJettisonedCargo(GameState& game, const Ship& ship);

// The scene's visual update after every flight step at step scale `s`, in this order: explosions,
// escape pods, particles and debris. For now they leave everything as it is: the moving and expiry
// come with the explosions and debris.
void Explosion_UpdateAll(GameState& game, float s);
void EscapePod_UpdateAll(GameState& game, float s);
void Particle_UpdateAll(GameState& game, float s);
void Debris_UpdateAll(GameState& game, float s);

// One escape pod leaving the ship. For now none leaves: the pods come with the explosions.
void EscapePod_Eject(GameState& game, Ship& ship);

}  // namespace game

// Stand-ins until the explosion effects land
namespace game {

// `count` particles around (x, y): speed, spread percentage, life bounds, colour, brightness and the
// radius they start within. For now none.
void Particle_SpawnBurst(GameState& game, float x, float y, float speed, int spread, int life_min, int life_max,
                         std::uint32_t colour, std::int16_t brightness, int count, int radius);

// One scoopable piece of a broken asteroid at (x, y) in the first free debris slot, yielding `item`
// and drawn as debris kind `kind`. For now it rests where the rock broke, without draws.
void Debris_SpawnAsteroidFragment(GameState& game, float x, float y, std::int16_t item, std::int16_t kind);

}  // namespace game
