// Sprite sheets: the textures of one sprite resource ('rlëD', a 'spïn' descriptor and its sheet,
// or a run of 'cicn' icons), the per-screen cache of sheets by spïn id, and the drawing of one
// frame scaled, faded, tinted and darkened by nebula murk.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <SDL3/SDL_blendmode.h>
#include <SDL3/SDL_rect.h>
#include <SDL3/SDL_render.h>

#include "core/murk_level.hpp"
#include "core/rled_decoder.hpp"
#include "platform/sdl_texture.hpp"

namespace game {

struct SpriteFrame {
    std::unique_ptr<SdlTexture> texture;
    // The frame's shape in white (alpha kept), for murk and overlays; null for icon sheets.
    std::unique_ptr<SdlTexture> silhouette;
    float half_width = 0.0f;  // the offsets that centre the frame on its position
    float half_height = 0.0f;
};

// Textures belong to the renderer that made them. Destroying a sheet destroys, frame by frame,
// the silhouette and then the texture.
struct SpriteSheet {
    std::vector<SpriteFrame> frames;
    std::int32_t frame_count = 0;
    std::int32_t width = 0;  // of every frame
    std::int32_t height = 0;
};

void SpriteSheet_Delete(SpriteSheet* sheet);  // null does nothing

struct SpriteSheetDeleter {
    void operator()(SpriteSheet* sheet) const { SpriteSheet_Delete(sheet); }
};
using SpriteSheetPtr = std::unique_ptr<SpriteSheet, SpriteSheetDeleter>;

// Loaders: null after one Warn line on any failure, and all or nothing: one frame that cannot be
// decoded or uploaded drops the whole sheet.

// Every frame of the rlëD, each with a white silhouette; half sizes are half the frame size.
SpriteSheetPtr Sprite_LoadRledSheet(SDL_Renderer* renderer, std::uint16_t rled_id);
// The frames of the sheet the descriptor names, in the sheet's order (its tile counts and mask id
// are not used); the sheet's frame size must equal the descriptor's.
SpriteSheetPtr Sprite_LoadSpinSheet(SDL_Renderer* renderer, std::uint16_t spin_id);
// count consecutive icons from first_cicn (ids wrap at 16 bits), without silhouettes and with half
// sizes of 0 (placed by their top-left corner); the first icon sets the sheet's size. Null without
// a line for a count of 0 or less.
SpriteSheetPtr Sprite_LoadCicnSheet(SDL_Renderer* renderer, std::uint16_t first_cicn, std::int32_t count);

// Fills the sheet from decoded frames, with white silhouettes when asked. False when any upload
// fails (the frames already added are dropped) or when there is no frame.
bool Sprite_UploadFrames(SDL_Renderer* renderer, const DecodedRled& decoded, SpriteSheet& sheet,
                         bool with_silhouettes);

// The sheets of the spïn ids a screen has asked for, indexed by id. Never evicts; a failed load
// leaves its entry empty, so the next request loads (and logs) again.
class SpinSpriteCache {
public:
    // The sheet, owned by the cache, or null. Grows the cache to id + 1 entries.
    SpriteSheet* Get(SDL_Renderer* renderer, std::uint16_t spin_id);
    std::size_t EntryCount() const { return sheets_.size(); }

private:
    std::vector<SpriteSheetPtr> sheets_;
};

// How one frame is drawn. Colours are 0x00RRGGBB; tints are 0..32 per channel (32 = unchanged,
// larger values count as 32).
struct SpriteDrawOptions {
    float scale = 1.0f;  // of the frame size and the half sizes
    float alpha = 1.0f;  // clamped to 0..1
    bool additive = false;
    bool silhouette_only = false;  // draw the white silhouette instead of the frame
    std::uint16_t tint_red = 32;
    std::uint16_t tint_green = 32;
    std::uint16_t tint_blue = 32;
    bool tint_on = false;
    bool wrap_into_view = false;  // positions wrap around the view's edges
    bool linear_filtering = false;
    std::int32_t murk_density = 0;
    std::optional<std::int32_t> murk_level_override;  // in place of the level from the density
    std::uint32_t murk_colour = 0;
    std::int32_t second_overlay_level = 0;  // 0..32: how far the second colour covers the sprite
    std::uint32_t second_overlay_colour = 0;
    bool second_overlay_on = false;
    bool overlays_follow_tint = false;
    // Used only when both are present.
    std::optional<float> half_width_override;
    std::optional<float> half_height_override;
};

// While it lives, the texture's colour modulation is the tint (min(t, 32) × 255 / 32 per channel,
// in integers); it is reset to white when the scope ends. Does nothing when the tint is off.
class SpriteTintScope {
public:
    SpriteTintScope(SDL_Texture* texture, const SpriteDrawOptions& options);
    ~SpriteTintScope();
    SpriteTintScope(const SpriteTintScope&) = delete;
    SpriteTintScope& operator=(const SpriteTintScope&) = delete;

private:
    SDL_Texture* texture_ = nullptr;  // null when no tint was applied
};

// min(t, 32) × 255 / 32 in integers: the modulation of one tint channel.
std::uint8_t SpriteTint_Modulation(std::uint16_t tint);

// Draws frame n (below 0: frame 0; otherwise n modulo the frame count) centred at the world
// position relative to a camera at the centre of a view of view_width × view_height.
void Sprite_DrawFrame(SDL_Renderer* renderer, const SpriteSheet& sheet, std::int32_t frame_index, float world_x,
                      float world_y, float camera_x, float camera_y, std::int32_t view_width,
                      std::int32_t view_height, const SpriteDrawOptions& options);

// The placement and compositing of Sprite_DrawFrame for any texture: the murk or second-colour
// silhouette passes through overlay (may be null), then the texture at the remaining opacity.
void Sprite_DrawFramePlaced(SDL_Renderer* renderer, SdlTexture& texture, SdlTexture* overlay,
                            float destination_width, float destination_height, float half_width,
                            float half_height, float world_x, float world_y, float camera_x, float camera_y,
                            std::int32_t view_width, std::int32_t view_height, const SpriteDrawOptions& options);

// The silhouette in a colour (0x00RRGGBB; tinted when the overlays follow the tint) at an opacity.
void Sprite_DrawOverlayPass(SDL_Renderer* renderer, SdlTexture& overlay, const SDL_FRect& destination,
                            std::uint32_t colour, float opacity, const SpriteDrawOptions& options);

// Draws the whole texture into the rectangle with the blend mode at the alpha clamped to 0..1
// (NaN counts as 0); the alpha modulation is set only below 1, and the texture is left with full
// alpha and alpha blending.
void Sprite_DrawTexture(SDL_Renderer* renderer, SdlTexture& texture, const SDL_FRect& destination, float alpha,
                        SDL_BlendMode blend_mode);

}  // namespace game
