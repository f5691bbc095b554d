// Sprite sheets: loading, caching and drawing frames.
#include "platform/sprite_sheet.hpp"

#include <algorithm>
#include <cmath>
#include <span>

#include "core/cicn_decoder.hpp"
#include "core/decoded_image.hpp"
#include "core/log.hpp"
#include "core/resource_db.hpp"
#include "core/resource_loaders.hpp"

namespace game {

namespace {

// Turns sprite resources into renderer textures and draws one frame at a time. Both rlëD paths
// decode a sheet and go through Sprite_UploadFrames, which can pair each frame with a white
// silhouette; icons are uploaded one by one without one. Sprite_DrawFrame picks the frame and its
// tint, Sprite_DrawFramePlaced works out position and murk, and the overlay and texture passes do
// the drawing. Textures are shared between draws, so a step that changes colour or alpha
// modulation sets it back to full afterwards, and later draws rely on that.
std::int16_t LookupId(std::uint16_t id) {
    return static_cast<std::int16_t>(id);
}

// Alpha clamped to 0..1; NaN counts as transparent.
float ClampUnit(float value) {
    // The comparison is negated because one with NaN is false: testing value <= 0 instead would
    // let NaN through, and std::min would return it.
    if (!(value > 0.0f)) {
        return 0.0f;
    }
    return std::min(value, 1.0f);
}

// Colour modulation multiplies the texture's channels, so a white texture takes on exactly the
// colour it is modulated with. The alpha bytes are left as they are and keep the frame's outline
// and soft edges.
std::unique_ptr<SdlTexture> UploadSilhouette(SDL_Renderer* renderer, std::int32_t width, std::int32_t height,
                                             std::span<const std::uint8_t> rgba) {
    std::vector<std::uint8_t> white(rgba.begin(), rgba.end());
    // Testing i + 3 keeps the writes inside whole four-byte pixels, and an empty buffer skips the
    // loop.
    for (std::size_t i = 0; i + 3 < white.size(); i += 4) {
        white[i] = 255;
        white[i + 1] = 255;
        white[i + 2] = 255;
    }
    return SdlTexture_CreateFromRgba(renderer, width, height, white);
}

}  // namespace

void SpriteSheet_Delete(SpriteSheet* sheet) {
    delete sheet;
}

bool Sprite_UploadFrames(SDL_Renderer* renderer, const DecodedRled& decoded, SpriteSheet& sheet,
                         bool with_silhouettes) {
    // A decoded sheet holds at most 65,535 frames.
    sheet.frame_count = static_cast<std::int32_t>(decoded.frames.size());
    sheet.width = decoded.width;
    sheet.height = decoded.height;
    sheet.frames.clear();
    sheet.frames.reserve(decoded.frames.size());
    // Halved as floats, so an odd size keeps its half pixel: a width of 33 gives 16.5.
    const float half_width = static_cast<float>(decoded.width) * 0.5f;
    const float half_height = static_cast<float>(decoded.height) * 0.5f;
    for (const std::vector<std::uint8_t>& pixels : decoded.frames) {
        SpriteFrame frame;
        frame.texture = SdlTexture_CreateFromRgba(renderer, decoded.width, decoded.height, pixels);
        if (frame.texture != nullptr && with_silhouettes) {
            frame.silhouette = UploadSilhouette(renderer, decoded.width, decoded.height, pixels);
        }
        // The frame is checked before it is added, so a stored frame has its texture and, when
        // asked for, its silhouette. Clearing the list also destroys the textures uploaded so far;
        // the count and size fields keep their new values, which is why drawing tests the frame
        // list first.
        if (frame.texture == nullptr || (with_silhouettes && frame.silhouette == nullptr)) {
            sheet.frames.clear();
            return false;
        }
        frame.half_width = half_width;
        frame.half_height = half_height;
        sheet.frames.push_back(std::move(frame));
    }
    return !sheet.frames.empty();
}

// The type codes' diaereses print as ".x91" and ".x9a", the Mac OS Roman byte values, so that the
// log stays plain ASCII.
SpriteSheetPtr Sprite_LoadRledSheet(SDL_Renderer* renderer, std::uint16_t rled_id) {
    const std::optional<std::vector<std::uint8_t>> bytes = Resource_GetBytes(kRledResourceType, LookupId(rled_id));
    if (!bytes) {
        Log_Warn("sprite sheet: no rl.x91D sheet {}", rled_id);
        return nullptr;
    }
    const std::optional<DecodedRled> decoded = Rled_Decode(*bytes);
    if (!decoded) {
        Log_Warn("sprite sheet: malformed rl.x91D sheet {}", rled_id);
        return nullptr;
    }
    // The smart pointer owns the sheet before the upload starts, so the failure return below frees
    // it.
    SpriteSheetPtr sheet(new SpriteSheet);
    if (!Sprite_UploadFrames(renderer, *decoded, *sheet, true)) {
        Log_Warn("sprite sheet {}: texture upload failed", rled_id);
        return nullptr;
    }
    return sheet;
}

SpriteSheetPtr Sprite_LoadSpinSheet(SDL_Renderer* renderer, std::uint16_t spin_id) {
    const std::optional<std::vector<std::uint8_t>> descriptor =
        Resource_GetBytes(kSpinResourceType, LookupId(spin_id));
    if (!descriptor) {
        Log_Warn("spin sprite: no sp.x9an descriptor resource {}", spin_id);
        return nullptr;
    }
    const std::optional<SpinSpec> spin = Resource_ParseSpin(*descriptor);
    if (!spin || spin->frame_width == 0 || spin->frame_height == 0) {
        Log_Warn("spin sprite: malformed sp.x9an descriptor {}", spin_id);
        return nullptr;
    }
    const std::optional<std::vector<std::uint8_t>> bytes =
        Resource_GetBytes(kRledResourceType, LookupId(spin->image_id));
    if (!bytes) {
        Log_Warn("spin sprite {}: no rl.x91D sheet {}", spin_id, spin->image_id);
        return nullptr;
    }
    // The sheet's frames are used in their own order; the descriptor only vouches for their size.
    const std::optional<DecodedRled> decoded = Rled_Decode(*bytes);
    // One comparison covers all frames, since a decoded sheet has a single width and height. The
    // zero sizes refused above can therefore not match here either.
    if (!decoded || decoded->width != spin->frame_width || decoded->height != spin->frame_height) {
        Log_Warn("spin sprite {}: rl.x91D sheet {} not a valid tile grid", spin_id, spin->image_id);
        return nullptr;
    }
    SpriteSheetPtr sheet(new SpriteSheet);
    if (!Sprite_UploadFrames(renderer, *decoded, *sheet, true)) {
        Log_Warn("spin sprite {}: texture upload failed", spin_id);
        return nullptr;
    }
    return sheet;
}

SpriteSheetPtr Sprite_LoadCicnSheet(SDL_Renderer* renderer, std::uint16_t first_cicn, std::int32_t count) {
    if (count <= 0) {
        return nullptr;
    }
    SpriteSheetPtr sheet(new SpriteSheet);
    // Set ahead of the loop, yet it agrees with the frame list of a returned sheet: the loop
    // either adds count frames or returns null.
    sheet->frame_count = count;
    for (std::int32_t i = 0; i < count; ++i) {
        // The sum is made in 32 bits and then cut to 16, so a run starting at 65535 continues with
        // id 0.
        const std::uint16_t id = static_cast<std::uint16_t>(first_cicn + static_cast<std::uint32_t>(i));
        const std::optional<std::vector<std::uint8_t>> bytes = Resource_GetBytes(kCicnResourceType, LookupId(id));
        if (!bytes) {
            Log_Warn("cicn frame: no resource {}", id);
            return nullptr;
        }
        const std::optional<DecodedImage> icon = Cicn_Decode(*bytes);
        if (!icon) {
            Log_Warn("cicn frame {}: could not decode", id);
            return nullptr;
        }
        SpriteFrame frame;
        frame.texture = SdlTexture_CreateFromRgba(renderer, icon->width, icon->height, icon->pixels);
        if (frame.texture == nullptr) {
            Log_Warn("cicn frame {}: texture upload failed", id);
            return nullptr;
        }
        // Only the first icon gives the size. Sprite_DrawFrame takes its destination from the
        // sheet, so a later icon of another size is stretched to the first one's.
        if (sheet->frames.empty()) {
            sheet->width = icon->width;
            sheet->height = icon->height;
        }
        sheet->frames.push_back(std::move(frame));
    }
    return sheet;
}

SpriteSheet* SpinSpriteCache::Get(SDL_Renderer* renderer, std::uint16_t spin_id) {
    // Growing moves the owning pointers but not the sheets themselves, so sheet pointers handed
    // out earlier stay valid. The entry reference below must be taken after the resize, which may
    // relocate the vector's storage.
    if (sheets_.size() < static_cast<std::size_t>(spin_id) + 1) {
        sheets_.resize(static_cast<std::size_t>(spin_id) + 1);
    }
    SpriteSheetPtr& entry = sheets_[spin_id];
    if (entry == nullptr) {
        entry = Sprite_LoadSpinSheet(renderer, spin_id);
    }
    return entry.get();
}

// The cap holds the product to 32 × 255, so the result fits in 8 bits. The division truncates: a
// tint of 16 gives 4080 / 32 = 127, and 32 gives 255.
std::uint8_t SpriteTint_Modulation(std::uint16_t tint) {
    return static_cast<std::uint8_t>(std::min<std::uint32_t>(tint, 32) * 255 / 32);
}

SpriteTintScope::SpriteTintScope(SDL_Texture* texture, const SpriteDrawOptions& options) {
    if (!options.tint_on || texture == nullptr) {
        return;
    }
    // Kept only when a tint is applied, so the destructor leaves an untinted texture alone. The
    // texture must outlive the scope, because the destructor uses this pointer.
    texture_ = texture;
    SDL_SetTextureColorMod(texture_, SpriteTint_Modulation(options.tint_red), SpriteTint_Modulation(options.tint_green),
                           SpriteTint_Modulation(options.tint_blue));
}

SpriteTintScope::~SpriteTintScope() {
    if (texture_ != nullptr) {
        SDL_SetTextureColorMod(texture_, 255, 255, 255);
    }
}

void Sprite_DrawFrame(SDL_Renderer* renderer, const SpriteSheet& sheet, std::int32_t frame_index, float world_x,
                      float world_y, float camera_x, float camera_y, std::int32_t view_width,
                      std::int32_t view_height, const SpriteDrawOptions& options) {
    if (sheet.frames.empty()) {
        return;
    }
    // With 36 frames, index 37 draws frame 1. The lower bound of 1 keeps a frame count of 0 from
    // causing a division by zero.
    const std::int32_t index = frame_index < 0 ? 0 : frame_index % std::max(sheet.frame_count, 1);
    if (static_cast<std::size_t>(index) >= sheet.frames.size()) {
        return;  // a sheet assembled by hand with a count larger than its frames
    }
    const SpriteFrame& frame = sheet.frames[static_cast<std::size_t>(index)];
    // Icon frames have no silhouette, so asking for silhouette_only on an icon sheet draws
    // nothing.
    SdlTexture* texture = options.silhouette_only ? frame.silhouette.get() : frame.texture.get();
    if (texture == nullptr) {
        return;
    }
    // A silhouette drawn by itself gets no colour passes beneath it; murk then only lowers its
    // opacity.
    SdlTexture* overlay = options.silhouette_only ? nullptr : frame.silhouette.get();
    // The scope needs a name so that it lives until the draw below has returned; an unnamed
    // temporary would reset the tint before anything was drawn. It tints this texture only, not
    // the overlay.
    const SpriteTintScope tint(texture->Get(), options);
    const bool overridden = options.half_width_override.has_value() && options.half_height_override.has_value();
    const float half_width = overridden ? *options.half_width_override : frame.half_width;
    const float half_height = overridden ? *options.half_height_override : frame.half_height;
    // The destination size is scaled here, but the half sizes go in unscaled because the callee
    // multiplies them itself. At scale 0.5, a frame 40 wide with a half width of 20 is drawn 20
    // wide, starting 10 left of its position.
    Sprite_DrawFramePlaced(renderer, *texture, overlay, static_cast<float>(sheet.width) * options.scale,
                           static_cast<float>(sheet.height) * options.scale, half_width, half_height, world_x, world_y,
                           camera_x, camera_y, view_width, view_height, options);
}

void Sprite_DrawFramePlaced(SDL_Renderer* renderer, SdlTexture& texture, SdlTexture* overlay,
                            float destination_width, float destination_height, float half_width,
                            float half_height, float world_x, float world_y, float camera_x, float camera_y,
                            std::int32_t view_width, std::int32_t view_height, const SpriteDrawOptions& options) {
    const float view_w = static_cast<float>(view_width);
    const float view_h = static_cast<float>(view_height);
    // The camera sits in the middle of the view: world 1100 seen from camera 1000 in a view 640
    // wide lands at 100 + 320 = 420.
    float screen_x = world_x - camera_x + view_w * 0.5f;
    float screen_y = world_y - camera_y + view_h * 0.5f;
    if (options.wrap_into_view) {
        // An empty view has nothing to wrap into.
        if (view_width > 0) {
            // std::fmod keeps the sign of its first argument, hence the correction after it: -10
            // in a view 640 wide becomes 630. The position is wrapped, not the rectangle, so a
            // sprite that straddles an edge is not repeated at the opposite one.
            screen_x = std::fmod(screen_x, view_w);
            if (screen_x < 0.0f) screen_x += view_w;
        }
        if (view_height > 0) {
            screen_y = std::fmod(screen_y, view_h);
            if (screen_y < 0.0f) screen_y += view_h;
        }
    }
    const SDL_FRect destination{screen_x - options.scale * half_width, screen_y - options.scale * half_height,
                                destination_width, destination_height};
    if (options.linear_filtering) {
        SDL_SetTextureScaleMode(texture.Get(), SDL_SCALEMODE_LINEAR);
    }
    const float alpha = ClampUnit(options.alpha);

    std::int32_t level = 0;
    // An override wins even when the density is 0, and an override of 0 or less turns murk off for
    // this draw.
    if (options.murk_level_override) {
        level = *options.murk_level_override;
    } else if (options.murk_density >= 1) {
        level = Murk_LevelAt(options.murk_density, camera_x, camera_y, world_x, world_y);
    }
    // Levels between 0 and the full level are thirty-seconds, so level 8 in that range gives 0.25.
    // At the full level the sprite's own opacity falls to 0.
    const float murk = level <= 0 ? 0.0f : level >= kMurkFullLevel ? 1.0f : static_cast<float>(level) / 32.0f;

    if (options.additive) {
        // Light does not show through murk: an additive sprite only fades.
        const float opacity = (1.0f - murk) * alpha;
        if (opacity > 0.0f) {
            Sprite_DrawTexture(renderer, texture, destination, opacity, SDL_BLENDMODE_ADD);
        }
        return;
    }

    // With an overlay, murk of 0.25 at alpha 1 lays the murk colour down at full strength and the
    // sprite over it at 0.75, which leaves a quarter of the murk colour showing. Without an
    // overlay the sprite simply fades and the background shows through.
    float opacity = (1.0f - murk) * alpha;
    if (overlay != nullptr && alpha > 0.0f) {
        if (murk > 0.0f) {
            Sprite_DrawOverlayPass(renderer, *overlay, destination, options.murk_colour, alpha, options);
        }
        if (options.second_overlay_on && options.second_overlay_level > 0) {
            // The second colour covers a share e of the sprite; what is left of the sprite (c) goes
            // over it, so the pass is made strong enough that the composite shows e of the colour.
            const float cover = std::min(static_cast<float>(options.second_overlay_level) / 32.0f, 1.0f);
            // With cover 0.5, murk 0.25 and alpha 1, remaining is 0.375 and the pass runs at 0.5 ×
            // 0.75 / 0.625 = 0.6. After the sprite goes over it, the second colour shows 0.6 ×
            // 0.625 = 0.375, the murk 0.4 × 0.625 = 0.25 and the sprite 0.375, which add up to 1.
            const float remaining = (1.0f - cover) * (1.0f - murk);
            if (1.0f - remaining > 0.0f) {
                Sprite_DrawOverlayPass(renderer, *overlay, destination, options.second_overlay_colour,
                                       cover * alpha * (1.0f - murk) / (1.0f - remaining), options);
            }
            // Replaces the murk-only opacity. At a level of 32 or more nothing of the sprite
            // remains and the draw below is skipped.
            opacity = remaining * alpha;
        }
    }
    if (opacity > 0.0f) {
        Sprite_DrawTexture(renderer, texture, destination, opacity, SDL_BLENDMODE_BLEND);
    }
}

void Sprite_DrawOverlayPass(SDL_Renderer* renderer, SdlTexture& overlay, const SDL_FRect& destination,
                            std::uint32_t colour, float opacity, const SpriteDrawOptions& options) {
    std::uint32_t red = (colour >> 16) & 0xFF;
    std::uint32_t green = (colour >> 8) & 0xFF;
    std::uint32_t blue = colour & 0xFF;
    // The frame's tint scope does not reach the silhouette, which is a separate texture, so the
    // tint is multiplied into the colour. A channel of 200 with a tint of 16 becomes 200 × 127 /
    // 255 = 99.
    if (options.overlays_follow_tint && options.tint_on) {
        red = red * SpriteTint_Modulation(options.tint_red) / 255;
        green = green * SpriteTint_Modulation(options.tint_green) / 255;
        blue = blue * SpriteTint_Modulation(options.tint_blue) / 255;
    }
    SDL_SetTextureColorMod(overlay.Get(), static_cast<Uint8>(red), static_cast<Uint8>(green), static_cast<Uint8>(blue));
    Sprite_DrawTexture(renderer, overlay, destination, opacity, SDL_BLENDMODE_BLEND);
    // The same silhouette may serve the second pass of this draw and later draws of the frame, so
    // it goes back to white.
    SDL_SetTextureColorMod(overlay.Get(), 255, 255, 255);
}

void Sprite_DrawTexture(SDL_Renderer* renderer, SdlTexture& texture, const SDL_FRect& destination, float alpha,
                        SDL_BlendMode blend_mode) {
    SDL_Texture* handle = texture.Get();
    SDL_SetTextureBlendMode(handle, blend_mode);
    // A fading caller may pass a negative alpha: clamped first, it never reaches the 8-bit
    // conversion out of range.
    const float clamped = ClampUnit(alpha);
    // Full opacity needs no call because the modulation is put back to 255 after each draw. Below
    // 1 the conversion truncates: 0.5 becomes 127.
    if (clamped < 1.0f) {
        SDL_SetTextureAlphaMod(handle, static_cast<Uint8>(clamped * 255.0f));
    }
    SDL_RenderTexture(renderer, handle, nullptr, &destination);
    SDL_SetTextureAlphaMod(handle, 255);
    SDL_SetTextureBlendMode(handle, SDL_BLENDMODE_BLEND);
}

}  // namespace game
