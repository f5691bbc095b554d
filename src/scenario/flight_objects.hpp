// The short-lived objects of spaceflight that live in the game state: shots, beams, weapon effects,
// explosions, escape pods, particles, debris and asteroids. A default object is a free slot, so
// clearing the flight world is assigning default objects.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "core/sprite_mask.hpp"

namespace game {

inline constexpr std::size_t kBeamSlotCount = 64;
inline constexpr std::size_t kWeaponEffectSlotCount = 64;
inline constexpr std::size_t kExplosionSlotCount = 32;
inline constexpr std::size_t kEscapePodSlotCount = 32;
inline constexpr std::size_t kDebrisSlotCount = 64;
inline constexpr std::size_t kAsteroidSlotCount = 16;

// One projectile; the game state keeps them in an ordered list and removes dead ones in place. The
// default is a shot as a spawn starts it: no owner, no target, full opacity, the circle radius 2.
struct Shot {
    std::int16_t weapon_index = 0;  // weapon id - 128
    std::int16_t owner_slot = -1;
    std::int16_t target_slot = -1;
    std::int16_t system_id = 0;
    float pos_x = 0.0f;
    float pos_y = 0.0f;
    float vel_x = 0.0f;
    float vel_y = 0.0f;
    std::int32_t life_ticks = 0;
    float life = 0.0f;
    float radius = 2.0f;
    const SpriteMask* mask = nullptr;  // the collision mask of the frame shown now; null: a circle
    float mask_frame = 0.0f;
    float half_width = 0.0f;
    float half_height = 0.0f;
    bool dead = false;
    float decay_timer = 0.0f;
    std::int16_t decay_steps = 0;
    bool no_kill = false;
    bool over_ships = false;
    std::int16_t generation = 0;
    std::int32_t anim_frame = 0;
    float anim_timer = 0.0f;
    float heading = 0.0f;  // degrees
    float fade_level = 0.0f;
    float fade_offset = 0.0f;
    float opacity = 1.0f;
    bool additive = false;
    std::int32_t shown_frame = 0;
    std::int16_t mode = 0;
    std::int16_t durability = 0;
    std::array<std::int16_t, 4> jam_susceptibility{};  // per jamming type

    bool operator==(const Shot&) const = default;
};

// One beam slot; free while `life` is below -1. The default is the state a finished beam is reset to.
struct Beam {
    float start_x = 0.0f;
    float start_y = 0.0f;
    float end_x = 0.0f;
    float end_y = 0.0f;
    std::int16_t life = -2;
    float damage_timer = 0.0f;
    bool fresh = false;
    std::int16_t tail_ticks = 0;
    std::int16_t weapon_index = -1;
    std::int16_t owner_slot = -1;
    std::int16_t target_slot = -1;
    std::int16_t target_shot = -1;  // index into the shot list
    std::int16_t exit_point = -1;
    std::int16_t exit_type = -1;
    std::int16_t kind = -1;
    std::int16_t angle = 0;  // degrees
    bool no_kill = false;

    bool operator==(const Beam&) const = default;
};

// A short weapon-effect animation (trail puff); free while `phase` is negative.
struct WeaponEffect {
    float x = 0.0f;
    float y = 0.0f;
    float phase = -1.0f;
    std::int16_t kind = 0;
    std::int16_t graphic = 0;

    bool operator==(const WeaponEffect&) const = default;
};

// Free while `phase` is negative.
struct Explosion {
    float x = 0.0f;
    float y = 0.0f;
    std::int16_t type = -1;  // impact-effect index 0..63
    float phase = -1.0f;     // animation frames
    float delay = 0.0f;

    bool operator==(const Explosion&) const = default;
};

// Free while `life` is negative.
struct EscapePod {
    float x = 0.0f;
    float y = 0.0f;
    float vx = 0.0f;
    float vy = 0.0f;
    float life = -1.0f;
    float heading = 0.0f;  // radians

    bool operator==(const EscapePod&) const = default;
};

// A spark; dead once `life` is 0 or less. Positions in 1/256 px.
struct Particle {
    std::int16_t life = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t vx = 0;
    std::int32_t vy = 0;
    std::int16_t brightness = 0;
    std::int32_t color = 0;  // 0xRRGGBB

    bool operator==(const Particle&) const = default;
};

// Tumbling debris or jettisoned cargo; free while `life` is negative.
struct Debris {
    float x = 0.0f;
    float y = 0.0f;
    float vx = 0.0f;
    float vy = 0.0f;
    float life = -1.0f;
    float frame = 0.0f;
    std::int16_t system = -1;  // system index it belongs to
    std::int16_t kind = 0;
    std::int16_t spin = 0;
    std::int16_t item = 0;  // commodity 0..5 or junk id 1000..1127
    bool collectable = false;
    SpriteMaskPlacement mask;

    bool operator==(const Debris&) const = default;
};

// The collision radius of every asteroid; it never changes.
inline constexpr float kAsteroidRadius = 25.0f;

// One rock of the current system's field.
struct Asteroid {
    float x = 0.0f;
    float y = 0.0f;
    float vx = 0.0f;
    float vy = 0.0f;
    float phase = 0.0f;
    float spin = 0.0f;
    std::int16_t strength = 0;
    std::int16_t type = 0;  // asteroid type index 0..15
    float radius = kAsteroidRadius;
    bool in_use = false;
    SpriteMaskPlacement mask;

    bool operator==(const Asteroid&) const = default;
};

}  // namespace game
