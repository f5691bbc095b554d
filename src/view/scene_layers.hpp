// The rules of the flight scene's non-ship layers that do not need a renderer: which shot pass and
// frame a shot draws with, the reticles' colour sets, radius and fallback brackets, and the dust's
// and particles' opacity.
#pragma once

#include <array>
#include <cstdint>

#include <SDL3/SDL_rect.h>

namespace game {

struct GameState;
struct Ship;
struct Shot;
struct Weapon;

// 3 for a shot drawn over the ships; else 0 for point defence (guidance 9), 1 for homing shots
// (guidance 1) and 2 for the rest. No weapon counts as guidance -2.
int Shot_DrawPass(const Weapon* weapon, const Shot& shot);
// The frame of a sheet of `frame_count` frames: the shot's own animation frame (0x0001), held at
// the last frame once run out with flags2 0x0002 and back at 0 without; else by heading.
std::int32_t Shot_SpriteFrame(const Weapon& weapon, const Shot& shot, std::int32_t frame_count);

// The target reticle's colour set: 12 disabled, 8 the player's escort, else 0 a threat, 4 not.
int Reticle_TargetColourSet(const GameState& game, const Ship& target);
// How far the corners stand from the object: half its larger frame side, rounded up, plus the
// highlight timer's whole pixels.
std::int32_t Reticle_Radius(std::int32_t frame_extent, float highlight_timer);
// The two 3-pixel bars of a fallback bracket in its 14 x 14 box at (x, y); corners in the order
// top-left, top-right, bottom-left, bottom-right, each mirrored to point at the object.
std::array<SDL_FRect, 2> Reticle_BracketBars(int corner, float x, float y);
inline constexpr float kReticleBracketSize = 14.0f;

// The dust's additive level out of 32 for a system murk value; 0: drawn plainly.
int Dust_AdditiveLevel(std::int16_t murk);
// A particle's alpha: min(life, 32) × 255 / 32, scaled by (32 − m) / 32 for a fog level m (0: none).
int Particle_Alpha(std::int16_t life, std::int32_t fog_level);

}  // namespace game
