// Ship animation and effects: the ship-animation record, the colour a ship's sprite is tinted with,
// and what changes a ship's look each step (frame sets, weapon and engine glow, running lights, the
// murk and ion tints, the cloak's fade and shimmer). The flight view only reads what these write.
#pragma once

#include <cstdint>
#include <span>

namespace game {

struct GameState;
struct Ship;

// A ship-animation resource ("shän") parsed: a valid flag, then its 34 values in this order. Only
// ShipAnimation_Parse fills it; an invalid record has nothing else set.
struct ShipAnimation {
    bool valid = false;
    std::int16_t base_sprite_id = 0;
    std::int16_t word2 = 0;
    std::int16_t frame_set_count = 0;  // at least 1 in a valid record
    std::int16_t sprite_width = 0;
    std::int16_t sprite_height = 0;
    std::int16_t word10 = 0;
    std::int16_t alt_sprite_id = 0;
    std::int16_t word14 = 0;
    std::int16_t alt_set_count = 0;
    std::int16_t frames_per_set = 0;  // never 0 in a valid record (0 reads as 36); may be negative
    std::int16_t anim_flags = 0;
    std::int16_t anim_delay = 0;
    std::int16_t weapon_glow_decay = 0;
    std::int16_t engine_glow_sprite_id = 0;
    std::int16_t word24 = 0;
    std::int16_t word26 = 0;
    std::int16_t word28 = 0;
    std::int16_t lights_sprite_id = 0;
    std::int16_t word32 = 0;
    std::int16_t word34 = 0;
    std::int16_t word36 = 0;
    std::int16_t weapon_glow_sprite_id = 0;
    std::int16_t word40 = 0;
    std::int16_t word42 = 0;
    std::int16_t word44 = 0;
    std::int16_t shield_sprite_id = 0;
    std::int16_t word66 = 0;
    std::int16_t word68 = 0;
    std::int16_t word70 = 0;
    std::int16_t lights_mode = 0;
    std::int16_t lights_a = 0;
    std::int16_t lights_b = 0;
    std::int16_t lights_c = 0;
    std::int16_t lights_d = 0;

    bool operator==(const ShipAnimation&) const = default;
};

// 53 bytes or fewer: invalid. Values whose two bytes are not both inside the span read as 0.
ShipAnimation ShipAnimation_Parse(std::span<const std::uint8_t> bytes);

// Animation flag bits of a ship class.
inline constexpr std::int16_t kShipAnimBanking = 0x01;
inline constexpr std::int16_t kShipAnimFold = 0x02;
inline constexpr std::int16_t kShipAnimLinkedWeapon = 0x04;
inline constexpr std::int16_t kShipAnimLoop = 0x08;
inline constexpr std::int16_t kShipAnimPauseWhenDisabled = 0x10;
inline constexpr std::int16_t kShipAnimAltStopsWhenDisabled = 0x20;
inline constexpr std::int16_t kShipAnimLightsOffWhenDisabled = 0x40;
inline constexpr std::int16_t kShipAnimFoldToFire = 0x80;

// The tint state murk and ion charge put on a ship, rebuilt every step. Kept in the ship's slot as
// tint_alternate (murk level and colour), murk_raw_level, tint_primary, tint_overlay (the ion layer),
// tint_overlay_on and tint_shown.
struct ShipAppearance {
    std::int16_t murk_level = 0;  // capped at 31; 0 for the player's ship
    std::int32_t murk_color = 0;
    std::int32_t murk_raw_level = 0;
    std::int16_t tint_level = 0;
    std::int32_t tint_color = 0;
    std::int16_t ion_tint_level = 0;
    std::int32_t ion_tint_color = 0;
    bool has_ion_tint_layer = false;
    bool ionized = false;

    bool operator==(const ShipAppearance&) const = default;
};

ShipAppearance Ship_Appearance(const Ship& ship);
void Ship_StoreAppearance(Ship& ship, const ShipAppearance& appearance);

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

// The per-step look of a ship at step scale `s` (time in units of 33.333 ms; below 0 counts as 0).
// Each does nothing for a ship whose class is missing, except that the cloak still fades.

// Rebuilds the appearance, then weapon glow, engine glow (one draw of the game random, for a class
// with an engine-glow sprite) and the running lights (mode 3 may draw once).
void Ship_StepEffects(GameState& game, Ship& ship, float s);
// Steps the fold or looping frame set and the alternate sprite; draws nothing.
void Ship_StepSpriteAnimation(GameState& game, Ship& ship, float s);
// The cloak's fade toward its direction, and the shimmer (two draws while partly cloaked).
void Ship_StepCloak(GameState& game, Ship& ship, float s);
// Murk toward the player and ion charge; draws once when the ion charge shows. Called by
// Ship_StepEffects only. Clears the ship's ion colour when it holds no charge.
ShipAppearance Ship_ComputeAppearance(GameState& game, Ship& ship);

// In the player's system: fills the cached cloak abilities still unknown; elsewhere forgets them.
void Ship_RefreshCloakCaches(GameState& game, Ship& ship);

}  // namespace game
