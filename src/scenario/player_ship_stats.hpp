// The player's ship in numbers: the statistics its class and held outfits give, how many copies of an
// outfit it may hold, the mass left for outfits and what the ship with its outfits would sell for.
#pragma once

#include <cstdint>

namespace game {

struct GameState;

// The player's effective ship figures. Shield, armour and fuel are never negative, fuel at most
// 32000; the others are not clamped.
struct PlayerShipStats {
    float max_shield = 0.0f;
    float max_armor = 0.0f;
    float fuel_capacity = 0.0f;
    float capacity = 0.0f;  // cargo tons
    float acceleration = 0.0f;
    float top_speed = 0.0f;
    float turn_rate = 0.0f;
    float shield_recharge = 0.0f;
    float armor_recharge = 0.0f;
    float fuel_regen = 0.0f;  // units per step
    std::int32_t gun_slots = 0;
    std::int32_t turret_slots = 0;

    bool operator==(const PlayerShipStats&) const = default;
};

// How many copies of an outfit the player may hold: `count` is the number the limit stops at when
// `at_limit` is set (else the held count), `max_count` the most copies allowed.
struct OutfitLimit {
    std::int16_t count = 0;
    std::int16_t max_count = 0;
    bool at_limit = false;

    bool operator==(const OutfitLimit&) const = default;
};

inline constexpr float kMaxFuelCapacity = 32000.0f;

// The player's class values plus the effects of the held outfits. Without a ship class every value
// is 0 except acceleration 500, speed 400 and turn rate 40.
PlayerShipStats Player_ComputeShipStats(const GameState& game);

// The cached figures in the game state, computed when `player_stats_valid` is clear (every change
// of outfits, cargo, credits or ship class clears it).
PlayerShipStats Player_RefreshShipStats(GameState& game);

// The player's copy limit for outfit index 0..511: launchers' ammunition capacity, outfits that raise
// the maximum, and gun and turret slots. An index outside the table gives {0, 0, at limit}.
OutfitLimit Player_OutfitLimit(const GameState& game, int index);

// The class's free mass less the mass of the held outfits; 0 when negative or without a class.
std::int32_t Player_FreeOutfitMass(const GameState& game);

// A quarter of the class price plus half the price of every held outfit that may be resold, at the
// ship's mass; 0 without a class, never negative, at most INT32_MAX.
std::int32_t Player_ShipResaleValue(const GameState& game);

}  // namespace game
