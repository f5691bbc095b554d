// Ship animation and effects: the colour a ship's sprite is tinted with, the per-step effects, frame
// sets and cloak.
#pragma once

#include <cstdint>

namespace game {

struct GameState;
struct Ship;

// Three colour-modulation levels on a scale of 32: (32, 32, 32) leaves a sprite unchanged.
struct ShipTintColor {
    std::int16_t red = 32;
    std::int16_t green = 32;
    std::int16_t blue = 32;

    bool operator==(const ShipTintColor&) const = default;
};

// The player's tint for the player's ship; for another ship its personality's colour, or without a
// personality its government's colour bytes shifted left by 8 ((32, 32, 32) without a government);
// a personality index outside the table keeps the player's tint. All zero becomes (32, 32, 32).
ShipTintColor Ship_GetTintColor(const GameState& game, const Ship& ship);

// Per step at step scale `s`: the appearance with weapon glow, engine glow and running lights; the
// frame sets; the cloak's fade. For now nothing.
void Ship_StepEffects(GameState& game, Ship& ship, float s);
void Ship_StepSpriteAnimation(GameState& game, Ship& ship, float s);
void Ship_StepCloak(GameState& game, Ship& ship, float s);

// Fills the ship's cached cloak abilities. For now nothing.
void Ship_RefreshCloakCaches(GameState& game, Ship& ship);

}  // namespace game
