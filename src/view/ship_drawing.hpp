// Ship sprite sets and the rules of drawing a ship: which frame set and rotation frame it shows, how
// a take-off or landing fades it with a white flash, how a cloak hides it, and the overlay levels of
// its glowing layers. All pure but the layer loader; the view draws with them.
#pragma once

#include <cstdint>
#include <string>

#include <SDL3/SDL_render.h>

#include "platform/sprite_sheet.hpp"

namespace game {

struct GameState;
struct Ship;
struct ShipClass;
struct ShipTintColor;

// The ship class (table index) whose sprite set draws the escape pods.
inline constexpr std::int16_t kEscapePodClassIndex = 767;

// One ship class's sheets: the base with every rotation frame of every frame set, set after set,
// and up to five layers drawn over it, all trimmed (ShipSprite_LoadTrimmedSheet). A set whose base
// has no frames records a failed load.
struct ShipSpriteSet {
    SpriteSheet base;
    SpriteSheet alt;
    SpriteSheet engine_glow;
    SpriteSheet running_lights;
    SpriteSheet weapon_effects;
    SpriteSheet shield_bubble;  // loaded and reported; nothing in flight draws it
    bool has_alt = false;
    bool has_glow = false;
    bool has_lights = false;
    bool has_weapon_effects = false;
    bool has_shield = false;
    std::int32_t frames_per_set = 36;
    std::int32_t set_count = 1;
    std::int32_t alt_set_count = 0;
};

// Loads an rlëD sheet for a ship set with each frame cut to the box of its visible pixels, and a
// white silhouette of each box when asked: most of a ship frame is empty, and the software renderer
// blends every pixel it is given. The sheet keeps the full frame size and count; each frame's half
// sizes place its box where the whole frame would lie, and a frame with no visible pixel has no
// texture. Draw its frames with ShipSprite_DrawTrimmedFrame. Null, with the sprite sheet's Warn
// line, when the sheet is missing, malformed or cannot be uploaded.
SpriteSheetPtr ShipSprite_LoadTrimmedSheet(SDL_Renderer* renderer, std::int16_t sprite_id, bool with_silhouettes);

// Loads one layer of a set (trimmed as above): nothing for an id of 0 or less; else the sheet, its
// frame count cut to `max_frames` (the frames themselves stay), and an Info line; a sheet that does
// not load clears `loaded` and leaves a Warn line.
void ShipSpriteSet_LoadLayer(SDL_Renderer* renderer, std::int16_t sprite_id, const char* layer_name,
                             const std::string& class_label, std::int32_t max_frames, SpriteSheet& target, bool& loaded,
                             bool with_silhouettes = true);

// Draws frame n (below 0: frame 0; otherwise n modulo the frame count) of a trimmed sheet as
// Sprite_DrawFrame draws a whole one: centred on the world point, tinted, with the murk and second
// overlays through its silhouette, or the silhouette alone.
void ShipSprite_DrawTrimmedFrame(SDL_Renderer* renderer, const SpriteSheet& sheet, std::int32_t frame_index,
                                 float world_x, float world_y, float camera_x, float camera_y, std::int32_t view_width,
                                 std::int32_t view_height, const SpriteDrawOptions& options);

// The frame set the ship shows: 0 for a class of fewer than two sets, else by its first frame-set
// flag (banking by the bank direction, fold and loop by their set index, the linked weapon by
// whether a loaded bay is aboard).
std::int32_t ShipSprite_SelectFrameSet(const GameState& game, const Ship& ship, const ShipClass& ship_class);

// The rotation frame 0..n - 1 of a heading (radians, 0 up, clockwise), rounded half away from zero;
// 0 when n is 0 or less.
std::int32_t ShipSprite_RotationFrame(float heading, std::int32_t frames_per_set);

// The index into a sheet of the rotation frame for the ship's heading (radians, 0 up, clockwise;
// rounded half away from zero) within frame set `set` (clamped into the set count).
std::int32_t Ship_SpriteFrameIndex(const Ship& ship, std::int32_t set, std::int32_t frames_per_set,
                                   std::int32_t set_count);

// How a cloak shows a ship.
struct ShipCloakAppearance {
    bool hidden = false;
    bool partial = false;
    float level = 0.0f;
    std::int16_t limit_red = 32;
    std::int16_t limit_green = 32;
    std::int16_t limit_blue = 32;
    float fade = 1.0f;
    float glow_cap = 32.0f;
    float weapon_effects_cap = 32.0f;
    float jitter_x = 0.0f;
    float jitter_y = 0.0f;
};

ShipCloakAppearance ShipDraw_CloakAppearance(const GameState& game, const Ship& ship, const ShipTintColor& tint);

// The murk level and colour a glowing layer is drawn with: selector 0 engine glow, 1 running
// lights (a third of the level, at most 31), 2 weapon effects. The player's own ship gets level 0.
struct ShipOverlayLevel {
    std::int32_t level = 0;
    std::int32_t colour = 0;
};
ShipOverlayLevel ShipDraw_TintLevel(bool safe, const Ship& ship, int selector);

// A glow level held under what the murk leaves of it: x, or at most 32 - 1.5 n (not below 0).
float ShipDraw_ClampFadeLevel(float level, float overlay_level);

// The take-off and landing fade: the ship's opacity, the strength of its white flash, and whether
// it is drawn at all.
struct ShipStellarFade {
    float opacity = 1.0f;
    float flash = 0.0f;
    bool drawn = true;
};
ShipStellarFade ShipDraw_StellarFade(const Ship& ship);

}  // namespace game
